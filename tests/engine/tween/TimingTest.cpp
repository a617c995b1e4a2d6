/*
 * Checks which value a tween shows at a given time: easing, start capture, delays, From, relative
 * ends, single-component tweens, the scaled and unscaled clocks, and bad arguments. A test puts a
 * tween on a Box or a counter callback, advances time with Step or StepScaled and compares the
 * value with one worked out by hand. Many steps are binary fractions, which lets those checks use
 * exact equality; the others allow a small tolerance.
 */
#include <cmath>

#include "TweenTestKit.h"

using namespace engine;
using tweentest::Box;

namespace {

class Timing : public tweentest::TweenTest {};

struct FloatCase {
    Ease ease;
    // Zero is allowed: the tween then ends in its first update.
    float duration;  // seconds
    int frames;      // frames of 0.125 s
    float expected;  // value of a 0 -> 10 tween
};

// ease, duration, frames stepped, value
const FloatCase kFloatCases[] = {
    {Ease::Linear, 1.0f, 3, 3.75f},       {Ease::Linear, 1.0f, 2, 2.5f},
    {Ease::Linear, 1.0f, 8, 10.0f},       {Ease::Linear, 1.0f, 20, 10.0f},
    {Ease::OutQuad, 1.0f, 4, 7.5f},       {Ease::InQuad, 1.0f, 4, 2.5f},
    {Ease::InOutCubic, 2.0f, 4, 0.625f},  {Ease::OutBounce, 1.0f, 4, 7.65625f},
    {Ease::OutBack, 1.0f, 4, 10.876975f}, {Ease::InElastic, 1.0f, 4, -0.15625f},
    {Ease::Linear, 0.0f, 1, 10.0f},
};

class FloatTiming : public tweentest::TweenTest, public ::testing::WithParamInterface<FloatCase> {};

// InOutCubic over 2 s is at progress 0.25 after 4 frames, where 4 * 0.25^3 = 0.0625 gives 0.625.
// The OutBack and InElastic rows expect values outside 0 to 10, so eased values must not be
// clamped.
TEST_P(FloatTiming, ValueAtTime) {
    const FloatCase& c = GetParam();
    Box<float> box;
    tweens.To(box.Get(), box.Set(), 10.0f, c.duration).SetEase(c.ease);
    Step(0.125f, c.frames);
    EXPECT_NEAR(box.v, c.expected, 1e-5f) << EaseName(c.ease) << " after " << c.frames;
}

INSTANTIATE_TEST_SUITE_P(Eases, FloatTiming, ::testing::ValuesIn(kFloatCases));

TEST_F(Timing, StartValueIsReadWhenTheTweenStarts) {
    Box<float> box{.v = 4.0f};
    tweens.To(box.Get(), box.Set(), 8.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
    box.v = 6.0f;  // changed before the delay ends: this is the start
    // Uses up the delay exactly, so progress is still 0 and the start is 6. Had 4 been captured at
    // creation, the half-way value below would be 6 instead of 7.
    Step(0.5f);
    EXPECT_EQ(box.v, 6.0f);
    Step(0.5f);
    EXPECT_EQ(box.v, 7.0f);
}

TEST_F(Timing, EveryValueKindInterpolatesAndEndsExactly) {
    Box<int> i;
    Box<Vec2> v2{.v = {1, 1}};
    Box<Vec3> v3;
    Box<Color> c{.v = {0, 0, 0, 1}};
    Box<Quat> q{.v = QuatIdentity()};
    const Vec3 v3End{4, 8, -2};
    const Color cEnd{1, 0.5f, 0.3f, 0};
    const Quat qEnd = QuatFromEuler({0, 90, 0});
    tweens.To(i.Get(), i.Set(), 100, 1.0f).SetEase(Ease::Linear);
    tweens.To(v2.Get(), v2.Set(), Vec2{3, -1}, 1.0f).SetEase(Ease::Linear);
    tweens.Move(v3.Get(), v3.Set(), v3End, 1.0f).SetEase(Ease::Linear);
    tweens.Fade(c.Get(), c.Set(), cEnd, 1.0f).SetEase(Ease::Linear);
    tweens.To(q.Get(), q.Set(), qEnd, 1.0f).SetEase(Ease::Linear);

    // A quarter of the way: v2 is at 1 + 2 * 0.25 = 1.5 and 1 - 2 * 0.25 = 0.5, and alpha has
    // fallen from 1 to 0.75.
    Step(0.25f);
    EXPECT_EQ(i.v, 25);
    EXPECT_NEAR(v2.v.x, 1.5f, 1e-6f);
    EXPECT_NEAR(v2.v.y, 0.5f, 1e-6f);
    EXPECT_NEAR(glm::distance(v3.v, Vec3(1, 2, -0.5f)), 0.0f, 1e-6f);
    EXPECT_NEAR(c.v.g, 0.125f, 1e-6f);
    EXPECT_NEAR(c.v.a, 0.75f, 1e-6f);
    Step(0.25f);
    // Half way by slerp: 45 degrees about Y.
    EXPECT_NEAR(glm::degrees(glm::angle(q.v)), 45.0f, 1e-3f);
    EXPECT_NEAR(glm::axis(q.v).y, 1.0f, 1e-5f);

    // Brings the time to 1 s. The checks that follow use exact equality, so the end has to be the
    // given target and not a nearly equal interpolated value.
    Step(0.125f, 4);
    EXPECT_EQ(i.v, 100);
    EXPECT_EQ(v2.v, (Vec2{3, -1}));
    EXPECT_EQ(v3.v, v3End);
    EXPECT_EQ(c.v, cEnd);
    EXPECT_EQ(q.v, qEnd);
}

TEST_F(Timing, FrameStepsThatSumJustUnderTheDurationStillFinish) {
    Box<float> box{.v = 0.1f};
    auto t = tweens.To(box.Get(), box.Set(), 0.7f, 0.3f).SetEase(Ease::OutQuad);
    Step(0.1f, 3);  // 3 * 0.1f falls a hair short of 0.3f
    EXPECT_EQ(box.v, 0.7f);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(Timing, CounterRoundsAndEndsOnTheTarget) {
    std::vector<int> seen;
    // A counter has no getter: its start is passed in and the callback receives the rounded value,
    // here in steps of 300 / 4 = 75.
    tweens.Counter(900, 1200, 0.5f, [&](int v) { seen.push_back(v); }).SetEase(Ease::Linear);
    Step(0.125f, 4);
    EXPECT_EQ(seen, (std::vector<int>{975, 1050, 1125, 1200}));
    // Rounds half away from zero: 0 -> 3 at half way is 1.5 -> 2.
    int v = -1;
    // The first counter has already ended, so the next step drives only this one.
    tweens.Counter(0, 3, 1.0f, [&](int x) { v = x; }).SetEase(Ease::Linear);
    Step(0.5f);
    EXPECT_EQ(v, 2);
}

TEST_F(Timing, CountersOnOneLabelEndOnTheNewestValue) {
    int label = 0;
    tweens.Counter(0, 500, 0.5f, [&](int v) { label = v; });
    Step(0.25f);
    // With no ease set, half time is 0.75 of the way. The label is 375 here, so this counter's
    // half-way value is 375 + 525 * 0.75 = 768.75, rounded to 769.
    tweens.Counter(label, 900, 0.5f, [&](int v) { label = v; });
    // Both run; the newer writes last, so the label shows its 769, not the older's 500.
    Step(0.25f);
    EXPECT_EQ(label, 769);
    Step(0.25f);
    EXPECT_EQ(label, 900);
}

TEST_F(Timing, FromStartsAtTheGivenValue) {
    Box<float> box{.v = 0.7f};
    tweens.To(box.Get(), box.Set(), 1.0f, 1.0f).SetEase(Ease::Linear).From(0.0f);
    EXPECT_EQ(box.v, 0.0f);  // applied at once
    Step(0.5f);
    EXPECT_EQ(box.v, 0.5f);

    Box<float> later{.v = 9.0f};
    // With false the value 1 waits for the start. Half way from 1 to 5 is 3; from the box's own 9
    // it would be 7.
    tweens.To(later.Get(), later.Set(), 5.0f, 1.0f).SetEase(Ease::Linear).From(1, false);
    EXPECT_EQ(later.v, 9.0f);  // not applied until it starts; int converts
    Step(0.5f);
    EXPECT_EQ(later.v, 3.0f);
}

TEST_F(Timing, FromOfAnotherTypeIsIgnored) {
    engine::LogCapture capture;
    Box<float> box{.v = 2.0f};
    // The type is compared at run time, so a Vec3 on a float tween compiles. The start then comes
    // from the getter: half way from 2 to 4 is 3.
    tweens.To(box.Get(), box.Set(), 4.0f, 1.0f).SetEase(Ease::Linear).From(Vec3{9, 9, 9});
    Step(0.5f);
    EXPECT_EQ(box.v, 3.0f);
    EXPECT_EQ(capture.Count("From ignored", LogLevel::Warning), 1);
}

TEST_F(Timing, RelativeEndIsAnOffsetFromTheStart) {
    Box<Vec3> pos{.v = {1, 2, 3}};
    tweens.Move(pos.Get(), pos.Set(), {0, 10, 0}, 1.0f).SetRelative();
    Step(1.0f);
    EXPECT_EQ(pos.v, (Vec3{1, 12, 3}));
}

TEST_F(Timing, AxisMoveLeavesTheOtherAxesToOthers) {
    Box<Vec3> pos{.v = {0, 0, 0}};
    tweens.MoveAxis(pos.Get(), pos.Set(), 1, 4.0f, 1.0f).SetEase(Ease::Linear);
    // Both tweens write the same Vec3, so each must read the current value and replace only its
    // own component. Writing back a whole vector kept from the start would undo the other's move.
    tweens.MoveAxis(pos.Get(), pos.Set(), 0, 270.0f, 1.0f).SetEase(Ease::Linear);
    Step(0.5f);
    EXPECT_EQ(pos.v, (Vec3{135, 2, 0}));
    Step(0.5f);
    EXPECT_EQ(pos.v, (Vec3{270, 4, 0}));
}

TEST_F(Timing, AlphaFadeKeepsTheColourThatOthersChange) {
    Box<Color> c{.v = {1, 0, 0, 0}};
    tweens.FadeAlpha(c.Get(), c.Set(), 1.0f, 1.0f).SetEase(Ease::Linear);
    Step(0.5f);
    // Changes green in mid-fade. The next write must carry it along and set alpha alone.
    c.v.g = 1.0f;
    Step(0.25f);
    EXPECT_EQ(c.v, (Color{1, 1, 0, 0.75f}));
}

TEST_F(Timing, UniformScaleAndEulerRotation) {
    Box<Vec3> scale{.v = {0, 0, 0}};
    Box<Quat> rot{.v = QuatIdentity()};
    tweens.Scale(scale.Get(), scale.Set(), 1.0f, 0.4f).SetEase(Ease::Linear);
    tweens.Rotate(rot.Get(), rot.Set(), {-30, 30, 0}, 5.0f);
    Step(0.2f);
    EXPECT_NEAR(scale.v.y, 0.5f, 1e-6f);
    Step(5.0f);
    EXPECT_EQ(scale.v, Vec3(1.0f));
    // q and -q are the same rotation, so the sign of the dot product is dropped before it is
    // compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(rot.v, QuatFromEuler({-30, 30, 0}))), 1.0f, 1e-6f);
}

TEST_F(Timing, UnscaledTweensRunWhileTheTimeScaleIsZero) {
    Box<float> real, game;
    tweens.To(real.Get(), real.Set(), 1.0f, 0.5f).SetEase(Ease::Linear).SetUpdate(true);
    tweens.To(game.Get(), game.Set(), 1.0f, 0.5f).SetEase(Ease::Linear);
    // The arguments are scaled time, then unscaled time; SetUpdate(true) puts a tween on the
    // second.
    StepScaled(0.0f, 0.25f);
    EXPECT_EQ(real.v, 0.5f);
    EXPECT_EQ(game.v, 0.0f);
    StepScaled(0.0f, 0.25f);
    EXPECT_EQ(real.v, 1.0f);
    EXPECT_EQ(game.v, 0.0f);
}

struct DelayCase {
    bool unscaled;
    float scaledDt, unscaledDt;  // seconds per frame
    // Number of the frame in which the call fires, counted from 1: 2.5 / 0.5 = 5 and 2.5 / 0.25 =
    // 10.
    int framesBeforeCall;
};

// a delayed call of 2.5 s in each clock; the other clock is stopped
const DelayCase kDelayCases[] = {
    {true, 0.0f, 0.5f, 5},
    {false, 0.5f, 0.0f, 5},
    {false, 0.25f, 1.0f, 10},
};

class DelayedCalls : public tweentest::TweenTest,
                     public ::testing::WithParamInterface<DelayCase> {};

TEST_P(DelayedCalls, FireOnceAfterTheirDelay) {
    const DelayCase& c = GetParam();
    int calls = 0;
    tweens.DelayedCall(2.5f, [&] { ++calls; }).SetUpdate(c.unscaled);
    // Stops one frame short of the delay. In the last row the unscaled clock has reached 9 s by
    // then, so a call on the wrong clock would already have fired.
    StepScaled(c.scaledDt, c.unscaledDt, c.framesBeforeCall - 1);
    EXPECT_EQ(calls, 0);
    StepScaled(c.scaledDt, c.unscaledDt);
    EXPECT_EQ(calls, 1);
    StepScaled(c.scaledDt, c.unscaledDt, 10);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(tweens.Count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Clocks, DelayedCalls, ::testing::ValuesIn(kDelayCases));

TEST_F(Timing, DelayLeftoverCarriesIntoTheTween) {
    Box<float> box;
    auto t = tweens.To(box.Get(), box.Set(), 1.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.25f);
    Step(0.125f);
    EXPECT_EQ(box.writes, 0);
    EXPECT_EQ(t.Elapsed(), 0.0f);
    Step(0.5f);  // 0.25 s of it goes to the delay
    EXPECT_EQ(box.v, 0.375f);
    // Elapsed and Duration both leave out the delay: 0.625 s stepped less 0.25 s is 0.375.
    EXPECT_EQ(t.Elapsed(), 0.375f);
    EXPECT_EQ(t.Duration(), 1.0f);
}

TEST_F(Timing, BadArgumentsAreLoggedAndSafe) {
    LogCapture capture;
    Box<float> box;
    Tween noSetter = tweens.To(box.Get(), Setter<float>{}, 1.0f, 1.0f);
    EXPECT_FALSE(noSetter.IsActive());
    noSetter.SetEase(Ease::Linear).SetLoops(3).Restart();  // no-ops on an empty handle
    // Unlike a missing setter, a negative duration does not refuse the tween: it is logged and
    // taken as 0.
    Tween negative = tweens.To(box.Get(), box.Set(), 2.0f, -1.0f);
    // Axes run from 0 to 2, so 3 is refused and the handle is inactive.
    Tween axis = tweens.MoveAxis([] { return Vec3(0); }, [](Vec3) {}, 3, 1.0f, 1.0f);
    EXPECT_FALSE(axis.IsActive());
    // Neither number is a usable frame time, yet the update still has to run and finish the
    // zero-length tween.
    tweens.Update(std::nanf(""), -1.0f);
    EXPECT_EQ(box.v, 2.0f);  // zero length: ends at once
    EXPECT_EQ(capture.Count("needs a getter and a setter", LogLevel::Error), 1);
    EXPECT_EQ(capture.Count("duration must be >= 0", LogLevel::Warning), 1);
    EXPECT_EQ(capture.Count("axis", LogLevel::Error), 1);
    EXPECT_EQ(capture.Count("non-finite frame time", LogLevel::Warning), 1);
}

}  // namespace
