#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/services/AnalyticsService.h"

namespace engine {

struct AnalyticsSettings {
    std::filesystem::path file;  // JSON lines are appended here ("<data>/analytics.jsonl")
    bool echoToLog = false;      // also write each line as an info log line
    // When a line would take the file past this size it is set aside as
    // "<stem>-<UTC stamp>.jsonl" (e.g. analytics-2026-12-25T160000Z.jsonl) and a new file
    // begins; 0 never rotates. Only the newest `keptFiles` set-aside files are kept.
    uintmax_t maxFileBytes = 8u * 1024u * 1024u;
    int keptFiles = 5;
};

// Where each line's time comes from: the wall clock by default; a headless run sets its
// simulated time so that a seeded run writes the same log every time.
using AnalyticsClock = std::function<std::chrono::system_clock::time_point()>;

// The local stand-in: every call becomes one JSON line
//   {"time":"…Z","kind":"event","name":…,"app_version":…,"parameters":[{"name":…,"type":…,"value":…}]}
//   {"time":"…Z","kind":"user_property","name":…,"app_version":…,"value":"…" or null}
// Calls made before Start are kept (up to kMaxQueuedLines, with their own time) and written
// by Start in call order; once collection is off they are dropped. A full file is set aside
// under a time-stamped name and a new one begun (AnalyticsSettings::maxFileBytes).
class LocalAnalyticsService final : public AnalyticsService {
public:
    static constexpr size_t kMaxQueuedLines = 1000;

    // The process-wide instance that AnalyticsService::Default() starts with.
    static LocalAnalyticsService& Instance();

    // Opens `settings.file` for appending and writes what was queued. May be called again
    // to move to another file.
    void Start(const AnalyticsSettings& settings);
    void SetCollectionEnabled(bool enabled) override;
    size_t QueuedLines() const;
    // An empty clock goes back to the wall clock.
    void SetClock(AnalyticsClock clock);

    // The log files of `file`, oldest first: the set-aside ones in time order, then `file`
    // itself when it exists.
    static std::vector<std::filesystem::path> LogFiles(const std::filesystem::path& file);
    // "<stem>-2026-12-25T160000Z.jsonl", with "-<n>" before the extension when n > 0.
    static std::filesystem::path RotatedName(const std::filesystem::path& file,
                                             std::chrono::system_clock::time_point moment,
                                             int n = 0);

protected:
    void WriteEvent(std::string_view name, const AnalyticsParameters& parameters) override;
    void WriteUserProperty(std::string_view name, const std::optional<std::string>& value) override;

private:
    std::chrono::system_clock::time_point Now() const;
    void Append(std::string line);
    void WriteLine(const std::string& line);
    void Rotate();

    mutable std::mutex _mutex;
    AnalyticsSettings _settings;
    std::ofstream _out;
    uintmax_t _fileBytes = 0;
    AnalyticsClock _clock;
    bool _started = false;
    bool _enabled = true;
    bool _overflowLogged = false;
    bool _writeErrorLogged = false;
    std::vector<std::string> _queue;
};

}  // namespace engine
