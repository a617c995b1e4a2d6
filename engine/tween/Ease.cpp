/*
 * Turns normalized time into eased progress and gives each curve its name. EaseValue is the entry
 * point: it settles the two ends itself, then picks a formula by enumerator, working the short
 * ones out in place and passing powers, elastics and bounces to the helpers above it. Those
 * helpers therefore see only times strictly between 0 and 1 and need no end handling of their own.
 * No state is kept, so a result depends only on the curve and the time.
 */
#include "engine/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Four parabolas of equal steepness, each touching 1 where it meets the next. As n is d squared,
// the first reaches 1 at t = 1/d; the second is centred on 1.5/d with its low point at 0.75 and is
// back at 1 after half of 1/d, because 0.25 + 0.75 = 1. Changing n, d or an offset alone opens a
// jump between the arcs.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Phase shift that makes an elastic curve start from rest for the given amplitude.
float ElasticShift(float& amplitude, float period) {
    // Raises the caller's amplitude too, as asin needs an argument of at most 1. A quarter period
    // is what the general formula gives at amplitude 1; amplitude 2 with period 0.3 gives 0.3 / 12
    // = 0.025.
    if (amplitude < 1.0f) {
        amplitude = 1.0f;
        return period / 4.0f;
    }
    return period / (2.0f * kPi) * std::asin(1.0f / amplitude);
}

float Elastic(Ease ease, float t, float amplitude, float period) {
    const bool inOut = ease == Ease::InOutElastic;
    if (period <= 0.0f) period = inOut ? 0.45f : 0.3f;
    // Must run before the formulas below read `amplitude`, since it may raise it to 1. With this
    // shift, amplitude * sin(-s * w) is -1, which makes OutElastic begin at 0.
    const float s = ElasticShift(amplitude, period);
    const float w = 2.0f * kPi / period;
    switch (ease) {
        case Ease::InElastic:
            return -(amplitude * std::exp2(10.0f * (t - 1.0f)) * std::sin((t - 1.0f - s) * w));
        case Ease::OutElastic:
            return amplitude * std::exp2(-10.0f * t) * std::sin((t - s) * w) + 1.0f;
        default: {
            // Maps t to -1..1 so the halves meet at u = 0, where both give 0.5.
            const float u = 2.0f * t - 1.0f;
            if (u < 0.0f) return -0.5f * amplitude * std::exp2(10.0f * u) * std::sin((u - s) * w);
            return 0.5f * amplitude * std::exp2(-10.0f * u) * std::sin((u - s) * w) + 1.0f;
        }
    }
}

// Power curves: In = t^n, Out mirrors it, InOut joins both halves.
float Power(float t, int n, int shape) {
    // `shape` is 0 for In, 1 for Out and anything else for InOut. With n = 2 and shape 2, t = 0.25
    // gives 0.5 * 0.5 / 2 = 0.125 and t = 0.75 gives 1 - 0.125 = 0.875.
    auto in = [n](float x) {
        float r = x;
        for (int i = 1; i < n; ++i) r *= x;
        return r;
    };
    if (shape == 0) return in(t);
    if (shape == 1) return 1.0f - in(1.0f - t);
    return t < 0.5f ? in(2.0f * t) / 2.0f : 1.0f - in(2.0f - 2.0f * t) / 2.0f;
}

}  // namespace

