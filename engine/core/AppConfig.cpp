/*
 * Turns settings.json into a map from key to text. Load checks the file and its size, then hands
 * the content to FromText, which parses it and keeps plain values within the limits. An oversized
 * file or one that is not a JSON object gives an empty configuration and a logged error.
 */
#include "engine/core/AppConfig.h"

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"

namespace engine {

AppConfig AppConfig::FromText(std::string_view text) {
    AppConfig config;
    // Load has tested the file size already, but text can also come here directly.
    if (text.size() > kMaxFileBytes) {
        Log::Error("settings.json is larger than 64 KiB; using built-in settings");
        return config;
    }
    // The last argument turns parse exceptions off; malformed text yields a discarded value
    // instead, caught by the next test.
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        Log::Error("settings.json is not a JSON object; using built-in settings");
        return config;
    }
    size_t ignored = 0;
    for (const auto& [key, value] : json.items()) {
        // Tested before storing, so the map never grows past kMaxKeys here. nlohmann::json walks
        // an object in key order, not file order: of 300 short plain entries, the 44 that sort
        // last are dropped.
        if (config._values.size() == kMaxKeys || key.size() > kMaxKeyBytes ||
            (value.is_string() && value.get_ref<const std::string&>().size() > kMaxValueBytes)) {
            ++ignored;
            continue;
        }
        if (value.is_string())
            config._values[key] = value.get<std::string>();
        else if (value.is_number() || value.is_boolean())
            config._values[key] = value.dump();
        else
            Log::Warning("settings.json: ignoring key '" + key + "' (not a plain value)");
    }
    if (ignored > 0)
        Log::Warning("settings.json: ignoring " + std::to_string(ignored) +
                     " key(s) beyond the limits (" + std::to_string(kMaxKeys) + " keys, " +
                     std::to_string(kMaxKeyBytes) + "-byte names, " +
                     std::to_string(kMaxValueBytes) + "-byte values)");
    return config;
}

AppConfig AppConfig::Load(const std::filesystem::path& dataFolder) {
    const auto path = dataFolder / "settings.json";
    std::error_code ec;
    // A missing file, or a folder of that name, returns without logging; the error code keeps the
    // check from throwing.
    if (!std::filesystem::is_regular_file(path, ec)) return {};
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxFileBytes) {
        Log::Error("cannot use " + path.string() + " (unreadable or larger than 64 KiB); using " +
                   "built-in settings");
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in && !in.eof()) {
        Log::Error("cannot read " + path.string() + "; using built-in settings");
        return {};
    }
    return FromText(text.str());
}

std::optional<std::string> AppConfig::Get(std::string_view key, const char* envOverride) const {
    // A variable that is set but empty still wins over the file.
    if (envOverride)
        if (const char* env = std::getenv(envOverride)) return std::string(env);
    if (auto it = _values.find(key); it != _values.end()) return it->second;
    return std::nullopt;
}

}  // namespace engine
