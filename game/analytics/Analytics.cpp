/*
 * Passes each analytics call to the backends in a shared list, which holds a single
 * AnalyticsBackend. The LogEvent overloads reduce to two SendEvent forms, one with at most one
 * property and one with a parameter list, while user properties go to the backends directly.
 */
#include "game/analytics/Analytics.h"

#include "game/analytics/AnalyticsBackend.h"

const std::vector<std::unique_ptr<IAnalytics>>& Analytics::_analyticsAll() {
    // Filled in a lambda because unique_ptr cannot be copied out of an initializer list. C++ runs
    // it once, on the first call.
    static const std::vector<std::unique_ptr<IAnalytics>> all = [] {
        std::vector<std::unique_ptr<IAnalytics>> v;
        v.push_back(std::make_unique<AnalyticsBackend>());
        return v;
    }();
    return all;
}

void Analytics::LogEvent(const std::string& name) {
    SendEvent(name, std::nullopt, nullptr);
}

void Analytics::LogEvent(const std::string& name, const std::string& property,
                         const AnalyticsObject& value) {
    SendEvent(name, property, &value);
}

void Analytics::LogEvent(const AnalyticsEvent& analyticsEvent, const AnalyticsObject& value) {
    SendEvent(analyticsEvent.Name(), analyticsEvent.Property(), &value);
}

void Analytics::LogEvent(const std::string& name, const AnalyticsParameters& parameters) {
    SendEvent(name, parameters);
}

void Analytics::SetUserProperty(const std::string& property, const AnalyticsObject& value) {
    for (const auto& backend : _analyticsAll()) backend->SetUserProperty(property, value);
}

// value is borrowed from the caller for the length of the call and is null only in the name-only
// form.
void Analytics::SendEvent(const std::string& name, const std::optional<std::string>& property,
                          const AnalyticsObject* value) {
    for (const auto& backend : _analyticsAll()) {
        if (property && value)
            backend->LogEvent(name, *property, *value);
        else
            backend->LogEvent(name);
    }
}

void Analytics::SendEvent(const std::string& name, const AnalyticsParameters& parameters) {
    for (const auto& backend : _analyticsAll()) backend->LogEvent(name, parameters);
}
