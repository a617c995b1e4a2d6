#pragma once
#include <string>

#include "engine/services/AnalyticsService.h"

// A reported value; its run-time type decides how a backend sends it.
using AnalyticsObject = engine::AnalyticsValue;
// Several named values, in the order they were added.
using AnalyticsParameters = engine::AnalyticsParameters;

// One analytics backend behind the Analytics facade.
class IAnalytics {
public:
    virtual ~IAnalytics() = default;
    virtual void LogEvent(const std::string& name, const AnalyticsParameters& parameters) = 0;
    virtual void LogEvent(const std::string& name, const std::string& property,
                          const AnalyticsObject& value) = 0;
    virtual void SetUserProperty(const std::string& property, const AnalyticsObject& value) = 0;
    virtual void LogEvent(const std::string& name) = 0;
};
