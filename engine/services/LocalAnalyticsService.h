#pragma once
#include <filesystem>
#include <fstream>
#include <mutex>

#include "engine/services/AnalyticsService.h"

namespace engine {

struct AnalyticsSettings {
    std::filesystem::path file;  // JSON lines are appended here ("<data>/analytics.jsonl")
    bool echoToLog = false;      // also write each line as an info log line
};

// The local stand-in: every call becomes one JSON line
//   {"time":"…Z","kind":"event","name":…,"app_version":…,"parameters":[{"name":…,"type":…,"value":…}]}
//   {"time":"…Z","kind":"user_property","name":…,"app_version":…,"value":"…" or null}
// Calls made before Start are kept (up to kMaxQueuedLines, with their own time) and written
// by Start in call order; once collection is off they are dropped.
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

protected:
    void WriteEvent(std::string_view name, const AnalyticsParameters& parameters) override;
    void WriteUserProperty(std::string_view name, const std::optional<std::string>& value) override;

private:
    void Append(std::string line);
    void WriteLine(const std::string& line);

    mutable std::mutex _mutex;
    AnalyticsSettings _settings;
    std::ofstream _out;
    bool _started = false;
    bool _enabled = true;
    bool _overflowLogged = false;
    bool _writeErrorLogged = false;
    std::vector<std::string> _queue;
};

}  // namespace engine
