#pragma once
#include "game/analytics/IAnalytics.h"

// Hands the facade's calls to the analytics service (engine::AnalyticsService::Default()).
// A one-value event keeps doubles, 32-bit and 64-bit integers typed; any other value, and
// every value of a several-parameter event or a user property, goes as its text form.
class AnalyticsBackend final : public IAnalytics {
public:
    void LogEvent(const std::string& name, const AnalyticsParameters& parameters) override;
    void LogEvent(const std::string& name, const std::string& property,
                  const AnalyticsObject& value) override;
    void SetUserProperty(const std::string& property, const AnalyticsObject& value) override;
    void LogEvent(const std::string& name) override;
};
