#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/testing/SolverWork.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace engine::physics_test {
namespace {

using physics_testing::CountSolverWork;

// Kinematic bodies that meet no dynamic one stay out of the solver: no broad-phase pairs, no
// manifolds to solve, yet their touches are reported once per approach and casts find them.
struct CastPairCase {
    std::string name;
    BodyKind otherKind;
    Shape otherShape;
};

class CastPairs : public PhysicsFixture, public ::testing::WithParamInterface<CastPairCase> {
protected:
    static constexpr uint64_t kMover = 1, kOther = 2;

    void SetUp() override {
        world.SetGravity({0, 0, 0});
        mover = world.CreateBody({.kind = BodyKind::Kinematic,
                                  .layer = 3,
                                  .position = {-3, 0, 0},
                                  .contactOffset = 0.01f,
                                  .userId = kMover,
                                  .shapes = {SphereShape{.radius = 0.25f}}});
        other = world.CreateBody({.kind = GetParam().otherKind,
                                  .layer = 4,
                                  .position = {0, 0, 0},
                                  .userId = kOther,
                                  .shapes = {GetParam().otherShape}});
    }

    // Steps while moving the mover to `x` over `steps` steps; counts begins and ends.
    void MoveTo(float x, int steps) {
        const float from = world.GetPosition(mover).x;
        for (int i = 1; i <= steps; ++i) {
            world.MovePosition(mover, {from + (x - from) * float(i) / float(steps), 0, 0});
            world.Step(kStep);
            begun += int(world.NewContacts().size());
            ended += int(world.EndedContacts().size());
            for (const ContactEvent& e : world.NewContacts()) {
                EXPECT_EQ(e.kind, ContactKind::Collision);
                EXPECT_EQ(e.userA + e.userB, kMover + kOther);
            }
            const auto work = CountSolverWork(world);
            EXPECT_EQ(work.pairs, 0) << "step " << i;
            EXPECT_EQ(work.manifolds, 0) << "step " << i;
        }
    }

    BodyHandle mover, other;
    int begun = 0, ended = 0;
};

TEST_P(CastPairs, TouchesAreReportedWithoutSolverWork) {
    // Only the static body has a place in the solver.
    EXPECT_EQ(CountSolverWork(world).bodies, GetParam().otherKind == BodyKind::Static ? 1 : 0);
    MoveTo(-0.85f, 40);  // the mover's surface comes to rest 0.1 short of the other's
    EXPECT_EQ(begun, 0);
    MoveTo(-0.6f, 20);  // overlapping now, and held there
    MoveTo(-0.6f, 20);
    EXPECT_EQ(begun, 1);
    EXPECT_EQ(ended, 0);
    MoveTo(-3.0f, 20);
    EXPECT_EQ(ended, 1);
    MoveTo(-0.6f, 20);  // a second approach is a second contact
    EXPECT_EQ(begun, 2);

    // Casts and overlaps see both bodies all along.
    const auto ray = world.Raycast({-6, 0, 0}, {1, 0, 0}, 20.0f);
    ASSERT_TRUE(ray.has_value());
    EXPECT_EQ(ray->userId, kMover);
    const auto cast = world.SphereCast({0, 5, 0}, 0.1f, {0, -1, 0}, 20.0f, LayerBit(4));
    ASSERT_TRUE(cast.has_value());
    EXPECT_EQ(cast->userId, kOther);
    std::vector<uint64_t> reached = world.OverlapSphere({-0.45f, 0, 0}, 0.3f);
    EXPECT_EQ(reached.size(), 2u);
}

TEST_P(CastPairs, SwitchedOffLayersNeverTouch) {
    world.SetLayerCollision(3, 4, false);
    MoveTo(-0.6f, 40);
    EXPECT_EQ(begun, 0);
    world.SetLayerCollision(3, 4, true);
    MoveTo(-0.6f, 2);
    EXPECT_EQ(begun, 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CastPairs,
                         ::testing::Values(CastPairCase{"KinematicBox", BodyKind::Kinematic,
                                                        BoxShape{.halfExtents = Vec3(0.5f)}},
                                           CastPairCase{
                                               "KinematicCylinder", BodyKind::Kinematic,
                                               CylinderShape{.radius = 0.5f, .height = 1.0f}},
                                           CastPairCase{"StaticBox", BodyKind::Static,
                                                        BoxShape{.halfExtents = Vec3(0.5f)}}),
                         CaseName<CastPairCase>);

// A dynamic body on a layer it meets brings the kinematic body into the solver to push it;
// its touch with a long kinematic rail goes on across both switches without a second begin.
TEST_F(PhysicsFixture, KinematicJoinsTheSolverWhileADynamicBodyMeetsIt) {
    world.SetGravity({0, 0, 0});
    const BodyHandle pusher = world.CreateBody({.kind = BodyKind::Kinematic,
                                                .layer = 3,
                                                .position = {0, 0, 0},
                                                .userId = 1,
                                                .shapes = {BoxShape{.halfExtents = Vec3(0.5f)}}});
    world.CreateBody({.kind = BodyKind::Kinematic,
                      .layer = 4,
                      .position = {0.9f, 0, 0},
                      .userId = 2,
                      .shapes = {BoxShape{.halfExtents = {0.5f, 0.5f, 5.0f}}}});
    int begun = 0;
    auto step = [&] {
        world.Step(kStep);
        begun += int(world.NewContacts().size());
    };
    step();
    EXPECT_EQ(begun, 1);
    EXPECT_EQ(CountSolverWork(world).bodies, 0);

    const BodyHandle box = Box({0, 0, 2}, 3, BodyKind::Dynamic);
    world.SetLayer(box, 5);
    world.SetLayerCollision(4, 5, false);  // the dynamic box meets the pusher's layer only
    step();
    EXPECT_EQ(CountSolverWork(world).bodies, 2);  // the box and the pusher
    for (int i = 1; i <= 25; ++i) {
        world.MovePosition(pusher, {0, 0, 0.08f * float(i)});
        step();
    }
    EXPECT_GT(world.GetPosition(box).z, 2.5f) << "pushed";
    EXPECT_EQ(begun, 2) << "the pusher met the box, once";
    const int before = begun;

    world.MovePosition(pusher, {0, 0, 0});
    world.DestroyBody(box);
    step();
    step();
    EXPECT_EQ(CountSolverWork(world).bodies, 0);
    EXPECT_EQ(begun, before) << "the kinematic pair went on touching";
    EXPECT_EQ(CountSolverWork(world).pairs, 0);
}

}  // namespace
}  // namespace engine::physics_test
