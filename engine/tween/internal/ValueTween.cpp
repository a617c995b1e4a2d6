/*
 * Holds the value arithmetic that is too long for the header, and the conversion of start values
 * set from outside. Int math runs in double and saturates, and rotations combine by multiplication
 * instead of addition. The explicit instantiations at the end give SetFrom its code for the six
 * supported types.
 */
#include "engine/tween/internal/ValueTween.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/Log.h"

namespace engine::detail {
namespace {

int ClampToInt(double v) {
    constexpr double lo = std::numeric_limits<int>::min();
    constexpr double hi = std::numeric_limits<int>::max();
    // NaN is caught first because clamp would pass it through, and casting it to int is undefined.
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::clamp(v, lo, hi));
}

// An exact type match wins; otherwise just int and float convert into each other, so 2.6f becomes
// 3 for an int tween.
template <class T>
std::optional<T> Convert(const TweenValue& value) {
    if (const T* same = std::get_if<T>(&value)) return *same;
    if constexpr (std::is_same_v<T, float>) {
        if (const int* i = std::get_if<int>(&value)) return static_cast<float>(*i);
    }
    if constexpr (std::is_same_v<T, int>) {
        if (const float* f = std::get_if<float>(&value)) return ClampToInt(std::round(*f));
    }
    return std::nullopt;
}

}  // namespace

int ValueTraits<int>::Lerp(int a, int b, float t) {
    if (t == 1.0f) return b;
    // Subtracting in double avoids int overflow when the ends lie far apart. From 0 to 5 at t =
    // 0.5 gives 2.5, which rounds to 3.
    const double v = static_cast<double>(a) + (static_cast<double>(b) - a) * t;
    return ClampToInt(std::round(v));
}
int ValueTraits<int>::Add(int a, int d) {
    return ClampToInt(static_cast<double>(a) + d);
}
int ValueTraits<int>::Diff(int a, int b) {
    return ClampToInt(static_cast<double>(b) - a);
}
int ValueTraits<int>::Times(int d, long long k) {
    return ClampToInt(static_cast<double>(d) * static_cast<double>(k));
}

Color ValueTraits<Color>::Lerp(const Color& a, const Color& b, float t) {
    return t == 1.0f ? b : engine::Lerp(a, b, t);
}
Color ValueTraits<Color>::Add(const Color& a, const Color& d) {
    return {a.r + d.r, a.g + d.g, a.b + d.b, a.a + d.a};
}
Color ValueTraits<Color>::Diff(const Color& a, const Color& b) {
    return {b.r - a.r, b.g - a.g, b.b - a.b, b.a - a.a};
}
Color ValueTraits<Color>::Times(const Color& d, long long k) {
    const float f = static_cast<float>(k);
    return {d.r * f, d.g * f, d.b * f, d.a * f};
}

Quat ValueTraits<Quat>::Lerp(const Quat& a, const Quat& b, float t) {
    if (t == 0.0f) return a;
    if (t == 1.0f) return b;
    return glm::normalize(glm::slerp(a, b, t));
}
// The order matters: Add computes d * a, and b * inverse(a) * a gives b back.
Quat ValueTraits<Quat>::Diff(const Quat& a, const Quat& b) {
    return b * glm::inverse(a);
}
Quat ValueTraits<Quat>::Times(const Quat& d, long long k) {
    const float angle = glm::angle(d);
    // A rotation this small has no dependable axis, so it counts as none.
    if (angle < 1e-6f) return QuatIdentity();
    // Scales the angle and keeps the axis: 30 degrees with k = 3 gives 90.
    return glm::angleAxis(angle * static_cast<float>(k), glm::axis(d));
}

template <class T>
bool ValueTween<T>::SetFrom(const TweenValue& value, bool setNow) {
    // Once initialized, the tween has already taken its start value, so a new one is refused.
    if (initialized) return false;
    const std::optional<T> converted = Convert<T>(value);
    if (!converted) return false;
    _from = converted;
    if (setNow && !LinkExpired()) _set(*converted);
    return true;
}

template class ValueTween<float>;
template class ValueTween<int>;
template class ValueTween<Vec2>;
template class ValueTween<Vec3>;
template class ValueTween<Quat>;
template class ValueTween<Color>;

}  // namespace engine::detail
