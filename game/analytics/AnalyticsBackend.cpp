/*
 * Chooses the service call that fits the type held in an AnalyticsObject and falls back to text
 * for the rest.
 */
#include "game/analytics/AnalyticsBackend.h"

#include "game/analytics/AnalyticsText.h"

namespace {
engine::AnalyticsService& Service() {
    return engine::AnalyticsService::Default();
}
}  // namespace

void AnalyticsBackend::LogEvent(const std::string& name) {
    Service().LogEvent(name);
}

void AnalyticsBackend::LogEvent(const std::string& name, const std::string& property,
                                const AnalyticsObject& value) {
    // get_if matches only the exact type held, so an int32_t is never taken for an int64_t or a
    // double. Whatever matches none of the three goes out as text.
    if (const auto* d = std::get_if<double>(&value))
        Service().LogEvent(name, property, *d);
    else if (const auto* i = std::get_if<int32_t>(&value))
        Service().LogEvent(name, property, *i);
    else if (const auto* l = std::get_if<int64_t>(&value))
        Service().LogEvent(name, property, *l);
    else
        Service().LogEvent(name, property, ToAnalyticsText(value));
}

// Entries are converted one for one in their own order, and repeated keys are not merged here.
void AnalyticsBackend::LogEvent(const std::string& name, const AnalyticsParameters& parameters) {
    engine::AnalyticsParameters asText;
    asText.reserve(parameters.size());
    for (const auto& [key, value] : parameters) asText.emplace_back(key, ToAnalyticsText(value));
    Service().LogEvent(name, asText);
}

void AnalyticsBackend::SetUserProperty(const std::string& property, const AnalyticsObject& value) {
    Service().SetUserProperty(property, ToAnalyticsText(value));
}
