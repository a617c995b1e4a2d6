#pragma once
#include <chrono>
#include <string>

namespace engine {

// A moment broken down in UTC on the proleptic Gregorian calendar; no locale involved.
struct UtcDateTime {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

UtcDateTime ToUtc(std::chrono::system_clock::time_point moment);
// "2024-05-01T12:00:00.123Z"
std::string FormatUtcIso(std::chrono::system_clock::time_point moment);
// "2024-05-01 12:00:00 UTC", the fixed form used in log lines.
std::string FormatUtcDateTime(std::chrono::system_clock::time_point moment);
// Decimal text of `value` padded with leading zeros to `width` digits.
std::string ZeroPadded(int value, int width);

}  // namespace engine
