/*
 * Writes and parses numbers with to_chars and from_chars, which ignore the locale.
 */
#include "engine/core/NumberText.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace engine {

std::string FormatInt(int64_t value) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

std::string FormatFixed(double value, int decimals) {
    if (!std::isfinite(value))
        return std::isnan(value) ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
    // With 0 decimals, 2.5 becomes 3 here; to_chars alone would round the tie to the even 2.
    const double scale = std::pow(10.0, decimals);
    // Round half away from zero on the scaled value, then print exactly.
    const double rounded = std::round(value * scale) / scale;
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, rounded, std::chars_format::fixed, decimals);
    if (r.ec != std::errc()) return "0";
    std::string s(buf, r.ptr);
    // Drops the sign of a negative zero: -0.004 with 2 decimals prints as "-0.00" and is returned
    // as "0.00".
    if (s == "-0" || (s.starts_with("-0.") && s.find_first_not_of("-0.") == std::string::npos))
        s.erase(0, 1);
    return s;
}

std::string FormatGrouped(int64_t value) {
    // Negating as unsigned keeps the lowest int64_t valid, whose magnitude does not fit the signed
    // type.
    const uint64_t magnitude =
        value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, magnitude);
    const std::string digits(buf, r.ptr);
    std::string out;
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        // A comma goes wherever a multiple of three digits remains: 1234567 gets one at i = 1 and
        // i = 4, giving "1,234,567".
        if (i > 0 && (n - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return value < 0 ? "-" + out : out;
}

std::string FormatShortest(float value) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

namespace {
// Whole text or nothing; a leading '+' is allowed.
template <class T>
std::optional<T> ParseWhole(std::string_view text) {
    T v{};
    const char* b = text.data();
    const char* e = b + text.size();
    // from_chars does not accept a plus sign itself.
    if (b != e && *b == '+') ++b;
    auto r = std::from_chars(b, e, v);
    // Empty text, an out-of-range value and trailing characters, as in "12x", all give nullopt.
    if (r.ec != std::errc() || r.ptr != e) return std::nullopt;
    return v;
}
}  // namespace

std::optional<int64_t> ParseInt(std::string_view text) {
    return ParseWhole<int64_t>(text);
}
// Text such as "inf" or "nan" parses too, so the result may not be finite.
std::optional<double> ParseDouble(std::string_view text) {
    return ParseWhole<double>(text);
}

}  // namespace engine
