/*
 * Turns reported values and names into stable text without locale-dependent functions. A value is
 * dispatched on the type its variant holds; a name is rebuilt byte by byte in one pass.
 */
#include "game/analytics/AnalyticsText.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "engine/core/NumberText.h"

namespace {
std::string NonFinite(double v) {
    // NaN is tested first because it compares false with 0 and would otherwise read as
    // "-Infinity".
    return std::isnan(v) ? "NaN" : (v > 0 ? "Infinity" : "-Infinity");
}
}  // namespace

std::string ToAnalyticsText(const AnalyticsObject& value) {
    struct Visitor {
        std::string operator()(double v) const {
            if (!std::isfinite(v)) return NonFinite(v);
            // The shortest form of a double needs at most 24 characters, so 32 are enough.
            char buf[32];
            auto r = std::to_chars(buf, buf + sizeof buf, v);
            return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("0");
        }
        std::string operator()(int32_t v) const { return engine::FormatInt(v); }
        std::string operator()(int64_t v) const { return engine::FormatInt(v); }
        std::string operator()(bool v) const { return v ? "True" : "False"; }
        std::string operator()(float v) const {
            return std::isfinite(v) ? engine::FormatShortest(v) : NonFinite(v);
        }
        std::string operator()(const std::string& v) const { return v; }
    };
    return std::visit(Visitor{}, value);
}

std::string AsciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string AnalyticsName(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // An underscore is written only when a kept character follows a gap and something came before
    // it: in " Btn__Resume-2 " the outer spaces add nothing and "__" adds one.
    bool gap = false;
    for (const char c : text) {
        // char may be signed, so the cast keeps UTF-8 bytes from looking like negative ASCII.
        const auto byte = static_cast<unsigned char>(c);
        const bool ascii = byte < 0x80;
        const bool alnum =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (ascii && !alnum) {
            gap = true;
            continue;
        }
        if (gap && !out.empty()) out += '_';
        gap = false;
        out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return out;
}
