/*
 * Runs tweens bound to scene objects inside a World that has a TweenSystem and reads the
 * transforms back afterwards. The fixture adds the system first, then each test starts tweens on
 * fresh objects and lets world.Advance play them. The cases cover time scale, object lifetime,
 * killing by object and landing exactly on the target.
 */
#include <gtest/gtest.h>

#include "engine/tween/scene/TransformTweens.h"
#include "engine/tween/scene/TweenSystem.h"

using namespace engine;

namespace {

constexpr float kFrame = 0.05f;

struct TweenScene : ::testing::Test {
    World world;
    TweenScene() { world.AddSystem<TweenSystem>(); }
};

TEST_F(TweenScene, MoveRunsOnGameTimeOfTheWorld) {
    auto& block = world.CreateObject("block");
    tweens::Move(block, {4, 0, 0}, 1.0f).SetEase(Ease::Linear);
    world.Advance(0.5f, kFrame);
    EXPECT_NEAR(block.GetTransform().Position().x, 2.0f, 1e-3f);
    Time::SetTimeScale(0);
    world.Advance(1.0f, kFrame);
    EXPECT_NEAR(block.GetTransform().Position().x, 2.0f, 1e-3f);
    Time::SetTimeScale(1);
    // Half a second played before the pause, so 0.6 s more passes the 1 s duration. The tween must
    // stop at 4 and not run on to 4.4.
    world.Advance(0.6f, kFrame);
    EXPECT_FLOAT_EQ(block.GetTransform().Position().x, 4.0f);
}

TEST_F(TweenScene, UnscaledTweenRunsWhileGameTimeStands) {
    auto& panel = world.CreateObject("panel");
    tweens::Scale(panel, 2.0f, 0.5f).SetUpdate(true);
    Time::SetTimeScale(0);
    world.Advance(0.6f, kFrame);
    EXPECT_FLOAT_EQ(panel.GetTransform().LocalScale().x, 2.0f);
}

TEST_F(TweenScene, TweensAndDelayedCallsDieWithTheirObject) {
    auto& block = world.CreateObject("block");
    bool called = false;
    tweens::Move(block, {4, 0, 0}, 1.0f);
    tweens::DelayedCall(block, 0.5f, [&] { called = true; });
    world.Advance(0.2f, kFrame);
    // Destroyed at 0.2 s, before the call is due at 0.5 s and while the move is still running, so
    // both are pending when their object goes.
    world.Destroy(block);
    world.Advance(1.0f, kFrame);  // a use-after-free here would trip the sanitizers
    EXPECT_FALSE(called);
    EXPECT_EQ(Tweens().Count(), 0);
}

TEST_F(TweenScene, KillAllStopsOnlyThatObjectsTweens) {
    auto& a = world.CreateObject("a");
    auto& b = world.CreateObject("b");
    tweens::Move(a, {1, 0, 0}, 1.0f);
    tweens::Move(b, {1, 0, 0}, 1.0f).SetEase(Ease::Linear);
    EXPECT_EQ(tweens::KillAll(a), 1);
    world.Advance(0.5f, kFrame);
    EXPECT_EQ(a.GetTransform().Position().x, 0.0f);
    EXPECT_NEAR(b.GetTransform().Position().x, 0.5f, 1e-3f);
}

TEST_F(TweenScene, JumpEndsExactlyWhereAsked) {
    auto& block = world.CreateObject("block");
    tweens::Jump(block, {.end = {1, 0, 2}, .power = 1.3f, .jumps = 1, .duration = 0.5f});
    // Half of the 0.5 s duration, where the arc is well off the ground; the next advance passes
    // the end.
    world.Advance(0.25f, kFrame);
    EXPECT_GT(block.GetTransform().Position().y, 0.5f);
    world.Advance(0.3f, kFrame);
    EXPECT_EQ(block.GetTransform().Position(), Vec3(1, 0, 2));
}

}  // namespace
