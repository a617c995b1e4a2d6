/*
 * Checks the easing curves against values worked out by hand, then the rules they share: exact
 * ends, and holding those ends outside 0..1. EaseValue is called in two ways, with a bare Ease for
 * the default shape and with an EaseCurve that carries overshoot and amplitude. Peak samples a
 * whole curve to find how far it swings past its end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/tween/Ease.h"

using namespace engine;

namespace {

struct EaseCase {
    Ease ease;
    float at;
    float expected;
};

// ease, time, known value (from the closed forms of each curve)
const EaseCase kEaseCases[] = {
    {Ease::Linear, 0.5f, 0.5f},
    {Ease::InSine, 0.5f, 0.29289322f},
    {Ease::OutSine, 0.5f, 0.70710678f},
    {Ease::InOutSine, 0.25f, 0.14644661f},
    {Ease::InOutSine, 0.5f, 0.5f},
    {Ease::InQuad, 0.5f, 0.25f},
    {Ease::OutQuad, 0.5f, 0.75f},
    {Ease::InOutQuad, 0.25f, 0.125f},
    {Ease::InOutQuad, 0.75f, 0.875f},
    {Ease::InCubic, 0.5f, 0.125f},
    {Ease::OutCubic, 0.5f, 0.875f},
    {Ease::InOutCubic, 0.25f, 0.0625f},
    {Ease::InQuart, 0.5f, 0.0625f},
    {Ease::OutQuart, 0.5f, 0.9375f},
    {Ease::InOutQuart, 0.25f, 0.03125f},
    {Ease::InQuint, 0.5f, 0.03125f},
    {Ease::OutQuint, 0.5f, 0.96875f},
    {Ease::InOutQuint, 0.25f, 0.015625f},
    {Ease::InExpo, 0.5f, 0.03125f},
    {Ease::OutExpo, 0.5f, 0.96875f},
    {Ease::InOutExpo, 0.25f, 0.015625f},
    {Ease::InOutExpo, 0.5f, 0.5f},
    {Ease::InCirc, 0.5f, 0.13397460f},
    {Ease::OutCirc, 0.5f, 0.86602540f},
    {Ease::InOutCirc, 0.25f, 0.06698730f},
    // Back swings past the ends with the standard overshoot 1.70158.
    {Ease::InBack, 0.5f, -0.0876975f},
    {Ease::OutBack, 0.5f, 1.0876975f},
    {Ease::InOutBack, 0.25f, -0.0996818f},
    {Ease::InOutBack, 0.5f, 0.5f},
    // Elastic: 2^-5 * sin(150 deg) around the ends.
    {Ease::InElastic, 0.5f, -0.015625f},
    {Ease::OutElastic, 0.5f, 1.015625f},
    {Ease::InOutElastic, 0.25f, 0.0119694f},
    {Ease::InOutElastic, 0.5f, 0.5f},
    {Ease::InBounce, 0.5f, 0.234375f},
    {Ease::OutBounce, 0.5f, 0.765625f},
    {Ease::OutBounce, 0.25f, 0.47265625f},
    {Ease::InOutBounce, 0.25f, 0.1171875f},
};

// For most curves the InOut form at 0.25 is half the In form at 0.5: InBounce gives 0.234375 and
// InOutBounce 0.1171875. Back and Elastic don't follow this, so their InOut rows can't be derived
// that way.
class EaseValues : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseValues, MatchesKnownValue) {
    const EaseCase& c = GetParam();
    // The tolerance absorbs float rounding in sine, root and power terms.
    EXPECT_NEAR(EaseValue(c.ease, c.at), c.expected, 2e-6f) << EaseName(c.ease) << " at " << c.at;
}

INSTANTIATE_TEST_SUITE_P(Curves, EaseValues, ::testing::ValuesIn(kEaseCases));

TEST(Ease, EveryCurveIsExactlyZeroAtStartAndOneAtEnd) {
    // The cast relies on the Ease values running from 0 to kEaseCount - 1 without gaps.
    for (int i = 0; i < kEaseCount; ++i) {
        const Ease e = static_cast<Ease>(i);
        // Equality is exact on purpose. The plain formula 2^(10t - 10) of InExpo would give about
        // 0.001 at 0, so the ends can't be left to the formulas.
        EXPECT_EQ(EaseValue(e, 0.0f), 0.0f) << EaseName(e);
        EXPECT_EQ(EaseValue(e, 1.0f), 1.0f) << EaseName(e);
        // Outside 0..1 (and NaN) the curve holds its end.
        EXPECT_EQ(EaseValue(e, -0.5f), 0.0f) << EaseName(e);
        EXPECT_EQ(EaseValue(e, 2.0f), 1.0f) << EaseName(e);
        // NaN counts as the start, not the end.
        EXPECT_EQ(EaseValue(e, std::nanf("")), 0.0f) << EaseName(e);
    }
}

// Highest of 1001 evenly spaced samples, so it can fall slightly short of the true peak; the
// checks below allow 0.001 for that. The start value of -10 lies far below these curves.
float Peak(const EaseCurve& curve) {
    float peak = -10.0f;
    for (int i = 0; i <= 1000; ++i) peak = std::max(peak, EaseValue(curve, i / 1000.0f));
    return peak;
}

TEST(Ease, OvershootingCurvesPeakWhereExpected) {
    EXPECT_NEAR(Peak({.ease = Ease::OutBack}), 1.1f, 1e-3f);
    EXPECT_NEAR(Peak({.ease = Ease::OutElastic}), 1.3731f, 1e-3f);
    // Bounce never leaves 0..1.
    EXPECT_LE(Peak({.ease = Ease::OutBounce}), 1.0f);
}

// Fields not named in a curve keep their defaults, so each check varies one parameter. For
// OutElastic at 0.5 the angle is 240 degrees less asin(1 / amplitude): amplitude 1 leaves 240 - 90
// = 150, and amplitude 2 leaves 240 - 30 = 210, where the sine is -0.5 and the result 1 - 2 *
// 0.03125 * 0.5 = 0.96875.
TEST(Ease, ParametersShapeBackAndElastic) {
    // No overshoot turns Back into the plain cubic.
    EXPECT_NEAR(EaseValue({.ease = Ease::InBack, .overshoot = 0.0f}, 0.5f), 0.125f, 1e-6f);
    // The cubic from the far end: 1 - 0.5^3 = 0.875.
    EXPECT_NEAR(EaseValue({.ease = Ease::OutBack, .overshoot = 0.0f}, 0.5f), 0.875f, 1e-6f);
    // Amplitude 2 moves the phase: 1 + 2 * 2^-5 * sin(210 deg).
    EXPECT_NEAR(EaseValue({.ease = Ease::OutElastic, .amplitude = 2.0f}, 0.5f), 0.96875f, 1e-5f);
    // Amplitudes below 1 read as 1.
    EXPECT_NEAR(EaseValue({.ease = Ease::OutElastic, .amplitude = 0.2f}, 0.5f), 1.015625f, 1e-5f);
}

}  // namespace
