/*
 * Turns floating-point values into locale-free text, naming NaN and the infinities itself.
 */
#include "game/foundation/observable/ObservedValue.h"

#include <charconv>
#include <cmath>

namespace observable_detail {
namespace {
template <class F>
std::string Shortest(F value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buf[40];
    // Without a precision, to_chars writes the shortest text that reads back as the same value, so
    // 0.1f gives "0.1".
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}
}  // namespace

std::string SingleText(float value) {
    return Shortest(value);
}
std::string DoubleText(double value) {
    return Shortest(value);
}

}  // namespace observable_detail
