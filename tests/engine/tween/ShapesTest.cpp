/*
 * Tests motions that leave the straight line between two values, punches and jumps, and requires
 * them to land exactly on their end. Some punch tests sample the offset after each frame with
 * Trace and judge the whole curve by its sign changes and extremes, while the arc test steps to
 * the middle of each jump. Punch frame times are binary fractions, so their sums reach the end of
 * the tween without rounding.
 */
#include <algorithm>

#include "TweenTestKit.h"

using namespace engine;
using tweentest::Box;

namespace {

class Shapes : public tweentest::TweenTest {
protected:
    // Steps `frames` frames of `dt`, recording `read()` after each.
    template <class F>
    std::vector<float> Trace(float dt, int frames, F read) {
        std::vector<float> out;
        for (int i = 0; i < frames; ++i) {
            // Steps before it reads, so the first sample is taken at dt and not at the start
            // value.
            Step(dt);
            out.push_back(read());
        }
        return out;
    }
};

struct PunchCase {
    Ease ease;
    float elasticity;
    int vibrato;    // swings per second
    int minSwings;  // sign changes of the offset at least
};

// ease, elasticity, vibrato, sign changes at least
const PunchCase kPunchCases[] = {
    {Ease::Linear, 1.0f, 10, 8},
    {Ease::OutQuad, 1.0f, 10, 8},
    {Ease::Linear, 0.5f, 4, 2},
    {Ease::InOutSine, 1.0f, 10, 8},
};

class Punches : public Shapes, public ::testing::WithParamInterface<PunchCase> {};

TEST_P(Punches, ShakeAroundTheStartAndEndExactlyOnIt) {
    const PunchCase& c = GetParam();
    // These numbers have no exact binary form, so adding an offset and taking it away again could
    // miss them by a rounding step. The equality at the end demands the start value itself.
    const Vec3 start{3.3f, -1.7f, 0.1f};
    Box<Vec3> pos{.v = start};
    tweens
        .Punch(pos.Get(), pos.Set(),
               {.punch = {50, 0, 0},
                .duration = 1.0f,
                .vibrato = c.vibrato,
                .elasticity = c.elasticity})
        .SetEase(c.ease);
    // Stops at 63/64 s, one frame before the end, so the samples hold only the moving part.
    const auto xs = Trace(1.0f / 64, 63, [&] { return pos.v.x - start.x; });
    int signChanges = 0;
    // Counts a change between above zero and not above zero; an exact zero goes with the negative
    // side.
    for (size_t i = 1; i < xs.size(); ++i) signChanges += (xs[i] > 0) != (xs[i - 1] > 0);
    EXPECT_GE(signChanges, c.minSwings);
    const float most = *std::max_element(xs.begin(), xs.end());
    const float least = *std::min_element(xs.begin(), xs.end());
    EXPECT_GT(most, 20.0f);
    EXPECT_LE(most, 50.0f);
    // With elasticity 0.5 the floor is -25. The small extra allows for rounding in the subtraction
    // of the start.
    EXPECT_GE(least, -50.0f * c.elasticity - 1e-3f);  // back swings scaled by elasticity
    EXPECT_EQ(pos.v.y, start.y);
    Step(1.0f / 64);
    EXPECT_EQ(pos.v, start);
}

INSTANTIATE_TEST_SUITE_P(Settings, Punches, ::testing::ValuesIn(kPunchCases));

TEST_F(Shapes, NoElasticityNeverSwingsBack) {
    Box<Vec3> pos;
    tweens.Punch(pos.Get(), pos.Set(),
                 {.punch = {0, 2, 0}, .duration = 0.5f, .vibrato = 10, .elasticity = 0.0f});
    // 64 frames of 1/128 s cover the full 0.5 s, so the trace includes the landing.
    const auto ys = Trace(1.0f / 128, 64, [&] { return pos.v.y; });
    EXPECT_GE(*std::min_element(ys.begin(), ys.end()), 0.0f);
    EXPECT_EQ(pos.v, Vec3(0));
}

TEST_F(Shapes, DelayedPunchOfAPopUp) {
    // Zoom 0.25 s, then a sideways punch of 50 for 1 s: still from 0.25 to 1.25 s.
    Box<Vec3> anchored{.v = {10, 20, 0}};
    tweens.Punch(anchored.Get(), anchored.Set(), {.punch = {50, 0, 0}, .duration = 1.0f})
        .SetDelay(0.25f)
        .SetUpdate(true);
    StepScaled(0.0f, 0.125f);
    EXPECT_EQ(anchored.writes, 0);
    StepScaled(0.0f, 0.1875f);  // 0.0625 s into the punch
    EXPECT_NE(anchored.v.x, 10.0f);
    StepScaled(0.0f, 0.9375f);
    EXPECT_EQ(anchored.v, (Vec3{10, 20, 0}));
    EXPECT_EQ(tweens.Count(), 0);
}

TEST_F(Shapes, RotationPunchEndsOnTheStartRotation) {
    const Quat start = QuatFromEuler({0, 45, 0});
    Box<Quat> rot{.v = start};
    tweens.PunchRotation(rot.Get(), rot.Set(), {.punch = {0, 0, 30}, .duration = 0.5f});
    Step(0.0625f);
    // Multiplying by the inverse of the start leaves only the turn added by the punch, without the
    // 45 degrees it began with.
    EXPECT_GT(glm::degrees(glm::angle(rot.v * glm::inverse(start))), 5.0f);
    Step(0.5f);
    EXPECT_EQ(rot.v, start);
}

struct JumpCase {
    int jumps;
    float power;
    Vec3 from, to;
};

// jumps, power, start, end
const JumpCase kJumpCases[] = {
    {1, 1.3f, {0, 0.2f, 0}, {0, 0, 0}},
    {3, 2.0f, {-1, 0, 5}, {4, 1, -3}},
};

class Jumps : public Shapes, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(Jumps, ArcsAboveTheStraightPathAndLandExactly) {
    const JumpCase& c = GetParam();
    Box<Vec3> pos{.v = c.from};
    tweens
        .Jump(pos.Get(), pos.Set(),
              {.end = c.to, .power = c.power, .jumps = c.jumps, .duration = 1.0f})
        .SetEase(Ease::Linear);
    // Sample each jump's middle: the straight path plus the full power.
    float now = 0;
    for (int j = 0; j < c.jumps; ++j) {
        // With a linear ease over 1 s, time and progress are the same number. Three jumps have
        // their middles at 1/6, 1/2 and 5/6.
        const float mid = (j + 0.5f) / c.jumps;
        Step(mid - now);
        now = mid;
        const Vec3 straight = c.from + (c.to - c.from) * mid;
        // In the second case at 1/2 the straight path is at y 0.5, so power 2 gives an expected
        // height of 2.5.
        EXPECT_NEAR(pos.v.y, straight.y + c.power, 1e-4f) << "jump " << j;
        EXPECT_NEAR(pos.v.x, straight.x, 1e-4f);
        EXPECT_NEAR(pos.v.z, straight.z, 1e-4f);
    }
    Step(1.0f - now);
    EXPECT_EQ(pos.v, c.to);
}

INSTANTIATE_TEST_SUITE_P(Shapes, Jumps, ::testing::ValuesIn(kJumpCases));

TEST_F(Shapes, ElasticJumpStillLandsOnItsEnd) {
    Box<Vec3> body{.v = {0.3f, 0.1f, -0.2f}};
    tweens.Jump(body.Get(), body.Set(), {.end = {0, 0, 0}, .power = 1.3f, .duration = 0.5f})
        .SetEase(Ease::OutElastic);
    Step(0.1f, 4);
    // At 0.4 s of 0.5 s the elastic ease is still off its end, so the last step has to bring it
    // there exactly.
    EXPECT_NE(body.v, Vec3(0));
    Step(0.1f);
    EXPECT_EQ(body.v, Vec3(0));
}

}  // namespace
