#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/analytics/AnalyticsEvent.h"
#include "game/analytics/IAnalytics.h"

// The one way game code reports analytics: every call goes to each backend in turn.
// Main thread; never blocks.
class Analytics {
public:
    Analytics() = delete;

    static void LogEvent(const std::string& name);
    static void LogEvent(const std::string& name, const std::string& property,
                         const AnalyticsObject& value);
    static void LogEvent(const AnalyticsEvent& analyticsEvent, const AnalyticsObject& value);
    static void LogEvent(const std::string& name, const AnalyticsParameters& parameters);
    static void SetUserProperty(const std::string& property, const AnalyticsObject& value);

private:
    // A property (an empty text counts) sends one parameter; none sends the name alone.
    static void SendEvent(const std::string& name, const std::optional<std::string>& property,
                          const AnalyticsObject* value);
    static void SendEvent(const std::string& name, const AnalyticsParameters& parameters);
    // The backends, built on first use.
    static const std::vector<std::unique_ptr<IAnalytics>>& _analyticsAll();
};
