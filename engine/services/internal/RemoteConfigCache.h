#pragma once
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/services/internal/RemoteDocument.h"

namespace engine::internal {

// A configuration has a dozen keys: more values, or longer texts, than these are not used
// (from a document or a cache alike).
inline constexpr size_t kMaxRemoteValues = 256;
inline constexpr size_t kMaxRemoteValueChars = 4096;

// What survives a restart: the last activated values, the source they came from and the
// moment of the last successful fetch (for the minimum fetch interval).
struct RemoteConfigCache {
    std::string source;
    std::optional<std::chrono::system_clock::time_point> fetchedAt;
    RemoteValues values;
};

// The cache from its text; nullopt (with why) when it is not one. A fetch moment before 1970,
// ahead of now or beyond the clock's range is dropped, so the next start fetches again.
std::optional<RemoteConfigCache> ParseRemoteConfigCache(std::string_view text, std::string& error);
// A missing file is no cache; a damaged or oversized one is logged and ignored.
std::optional<RemoteConfigCache> ReadRemoteConfigCache(const std::filesystem::path& file);
// Written atomically (temporary file, then rename); failures are logged.
bool WriteRemoteConfigCache(const std::filesystem::path& file, const RemoteConfigCache& cache);

}  // namespace engine::internal
