#pragma once
#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A UTC moment as 100-nanosecond ticks since 0001-01-01T00:00:00 (proleptic Gregorian).
// Zero is the "zero date-time" of a record that was never set.
struct DateTimeUtc {
    int64_t Ticks = 0;  // 100 ns units

    static constexpr int64_t kTicksPerSecond = 10'000'000;
    static constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31T23:59:59.9999999

    static DateTimeUtc Now();
    static DateTimeUtc FromSystemClock(std::chrono::system_clock::time_point t);
    std::chrono::system_clock::time_point ToSystemClock() const;

    // nullopt for a date or time of day out of range.
    static std::optional<DateTimeUtc> FromParts(int year, int month, int day, int hour = 0,
                                                int minute = 0, int second = 0,
                                                int64_t fractionTicks = 0);

    // "yyyy-MM-ddTHH:mm:ss.fffffffZ".
    std::string ToIsoText() const;
    // Reads the form above; the fraction may have 0..7 digits and the 'Z' may be absent.
    static std::optional<DateTimeUtc> ParseIso(std::string_view text);

    bool IsZero() const { return Ticks == 0; }
    friend auto operator<=>(const DateTimeUtc&, const DateTimeUtc&) = default;
};
