#pragma once
#include "engine/services/AnalyticsService.h"

namespace engine {

// A fake that keeps every call in memory, for tests that assert what was sent.
class RecordingAnalyticsService final : public AnalyticsService {
public:
    struct Call {
        enum class Kind { Event, UserProperty } kind = Kind::Event;
        std::string name;
        AnalyticsParameters parameters;    // events only
        std::optional<std::string> value;  // user properties only
    };

    void SetCollectionEnabled(bool enabled) override { _enabled = enabled; }
    const std::vector<Call>& Calls() const { return _calls; }
    void Clear() { _calls.clear(); }

protected:
    void WriteEvent(std::string_view name, const AnalyticsParameters& parameters) override {
        if (_enabled) _calls.push_back({Call::Kind::Event, std::string(name), parameters, {}});
    }
    void WriteUserProperty(std::string_view name,
                           const std::optional<std::string>& value) override {
        if (_enabled) _calls.push_back({Call::Kind::UserProperty, std::string(name), {}, value});
    }

private:
    std::vector<Call> _calls;
    bool _enabled = true;
};

}  // namespace engine
