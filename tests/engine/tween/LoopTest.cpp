#include <limits>

#include "TweenTestKit.h"

using namespace engine;
using tweentest::Box;

namespace {

struct LoopCase {
    int loops;
    LoopType type;
    float at;  // seconds into a linear 0 -> 10 tween of 1 s per loop
    float expected;
    int completedLoops;
    bool active;  // still alive (auto-kill on)
};

// loops, type, time, value, loops completed, alive
const LoopCase kLoopCases[] = {
    {3, LoopType::Restart, 0.5f, 5.0f, 0, true},
    {3, LoopType::Restart, 1.25f, 2.5f, 1, true},
    {3, LoopType::Restart, 3.0f, 10.0f, 3, false},
    {2, LoopType::Yoyo, 1.25f, 7.5f, 1, true},
    {2, LoopType::Yoyo, 2.0f, 0.0f, 2, false},  // an even count of passes ends at the start
    {3, LoopType::Yoyo, 3.0f, 10.0f, 3, false},
    {3, LoopType::Incremental, 1.5f, 15.0f, 1, true},
    {3, LoopType::Incremental, 3.0f, 30.0f, 3, false},
    {-1, LoopType::Restart, 100.25f, 2.5f, 100, true},
    {-1, LoopType::Yoyo, 101.25f, 7.5f, 101, true},
    {0, LoopType::Restart, 1.0f, 10.0f, 1, false},  // 0 reads as 1
};

class Loops : public tweentest::TweenTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(Loops, ValueAndLoopCountAtTime) {
    const LoopCase& c = GetParam();
    Box<float> box;
    int steps = 0;
    auto t = tweens.To(box.Get(), box.Set(), 10.0f, 1.0f)
                 .SetEase(Ease::Linear)
                 .SetLoops(c.loops, c.type)
                 .OnStepComplete([&] { ++steps; });
    Step(0.25f, static_cast<int>(c.at / 0.25f));
    EXPECT_NEAR(box.v, c.expected, 1e-4f);
    EXPECT_EQ(steps, c.completedLoops);
    EXPECT_EQ(t.IsActive(), c.active);
    if (c.active) {
        EXPECT_EQ(t.CompletedLoops(), c.completedLoops);
    }
}

INSTANTIATE_TEST_SUITE_P(Types, Loops, ::testing::ValuesIn(kLoopCases));

TEST_F(Loops, YoyoPlaysTheEaseBackwards) {
    Box<float> box;
    tweens.To(box.Get(), box.Set(), 1.0f, 1.0f).SetEase(Ease::InQuad).SetLoops(2, LoopType::Yoyo);
    Step(0.5f);
    EXPECT_EQ(box.v, 0.25f);
    Step(1.0f);  // half way back: the same point of the curve
    EXPECT_EQ(box.v, 0.25f);
}

TEST_F(Loops, OneLongFrameCrossesSeveralLoops) {
    Box<float> box;
    int steps = 0;
    bool done = false;
    tweens.To(box.Get(), box.Set(), 1.0f, 0.25f)
        .SetLoops(4)
        .OnStepComplete([&] { ++steps; })
        .OnComplete([&] { done = true; });
    Step(10.0f);
    EXPECT_EQ(steps, 4);
    EXPECT_TRUE(done);
    EXPECT_EQ(box.v, 1.0f);
}

TEST_F(Loops, CompletingAnEndlessLoopEndsItsCurrentPass) {
    Box<float> box;
    bool done = false;
    auto t = tweens.To(box.Get(), box.Set(), 10.0f, 1.0f)
                 .SetEase(Ease::Linear)
                 .SetLoops(-1, LoopType::Yoyo)
                 .SetAutoKill(false)
                 .OnComplete([&] { done = true; });
    EXPECT_EQ(t.Duration(), std::numeric_limits<float>::infinity());
    Step(0.25f, 5);  // in the second pass, going back
    t.Complete();
    EXPECT_TRUE(done);
    EXPECT_TRUE(t.IsComplete());
    EXPECT_EQ(box.v, 0.0f);
    t.Restart();
    Step(0.25f, 9);  // endless again after a restart: past the old end at 2 s
    EXPECT_EQ(box.v, 2.5f);
    EXPECT_TRUE(t.IsPlaying());
}

}  // namespace
