#pragma once
#include <string>
#include <string_view>

#include "game/analytics/IAnalytics.h"

// The text form a value is reported in: integers in plain decimal, doubles and floats in
// their shortest exact form ("0.1"), bools as "True"/"False". Never depends on the locale.
std::string ToAnalyticsText(const AnalyticsObject& value);

// Lower case for A-Z only, so names read the same whatever the player's language.
std::string AsciiLower(std::string_view text);

// A name as analytics names are written: lower case words joined by single underscores.
// Every run of ASCII characters other than letters and digits (spaces, dashes, underscores)
// becomes one underscore, none at either end; other bytes pass through unchanged.
// "Main Menu" -> "main_menu", " Btn__Resume-2 " -> "btn_resume_2".
std::string AnalyticsName(std::string_view text);
