/*
 * Splits a system-clock moment into UTC calendar fields and writes them as text. Both formatters
 * take their fields from ToUtc and share the date and clock helpers, so a change to either helper
 * shows in both forms.
 */
#include "engine/services/UtcTime.h"

#include "engine/core/NumberText.h"

namespace engine {

UtcDateTime ToUtc(std::chrono::system_clock::time_point moment) {
    using namespace std::chrono;
    const auto ms = time_point_cast<milliseconds>(moment);
    // floor rounds down before 1970 too, which keeps the time of day non-negative: -1 ms falls on
    // 1969-12-31 with 86399999 ms left, or 23:59:59.999.
    const auto day = floor<days>(ms);
    const year_month_day ymd{day};
    const hh_mm_ss<milliseconds> clock{ms - day};
    UtcDateTime out;
    out.year = static_cast<int>(ymd.year());
    out.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    out.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    out.hour = static_cast<int>(clock.hours().count());
    out.minute = static_cast<int>(clock.minutes().count());
    out.second = static_cast<int>(clock.seconds().count());
    out.millisecond = static_cast<int>(clock.subseconds().count());
    return out;
}

// The sign is not counted in the width, so (-5, 2) gives "-05"; longer numbers are not cut.
std::string ZeroPadded(int value, int width) {
    // Widened before negating, since the smallest int has no positive counterpart in int.
    std::string digits = FormatInt(value < 0 ? -static_cast<int64_t>(value) : value);
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
    return value < 0 ? "-" + digits : digits;
}

namespace {
std::string DatePart(const UtcDateTime& t) {
    return ZeroPadded(t.year, 4) + "-" + ZeroPadded(t.month, 2) + "-" + ZeroPadded(t.day, 2);
}
std::string ClockPart(const UtcDateTime& t) {
    return ZeroPadded(t.hour, 2) + ":" + ZeroPadded(t.minute, 2) + ":" + ZeroPadded(t.second, 2);
}
}  // namespace

std::string FormatUtcIso(std::chrono::system_clock::time_point moment) {
    const auto t = ToUtc(moment);
    return DatePart(t) + "T" + ClockPart(t) + "." + ZeroPadded(t.millisecond, 3) + "Z";
}

std::string FormatUtcDateTime(std::chrono::system_clock::time_point moment) {
    const auto t = ToUtc(moment);
    return DatePart(t) + " " + ClockPart(t) + " UTC";
}

}  // namespace engine
