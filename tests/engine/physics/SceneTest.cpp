/*
 * Runs two shared scenes as whole-system checks. The merge board simulates boxes and is tested for
 * staying in bounds and for repeatable results. The ball stream moves balls that are not bodies in
 * the world: AdvanceBalls asks for sphere casts through a callback, and the tests check the
 * resulting paths and compare the casts with the generic sweep.
 */
#include <gtest/gtest.h>

#include <vector>

#include "PhysicsFixture.h"
#include "engine/physics/testing/GenericSweep.h"
#include "tests/support/physics/Scenes.h"

namespace engine::physics_test {
namespace {

using namespace testsupport::physics;

// Builds a new world on each call so that runs share no state. The contact counts returned by the
// steps are summed, and the poses are returned as the last step leaves them.
std::vector<BodyPose> RunMergeBoard(int steps, int* contacts = nullptr) {
    PhysicsWorld world;
    const MergeBoardLayout layout = MakeMergeBoardLayout();
    const MergeBoard board = BuildMergeBoard(world, layout);
    std::vector<BodyPose> poses;
    int begun = 0;
    for (int step = 0; step < steps; ++step)
        begun += StepMergeBoard(world, board, layout, step, poses);
    if (contacts) *contacts = begun;
    return poses;
}

TEST(MergeBoardScene, BoxesStayOnTheBoard) {
    int contacts = 0;
    const std::vector<BodyPose> poses = RunMergeBoard(500, &contacts);
    // Also keeps the loop below from passing on an empty list.
    ASSERT_EQ(poses.size(), 80u);
    for (const BodyPose& p : poses) {
        EXPECT_GT(p.position.y, 0.3f);
        EXPECT_LT(p.position.y, 3.0f);
        EXPECT_GT(p.position.x, -3.0f);
        EXPECT_LT(p.position.x, 3.0f);
        EXPECT_GT(p.position.z, 0.0f);
        EXPECT_LT(p.position.z, 24.0f);
    }
    EXPECT_GT(contacts, 80) << "every box lands, launched boxes strike others";
}

TEST(MergeBoardScene, RunsTheSameEveryTime) {
    // The comparison is exact, with no tolerance, so any dependence on addresses, leftover state
    // or unordered iteration that reaches a pose shows up here.
    const std::vector<BodyPose> first = RunMergeBoard(200), second = RunMergeBoard(200);
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].position, second[i].position) << "box " << i;
        EXPECT_EQ(first[i].rotation, second[i].rotation) << "box " << i;
    }
}

TEST(BallStreamScene, BallsNeverEnterABoxNorLeaveTheArena) {
    PhysicsWorld world;
    const BallStreamLayout layout = MakeBallStreamLayout(60);
    BuildBallStream(world, layout);
    std::vector<Ball> balls = StartBalls(layout);
    // Limits the casts to the layout's layer, while the overlap check below names no layer.
    const uint32_t mask = LayerBit(layout.layer);
    int bounces = 0;
    for (int frame = 0; frame < 240; ++frame) {
        bounces += AdvanceBalls(
            balls, layout, [&](Vec3 origin, Vec3 direction, float reach) -> std::optional<BallHit> {
                const auto hit =
                    world.SphereCast(origin, layout.ballRadius, direction, reach, mask);
                if (!hit) return std::nullopt;
                return BallHit{hit->distance, hit->normal};
            });
        for (const Ball& ball : balls) {
            // The radius is shrunk by 0.001 so that a ball merely touching a surface does not
            // count as inside it.
            ASSERT_TRUE(world.OverlapSphere(ball.position, layout.ballRadius - 1e-3f).empty())
                << "frame " << frame;
            ASSERT_LT(std::fabs(ball.position.x), 10.0f);
            ASSERT_LT(std::fabs(ball.position.z), 10.0f);
            // Exact equality holds only if no bounce ever adds a vertical part to a ball's motion.
            ASSERT_EQ(ball.position.y, 0.5f);
        }
    }
    // Guards against a run in which balls hardly meet anything and the checks above prove little.
    EXPECT_GT(bounces, 200);
}

TEST(BallStreamScene, CastsAgreeWithTheGenericSweep) {
    PhysicsWorld world;
    const BallStreamLayout layout = MakeBallStreamLayout(40);
    BuildBallStream(world, layout);
    std::vector<Ball> balls = StartBalls(layout);
    int compared = 0, grazes = 0;
    for (int frame = 0; frame < 60; ++frame) {
        AdvanceBalls(
            balls, layout, [&](Vec3 origin, Vec3 direction, float) -> std::optional<BallHit> {
                // Looks far ahead so that both casts have something to meet.
                const auto ours = world.SphereCast(origin, layout.ballRadius, direction, 30.0f);
                const auto generic = physics_testing::GenericSphereSweep(
                    world, origin, layout.ballRadius, direction, 30.0f);
                // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be
                // used in a lambda that returns one; the next line handles the miss.
                EXPECT_TRUE(ours.has_value()) << "the arena is closed";
                if (!ours) return std::nullopt;
                // A ball resting on the surface it moves into reads 0 here; the generic sweep
                // creeps up to the last 0.001 instead.
                if (ours->distance > layout.backOff * 2) {
                    ++compared;
                    // Agreement means the same body, distances within 0.01 and normals within
                    // about 8 degrees.
                    const bool same = generic && ours->userId == generic->userId &&
                                      std::fabs(ours->distance - generic->distance) < 0.01f &&
                                      glm::dot(ours->normal, generic->normal) > 0.99f;
                    if (!same) {
                        // The generic sweep may miss a box the ball only grazes.
                        ++grazes;
                        // A disagreement is accepted only when the ball travels within about 6
                        // degrees of the surface plane.
                        EXPECT_LT(-glm::dot(direction, ours->normal), 0.1f)
                            << "body " << ours->userId;
                    }
                }
                return BallHit{ours->distance, ours->normal};
            });
    }
    EXPECT_GT(compared, 1500);
    // Fewer than one comparison in a hundred may disagree: 1501 comparisons allow 15.
    EXPECT_LT(grazes * 100, compared);
}

}  // namespace
}  // namespace engine::physics_test
