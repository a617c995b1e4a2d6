#include "engine/services/internal/RemoteConfigCache.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"

namespace engine::internal {

std::optional<RemoteConfigCache> ReadRemoteConfigCache(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const auto json = nlohmann::json::parse(text.str(), nullptr, false);
    const auto damaged = [&] {
        Log::Warning("remote config: ignoring damaged cache " + file.string());
        return std::nullopt;
    };
    if (json.is_discarded() || !json.is_object()) return damaged();
    const auto source = json.find("source");
    const auto values = json.find("values");
    if (source == json.end() || !source->is_string() || values == json.end() ||
        !values->is_object())
        return damaged();
    RemoteConfigCache cache;
    cache.source = source->get<std::string>();
    if (const auto at = json.find("fetched_at_unix_ms");
        at != json.end() && at->is_number_integer())
        cache.fetchedAt =
            std::chrono::system_clock::time_point(std::chrono::milliseconds(at->get<int64_t>()));
    for (const auto& [key, value] : values->items()) {
        if (!value.is_string()) return damaged();
        cache.values[key] = value.get<std::string>();
    }
    return cache;
}

bool WriteRemoteConfigCache(const std::filesystem::path& file, const RemoteConfigCache& cache) {
    nlohmann::ordered_json json;
    json["source"] = cache.source;
    if (cache.fetchedAt)
        json["fetched_at_unix_ms"] = std::chrono::duration_cast<std::chrono::milliseconds>(
                                         cache.fetchedAt->time_since_epoch())
                                         .count();
    json["values"] = nlohmann::ordered_json::object();
    for (const auto& [key, value] : cache.values) json["values"][key] = value;

    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    auto temp = file;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
        out.flush();
        if (!out) {
            Log::Error("remote config: cannot write cache " + temp.string());
            return false;
        }
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        Log::Error("remote config: cannot replace cache " + file.string() + ": " + ec.message());
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace engine::internal
