#pragma once
#include <string_view>

namespace engine {

// Easing curves: map normalized time 0..1 to progress (0 at 0, 1 at 1; Back and
// Elastic leave 0..1 in between).
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};
inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

inline constexpr float kDefaultBackOvershoot = 1.70158f;

// An ease with its shape parameters.
struct EaseCurve {
    Ease ease = Ease::OutQuad;
    float overshoot = kDefaultBackOvershoot;  // Back only: how far past the ends it swings
    float amplitude = 1.0f;                   // Elastic only: peak size, values below 1 read as 1
    float period = 0.0f;  // Elastic only, in normalized time; 0 = 0.3 (In/Out) or 0.45 (InOut)
};

// Progress at normalized time `t` (clamped to 0..1); exactly 0 at t <= 0 and 1 at t >= 1.
float EaseValue(const EaseCurve& curve, float t);
inline float EaseValue(Ease ease, float t) {
    return EaseValue(EaseCurve{.ease = ease}, t);
}

std::string_view EaseName(Ease ease);

}  // namespace engine
