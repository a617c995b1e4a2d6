#pragma once
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/services/RemoteConfigValue.h"

namespace engine {

enum class FetchStatus { NoFetchYet, Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };

// What the service knows about the last fetch.
struct RemoteConfigInfo {
    FetchStatus lastFetchStatus = FetchStatus::NoFetchYet;
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;  // on Failure
    std::chrono::system_clock::time_point fetchTime{};         // last successful fetch
    std::chrono::system_clock::time_point throttledEndTime{};  // on Throttled: next allowed fetch
};

struct RemoteConfigSettings {
    std::string source;               // http(s) URL or JSON file path; empty = the defaults stand
    std::filesystem::path cacheFile;  // last activated values; empty = nothing kept
    std::chrono::milliseconds fetchTimeout{5000};
    std::chrono::milliseconds minimumFetchInterval{60000};  // after a successful fetch
};

// The local remote-configuration stand-in. Main thread only. Every continuation runs from
// MainThreadQueue::Drain, never inside the call that asked for it; a continuation still
// queued when the service is destroyed is dropped.
// Values answer in this order: activated remote value, installed default, empty text.
// The activated values of an earlier run (the cache, when it came from the same source)
// are in force from construction, so a failed fetch keeps them.
class RemoteConfigService {
public:
    explicit RemoteConfigService(RemoteConfigSettings settings = {});
    ~RemoteConfigService();
    RemoteConfigService(const RemoteConfigService&) = delete;
    RemoteConfigService& operator=(const RemoteConfigService&) = delete;

    // The instance game code reads; do not keep the reference across ResetDefault.
    static RemoteConfigService& Default();
    // Replaces the default instance (the old one's pending continuations are dropped).
    static void ResetDefault(RemoteConfigSettings settings = {});

    // Defaults are in force at once; `done` follows on the next drain.
    void SetDefaultsAsync(const RemoteConfigDefaults& defaults, std::function<void()> done = {});
    // Fetches the source on a worker thread; `done` runs when it settled (Info() tells how).
    // No source: success with nothing new. Within the minimum interval: throttled.
    // A call while a fetch runs waits for it, and that fetch then reports Pending.
    void FetchAsync(std::function<void()> done = {});
    // Puts the last fetched values in force and caches them; `done(true)` if there were any.
    void ActivateAsync(std::function<void(bool activated)> done = {});

    // Headless runs: fetch answers land at moments of this clock (s of simulated time), so
    // a seeded run sees them on the same frame every time. The worker's answer is waited
    // for (in real time, up to the timeout) on the first drain after the ask; a source that
    // does not answer fails once the timeout has passed on this clock. Empty: answers land
    // on the first drain after the worker ends.
    void SetSimulatedClock(std::function<double()> clock);

    RemoteConfigValue GetValue(std::string_view key) const;
    const RemoteConfigInfo& Info() const;
    const RemoteConfigSettings& Settings() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine
