/*
 * Builds the service settings from the app's configuration, starts the analytics and
 * remote-configuration services with them, and tells whether the data folder can be used.
 * FromConfig only computes paths and limits; nothing starts until ConfigureServices gets the
 * result. ConfigureServices also stores the data folder in a function-local static, the one state
 * shared here, and CheckNow reads it. A dependency check made before ConfigureServices therefore
 * reports a missing folder.
 */
#include "engine/services/ServicesSetup.h"

#include <cmath>
#include <fstream>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/NumberText.h"
#include "engine/services/internal/RemoteDocument.h"

namespace engine {
namespace {
// Empty until ConfigureServices fills it. Being local to the function, it is built on first use
// and does not depend on the order in which globals are initialized.
std::optional<std::filesystem::path>& ConfiguredFolder() {
    static std::optional<std::filesystem::path> folder;
    return folder;
}

// Seconds in [0, maxSeconds]; anything else keeps `fallback` with a warning.
std::chrono::milliseconds ReadSeconds(const AppConfig& config, std::string_view key,
                                      std::chrono::milliseconds fallback, double minSeconds,
                                      double maxSeconds) {
    const auto text = config.Get(key);
    if (!text) return fallback;
    const auto seconds = ParseDouble(*text);
    // The finite test is needed beside the range test: NaN compares false with both bounds and
    // would otherwise pass as in range.
    if (!seconds || !std::isfinite(*seconds) || *seconds < minSeconds || *seconds > maxSeconds) {
        Log::Warning("settings: '" + std::string(key) + "' = '" + *text +
                     "' is not a usable number of seconds");
        return fallback;
    }
    // Fractions survive down to the millisecond: "2.5" becomes 2500 ms, while "0.0004" rounds to 0
    // where the minimum allows it.
    return std::chrono::milliseconds(static_cast<int64_t>(std::llround(*seconds * 1000.0)));
}
}  // namespace

ServicesSettings ServicesSettings::FromConfig(const AppConfig& config,
                                              const std::filesystem::path& dataFolder) {
    ServicesSettings s;
    s.dataFolder = dataFolder;
    s.analytics.file = dataFolder / "analytics.jsonl";
    if (const auto echo = config.Get(kAnalyticsEchoKey))
        s.analytics.echoToLog = *echo == "true" || *echo == "1";

    auto& rc = s.remoteConfig;
    rc.cacheFile = dataFolder / "remote_config_cache.json";
    if (auto source = config.Get(kRemoteConfigSourceKey, kRemoteConfigSourceEnv)) {
        rc.source = *source;
        if (!rc.source.empty() && !internal::IsUrlSource(rc.source) &&
            !rc.source.starts_with("file://") && std::filesystem::path(rc.source).is_relative())
            rc.source = (dataFolder / rc.source).string();
    }
    // The lower bound of 0.001 s keeps a configured timeout at 1 ms or more. The interval below
    // may be 0, and goes up to seven days.
    rc.fetchTimeout = ReadSeconds(config, kRemoteConfigTimeoutKey, rc.fetchTimeout, 0.001, 120.0);
    rc.minimumFetchInterval =
        ReadSeconds(config, kRemoteConfigIntervalKey, rc.minimumFetchInterval, 0.0, 7 * 86400.0);
    return s;
}

void ConfigureServices(const ServicesSettings& settings) {
    ConfiguredFolder() = settings.dataFolder;
    LocalAnalyticsService::Instance().Start(settings.analytics);
    RemoteConfigService::ResetDefault(settings.remoteConfig);
}

std::string_view ToString(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "available";
        case DependencyStatus::UnavailableMissing:
            return "unavailable (missing)";
        case DependencyStatus::UnavailablePermission:
            return "unavailable (permission)";
        case DependencyStatus::UnavailableOther:
            return "unavailable (other)";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "unavailable (other)";
}

namespace {
DependencyStatus CheckNow() {
    const auto& folder = ConfiguredFolder();
    if (!folder || folder->empty()) return DependencyStatus::UnavailableMissing;
    std::error_code ec;
    // The error of this call is not looked at: the is_directory test decides, whether the folder
    // existed, was just made or could not be made.
    std::filesystem::create_directories(*folder, ec);
    if (!std::filesystem::is_directory(*folder, ec)) return DependencyStatus::UnavailableMissing;
    const auto probe = *folder / ".services_probe";
    {
        // Opening a real file asks the file system itself; a refused open leaves the stream
        // failed. The inner block closes the file before it is removed.
        std::ofstream out(probe, std::ios::binary | std::ios::trunc);
        out << "ok";
        if (!out) return DependencyStatus::UnavailablePermission;
    }
    // A probe that cannot be removed does not change the answer; the next check truncates and
    // reuses it.
    std::filesystem::remove(probe, ec);
    // The transfer library is opened by the first download, which settles on the cached or
    // default values with one log line when it cannot: opening it here would map its TLS
    // stack into every run, and most fetch nothing.
    return DependencyStatus::Available;
}
}  // namespace

void CheckServiceDependenciesAsync(std::function<void(DependencyStatus)> done) {
    // The folder is checked within this call, on the caller's thread. Only the answer is posted,
    // so `done` does not run before this function returns from the post, and an empty `done` is
    // accepted.
    const DependencyStatus status = CheckNow();
    MainThreadQueue::Post([done = std::move(done), status] {
        if (done) done(status);
    });
}

}  // namespace engine
