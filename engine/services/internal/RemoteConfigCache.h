#pragma once
#include <chrono>
#include <filesystem>
#include <optional>

#include "engine/services/internal/RemoteDocument.h"

namespace engine::internal {

// What survives a restart: the last activated values, the source they came from and the
// moment of the last successful fetch (for the minimum fetch interval).
struct RemoteConfigCache {
    std::string source;
    std::optional<std::chrono::system_clock::time_point> fetchedAt;
    RemoteValues values;
};

// A missing file is no cache; a damaged one is logged and ignored.
std::optional<RemoteConfigCache> ReadRemoteConfigCache(const std::filesystem::path& file);
// Written atomically (temporary file, then rename); failures are logged.
bool WriteRemoteConfigCache(const std::filesystem::path& file, const RemoteConfigCache& cache);

}  // namespace engine::internal
