#pragma once
#include <string>
#include <string_view>

#include "game/analytics/IAnalytics.h"

// The text form a value is reported in: integers in plain decimal, doubles and floats in
// their shortest exact form ("0.1"), bools as "True"/"False". Never depends on the locale.
std::string ToAnalyticsText(const AnalyticsObject& value);

// Lower case for A-Z only, so names read the same whatever the player's language.
std::string AsciiLower(std::string_view text);
