#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

// One typed event parameter value, as the analytics service accepts it.
using AnalyticsValue = std::variant<double, int32_t, int64_t, bool, float, std::string>;
// Parameters in the order they were added (the order is kept on the wire).
using AnalyticsParameters = std::vector<std::pair<std::string, AnalyticsValue>>;

// "double", "int32", "int64", "bool", "float" or "string".
std::string_view TypeName(const AnalyticsValue& value);

// The analytics service: events with typed parameters and user properties. Main thread.
// Calls are accepted in every state (before start, after a failed set-up) and never throw;
// what happens to them is the implementation's business.
class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;

    void LogEvent(std::string_view name) { WriteEvent(name, {}); }
    void LogEvent(std::string_view name, std::string_view parameter, AnalyticsValue value);
    void LogEvent(std::string_view name, const AnalyticsParameters& parameters) {
        WriteEvent(name, parameters);
    }
    // An empty value clears the property.
    void SetUserProperty(std::string_view name, std::optional<std::string> value) {
        WriteUserProperty(name, value);
    }
    // Off: every later call is dropped (and anything still queued).
    virtual void SetCollectionEnabled(bool enabled) = 0;

    // The instance game code talks to; at start the process-wide local file service.
    static AnalyticsService& Default();
    // Installs `service` as the default (null restores the local one); returns the previous.
    static std::shared_ptr<AnalyticsService> SetDefault(std::shared_ptr<AnalyticsService> service);

protected:
    virtual void WriteEvent(std::string_view name, const AnalyticsParameters& parameters) = 0;
    virtual void WriteUserProperty(std::string_view name,
                                   const std::optional<std::string>& value) = 0;
};

}  // namespace engine
