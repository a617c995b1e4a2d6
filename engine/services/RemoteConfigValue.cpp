/*
 * Turns in-app defaults into text and reads text back as numbers or flags. The typed reads trim
 * blanks first and fall back to 0 or false instead of reporting an error, so a caller cannot tell
 * a bad text from a real zero.
 */
#include "engine/services/RemoteConfigValue.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "engine/core/NumberText.h"

namespace engine {
namespace {
std::string_view Trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// Folds only `a`, and only its ASCII letters, so `b` must already be lower-case: "Yes" matches
// "yes", but not with the arguments swapped.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != b[i]) return false;
    }
    return true;
}
}  // namespace

double RemoteConfigValue::DoubleValue() const {
    return ParseDouble(Trim(_text)).value_or(0.0);
}

int64_t RemoteConfigValue::LongValue() const {
    const auto text = Trim(_text);
    // Tried before the double, which cannot hold every integer above 2^53.
    if (auto whole = ParseInt(text)) return *whole;
    const auto decimal = ParseDouble(text);
    if (!decimal || !std::isfinite(*decimal)) return 0;
    constexpr double kLimit = 9223372036854775807.0;  // rounds up to 2^63
    // 2^63 is one past the int64 maximum, so >= must catch it: casting an out-of-range double is
    // undefined. Within range the cast drops the fraction, -2.9 giving -2.
    if (*decimal >= kLimit) return std::numeric_limits<int64_t>::max();
    if (*decimal <= -kLimit) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(*decimal);
}

bool RemoteConfigValue::BooleanValue() const {
    const auto text = Trim(_text);
    for (std::string_view yes : {"1", "true", "t", "yes", "y", "on"})
        if (EqualsIgnoringCase(text, yes)) return true;
    return false;
}

std::string ToRemoteText(const RemoteConfigDefault& value) {
    struct Visitor {
        std::string operator()(const std::string& v) const { return v; }
        std::string operator()(int32_t v) const { return FormatInt(v); }
        std::string operator()(int64_t v) const { return FormatInt(v); }
        std::string operator()(double v) const {
            // Ample for the shortest form of a double, at most 24 characters.
            char buf[32];
            auto r = std::to_chars(buf, buf + sizeof buf, v);
            return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("0");
        }
        std::string operator()(bool v) const { return v ? "true" : "false"; }
    };
    return std::visit(Visitor{}, value);
}

}  // namespace engine