float EaseValue(const EaseCurve& curve, float t) {
    if (!(t > 0.0f)) return 0.0f;  // also NaN
    // Pinning both ends matters because some formulas miss them: OutExpo at 1 would give 1 -
    // 2^-10, about 0.999. It also keeps the square roots of the Circ curves from seeing a negative
    // argument.
    if (t >= 1.0f) return 1.0f;
    const float c1 = curve.overshoot;
    switch (curve.ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * kPi / 2.0f);
        case Ease::OutSine:
            return std::sin(t * kPi / 2.0f);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1.0f) / 2.0f;
        case Ease::InQuad:
            return Power(t, 2, 0);
        case Ease::OutQuad:
            return Power(t, 2, 1);
        case Ease::InOutQuad:
            return Power(t, 2, 2);
        case Ease::InCubic:
            return Power(t, 3, 0);
        case Ease::OutCubic:
            return Power(t, 3, 1);
        case Ease::InOutCubic:
            return Power(t, 3, 2);
        case Ease::InQuart:
            return Power(t, 4, 0);
        case Ease::OutQuart:
            return Power(t, 4, 1);
        case Ease::InOutQuart:
            return Power(t, 4, 2);
        case Ease::InQuint:
            return Power(t, 5, 0);
        case Ease::OutQuint:
            return Power(t, 5, 1);
        case Ease::InOutQuint:
            return Power(t, 5, 2);
        case Ease::InExpo:
            return std::exp2(10.0f * t - 10.0f);
        case Ease::OutExpo:
            return 1.0f - std::exp2(-10.0f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::exp2(20.0f * t - 10.0f) / 2.0f
                            : (2.0f - std::exp2(-20.0f * t + 10.0f)) / 2.0f;
        case Ease::InCirc:
            return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc:
            return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
        case Ease::InOutCirc:
            return t < 0.5f
                       ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f
                       : (std::sqrt(1.0f - (2.0f - 2.0f * t) * (2.0f - 2.0f * t)) + 1.0f) / 2.0f;
        case Ease::InBack:
            return (c1 + 1.0f) * t * t * t - c1 * t * t;
        case Ease::OutBack: {
            const float u = t - 1.0f;
            // Runs past 1 and comes back: with the default overshoot it peaks at about 1.1 near t
            // = 0.58.
            return 1.0f + (c1 + 1.0f) * u * u * u + c1 * u * u;
        }
        case Ease::InOutBack: {
            // Each half is scaled down by 2, so the overshoot is enlarged to keep the swing
            // visible; the default 1.70158 becomes about 2.595. Both halves give 0.5 at u = 1
            // whatever c2 is.
            const float c2 = c1 * 1.525f;
            const float u = 2.0f * t;
            if (u < 1.0f) return u * u * ((c2 + 1.0f) * u - c2) / 2.0f;
            const float v = u - 2.0f;
            return (v * v * ((c2 + 1.0f) * v + c2) + 2.0f) / 2.0f;
        }
        case Ease::InElastic:
        case Ease::OutElastic:
        case Ease::InOutElastic:
            return Elastic(curve.ease, t, curve.amplitude, curve.period);
        case Ease::InBounce:
            return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            // Each half is a bounce at double speed and half height. At t = 0.25, OutBounce(0.5)
            // is 0.765625, so the result is about 0.117.
            return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f
                            : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
    }
    // Reached only by a value that is no enumerator, which then acts as Linear.
    return t;
}

std::string_view EaseName(Ease ease) {
    // Indexed by the enumerator's value, so the order must match Ease exactly; an enumerator added
    // in the middle needs its name at the same position or later names shift.
    static constexpr std::string_view names[kEaseCount] = {
        "Linear",     "InSine",    "OutSine",    "InOutSine",    "InQuad",   "OutQuad",
        "InOutQuad",  "InCubic",   "OutCubic",   "InOutCubic",   "InQuart",  "OutQuart",
        "InOutQuart", "InQuint",   "OutQuint",   "InOutQuint",   "InExpo",   "OutExpo",
        "InOutExpo",  "InCirc",    "OutCirc",    "InOutCirc",    "InBack",   "OutBack",
        "InOutBack",  "InElastic", "OutElastic", "InOutElastic", "InBounce", "OutBounce",
        "InOutBounce"};
    const int i = static_cast<int>(ease);
    return i >= 0 && i < kEaseCount ? names[i] : std::string_view("Unknown");
}

}  // namespace engine
