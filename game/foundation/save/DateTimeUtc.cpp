/*
 * Turns tick counts into calendar dates, ISO text and system clock times, and back. Everything
 * meets in two day counts: the calendar helpers count days from 1970-01-01, ticks count from
 * 0001-01-01, and kUnixEpochDays shifts between them. Parsing only splits the text into numbers
 * and hands them to FromParts, the one place where calendar ranges are checked. Writing goes the
 * other way, from ticks to days and a rest within the day, then to digits.
 */
#include "game/foundation/save/DateTimeUtc.h"

namespace {
constexpr int64_t kTicksPerDay = 86'400 * DateTimeUtc::kTicksPerSecond;
// Days from 0001-01-01 to 1970-01-01.
constexpr int64_t kUnixEpochDays = 719'162;

bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}
int DaysInMonth(int y, int m) {
    constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// Days since 1970-01-01 of a civil date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int y, int m, int d) {
    // January and February count as months 10 and 11 of the year before, so the leap day comes
    // last and cannot shift the other months. For 2024-03-01 era is 5, yoe 24, doy 0 and doe 8766,
    // which gives day 19783.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    // Integer division truncates toward zero; taking off 146096 first makes it round down for days
    // before the era starts.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // mp counts months from March = 0, so 10 and 11 are January and February, and those belong to
    // the next calendar year.
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// Fills from the right, so short values get leading zeros: 7 at width 2 gives "07". The value must
// not be negative, and digits beyond the width are dropped.
void PutDigits(std::string& out, int64_t value, int width) {
    char buf[20];
    for (int i = width - 1; i >= 0; --i) {
        buf[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    out.append(buf, static_cast<size_t>(width));
}

bool ReadDigits(std::string_view text, size_t& pos, int width, int& value) {
    // Checked once for the whole field, so the loop can index without a test. After a failure pos
    // may stand inside the field; the caller has to give up.
    if (pos + static_cast<size_t>(width) > text.size()) return false;
    value = 0;
    for (int i = 0; i < width; ++i) {
        const char c = text[pos++];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

bool Expect(std::string_view text, size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}
}  // namespace

DateTimeUtc DateTimeUtc::FromSystemClock(std::chrono::system_clock::time_point t) {
    using Ticks100ns = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;
    const auto sinceUnix = std::chrono::duration_cast<Ticks100ns>(t.time_since_epoch()).count();
    return {kUnixEpochDays * kTicksPerDay + sinceUnix};
}

std::chrono::system_clock::time_point DateTimeUtc::ToSystemClock() const {
    using Ticks100ns = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;
    const Ticks100ns sinceUnix(Ticks - kUnixEpochDays * kTicksPerDay);
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(sinceUnix));
}

DateTimeUtc DateTimeUtc::Now() {
    return FromSystemClock(std::chrono::system_clock::now());
}

std::optional<DateTimeUtc> DateTimeUtc::FromParts(int year, int month, int day, int hour,
                                                  int minute, int second, int64_t fractionTicks) {
    // The month test must stay ahead of DaysInMonth, which indexes its table with it. A leap
    // second (second 60) is refused.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(year, month) || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 59 || fractionTicks < 0 || fractionTicks >= kTicksPerSecond)
        return std::nullopt;
    const int64_t days = DaysFromCivil(year, month, day) + kUnixEpochDays;
    const int64_t seconds = (int64_t{hour} * 60 + minute) * 60 + second;
    return DateTimeUtc{days * kTicksPerDay + seconds * kTicksPerSecond + fractionTicks};
}

std::string DateTimeUtc::ToIsoText() const {
    // Out-of-range ticks cannot be written as a date; clamp rather than print nonsense.
    const int64_t t = Ticks < 0 ? 0 : (Ticks > kMaxTicks ? kMaxTicks : Ticks);
    const int64_t days = t / kTicksPerDay;
    int64_t rest = t % kTicksPerDay;
    int y = 0, m = 0, d = 0;
    CivilFromDays(days - kUnixEpochDays, y, m, d);
    // Take the fraction before the next line cuts rest down to whole seconds.
    const int64_t fraction = rest % kTicksPerSecond;
    rest /= kTicksPerSecond;
    std::string out;
    out.reserve(28);
    PutDigits(out, y, 4);
    out += '-';
    PutDigits(out, m, 2);
    out += '-';
    PutDigits(out, d, 2);
    out += 'T';
    PutDigits(out, rest / 3600, 2);
    out += ':';
    PutDigits(out, rest / 60 % 60, 2);
    out += ':';
    PutDigits(out, rest % 60, 2);
    out += '.';
    PutDigits(out, fraction, 7);
    out += 'Z';
    return out;
}

std::optional<DateTimeUtc> DateTimeUtc::ParseIso(std::string_view text) {
    size_t pos = 0;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (!ReadDigits(text, pos, 4, y) || !Expect(text, pos, '-') || !ReadDigits(text, pos, 2, mo) ||
        !Expect(text, pos, '-') || !ReadDigits(text, pos, 2, d) || !Expect(text, pos, 'T') ||
        !ReadDigits(text, pos, 2, h) || !Expect(text, pos, ':') || !ReadDigits(text, pos, 2, mi) ||
        !Expect(text, pos, ':') || !ReadDigits(text, pos, 2, s))
        return std::nullopt;
    int64_t fraction = 0;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        int digits = 0;
        // An eighth digit is left unread, so the end-of-text test below refuses the text.
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && digits < 7) {
            fraction = fraction * 10 + (text[pos++] - '0');
            ++digits;
        }
        if (digits == 0) return std::nullopt;
        // Scales to ticks: ".5" reads as 5 and becomes 5,000,000.
        for (; digits < 7; ++digits) fraction *= 10;
    }
    if (pos < text.size() && text[pos] == 'Z') ++pos;
    if (pos != text.size()) return std::nullopt;
    // The digits may still name no real date, such as 2023-02-29; FromParts then gives nullopt.
    return FromParts(y, mo, d, h, mi, s, fraction);
}
