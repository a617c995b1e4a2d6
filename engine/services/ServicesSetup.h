#pragma once
#include <filesystem>
#include <functional>
#include <string_view>

#include "engine/core/AppConfig.h"
#include "engine/services/LocalAnalyticsService.h"
#include "engine/services/RemoteConfigService.h"

namespace engine {

// Settings keys (settings.json in the data folder; the source also from the environment).
inline constexpr std::string_view kRemoteConfigSourceKey = "remote_config_source";
inline constexpr const char* kRemoteConfigSourceEnv = "ZENTAK_REMOTE_CONFIG";
inline constexpr std::string_view kRemoteConfigTimeoutKey = "remote_config_timeout_seconds";
inline constexpr std::string_view kRemoteConfigIntervalKey =
    "remote_config_min_fetch_interval_seconds";
inline constexpr std::string_view kAnalyticsEchoKey = "analytics_echo";

struct ServicesSettings {
    std::filesystem::path dataFolder;
    AnalyticsSettings analytics;
    RemoteConfigSettings remoteConfig;

    // Files in `dataFolder` ("analytics.jsonl", "remote_config_cache.json"); a relative file
    // source is taken from the data folder too. Bad numbers are logged and the default kept.
    static ServicesSettings FromConfig(const AppConfig& config,
                                       const std::filesystem::path& dataFolder);
};

// Called once at app start: starts the local analytics file (writing what was queued) and
// replaces the default remote-configuration instance.
void ConfigureServices(const ServicesSettings& settings);

enum class DependencyStatus {
    Available,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableOther
};
std::string_view ToString(DependencyStatus status);

// Checks what the local services need: a configured data folder that exists (or can be
// made) and takes files, and the transfer library. The answer comes on the next drain.
void CheckServiceDependenciesAsync(std::function<void(DependencyStatus)> done);

}  // namespace engine
