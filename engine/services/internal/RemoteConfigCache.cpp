/*
 * Loads and stores the remote configuration's cache as a small JSON file. Reading checks the
 * file's size, takes in its text and hands it to ParseRemoteConfigCache, which accepts the values
 * all together or not at all. Writing uses the same key names, fills a temporary file and then
 * renames it over the old cache. Failures come back as nullopt or false.
 */
#include "engine/services/internal/RemoteConfigCache.h"

#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"

namespace engine::internal {

namespace {
// The cache holds a handful of short values; anything larger is not ours.
constexpr uintmax_t kMaxCacheBytes = 1 << 20;
// The clock counts nanoseconds in 64 bits, so it ends in 2262: a later moment overflows the
// conversion (11700000000000 ms did). A moment ahead of now is no fetch either, and would
// keep the minimum interval from ever passing.
constexpr int64_t kClockEndMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::system_clock::duration::max())
                                    .count();
constexpr int64_t kFutureSlackMs = 86'400'000;  // clocks of two machines disagree a little

std::optional<std::chrono::system_clock::time_point> FetchMoment(const nlohmann::json& at) {
    // Stays -1 for text, null or a fraction, which the range test below then refuses.
    int64_t ms = -1;
    if (at.is_number_unsigned()) {
        // Compared while still unsigned: a number above the signed range would turn negative in
        // the cast. Unsigned is also tested first because is_number_integer is true for both
        // kinds.
        if (at.get<uint64_t>() > static_cast<uint64_t>(kClockEndMs)) return std::nullopt;
        ms = static_cast<int64_t>(at.get<uint64_t>());
    } else if (at.is_number_integer()) {
        ms = at.get<int64_t>();
    }
    const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    // The result ends at least a day before the clock's last moment, and may lie up to a day ahead
    // of now.
    if (ms < 0 || ms > kClockEndMs - kFutureSlackMs || ms > now + kFutureSlackMs)
        return std::nullopt;
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(ms));
}
}  // namespace

std::optional<RemoteConfigCache> ParseRemoteConfigCache(std::string_view text, std::string& error) {
    // The last argument turns parse exceptions off; bad text gives a discarded value instead.
    const auto json = nlohmann::json::parse(text, nullptr, false);
    const auto damaged = [&](std::string why) -> std::optional<RemoteConfigCache> {
        error = std::move(why);
        return std::nullopt;
    };
    if (json.is_discarded() || !json.is_object()) return damaged("not a JSON object");
    const auto source = json.find("source");
    const auto values = json.find("values");
    // Each iterator is compared with end() before it is read, so this order matters.
    if (source == json.end() || !source->is_string() || values == json.end() ||
        !values->is_object())
        return damaged("no source or no values");
    if (values->size() > kMaxRemoteValues) return damaged("too many values");
    RemoteConfigCache cache;
    cache.source = source->get<std::string>();
    // A moment out of range only forgets when the last fetch was: the next start fetches.
    if (const auto at = json.find("fetched_at_unix_ms"); at != json.end())
        cache.fetchedAt = FetchMoment(*at);
    for (const auto& [key, value] : values->items()) {
        if (!value.is_string()) return damaged("a value that is not text");
        // The length counts bytes of UTF-8, not characters. One bad entry refuses the whole cache,
        // so a half-filled set of values is not returned.
        if (value.get_ref<const std::string&>().size() > kMaxRemoteValueChars)
            return damaged("a value longer than a remote value can be");
        cache.values[key] = value.get<std::string>();
    }
    return cache;
}

std::optional<RemoteConfigCache> ReadRemoteConfigCache(const std::filesystem::path& file) {
    std::error_code ec;
    // With an error code the test does not throw, and a path that cannot be examined counts as no
    // cache, without a log line.
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || size > kMaxCacheBytes) {
        Log::Warning("remote config: ignoring cache " + file.string() +
                     " (unreadable or larger than 1 MiB)");
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    // A file that fails to open gives empty text, and one cut short gives incomplete JSON; the
    // parser refuses both.
    text << in.rdbuf();
    std::string error;
    auto cache = ParseRemoteConfigCache(text.str(), error);
    if (!cache)
        Log::Warning("remote config: ignoring damaged cache " + file.string() + ": " + error);
    return cache;
}

bool WriteRemoteConfigCache(const std::filesystem::path& file, const RemoteConfigCache& cache) {
    nlohmann::ordered_json json;
    json["source"] = cache.source;
    // Without a fetch moment the key is left out, and reading it back gives an empty fetchedAt
    // again.
    if (cache.fetchedAt)
        json["fetched_at_unix_ms"] = std::chrono::duration_cast<std::chrono::milliseconds>(
                                         cache.fetchedAt->time_since_epoch())
                                         .count();
    // Set even when there are no values, because the parser refuses a cache without a "values"
    // object.
    json["values"] = nlohmann::ordered_json::object();
    for (const auto& [key, value] : cache.values) json["values"][key] = value;

    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    auto temp = file;
    // The temporary name lies in the same folder, so the rename stays within one file system and
    // readers see either the old file or the new one.
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        // Bytes that are not valid UTF-8 are replaced; the default handler would throw here.
        out << json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
        // Flushed so that a full disk shows in the stream's state before the old cache is
        // replaced.
        out.flush();
        if (!out) {
            Log::Error("remote config: cannot write cache " + temp.string());
            return false;
        }
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        // The message is taken before the next line, which reuses `ec` for the removal.
        Log::Error("remote config: cannot replace cache " + file.string() + ": " + ec.message());
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace engine::internal
