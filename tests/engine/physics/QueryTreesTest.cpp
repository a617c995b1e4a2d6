#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/PhysicsWorld.h"

using namespace engine;

namespace {

// Casts must see every change made to a body since the last query: moves, layer
// changes, switching it off and on, and the solver moving it.
struct QueryTrees : ::testing::Test {
    PhysicsWorld world{PhysicsWorldDef{.gravity = {0, 0, 0}}};
    BodyHandle Box(Vec3 at, int layer, BodyKind kind = BodyKind::Static) {
        return world.CreateBody({.kind = kind,
                                 .layer = static_cast<uint8_t>(layer),
                                 .position = at,
                                 .userId = static_cast<uint64_t>(100 + layer),
                                 .shapes = {BoxShape{.halfExtents = {1, 1, 1}}}});
    }
    std::optional<CastHit> Cast(uint32_t mask) {
        return world.SphereCast({0, 0, 0}, 0.3f, {0, 0, 1}, 50, mask);
    }
};

TEST_F(QueryTrees, KinematicMoveIsSeenByTheNextCast) {
    const BodyHandle box = Box({0, 0, 10}, 3, BodyKind::Kinematic);
    ASSERT_TRUE(Cast(LayerBit(3)));
    EXPECT_NEAR(Cast(LayerBit(3))->distance, 8.7f, 1e-3f);
    world.MovePosition(box, {0, 0, 20});
    ASSERT_TRUE(Cast(LayerBit(3)));
    EXPECT_NEAR(Cast(LayerBit(3))->distance, 18.7f, 1e-3f);
    world.MovePosition(box, {5, 0, 20});
    EXPECT_FALSE(Cast(LayerBit(3)));
}

TEST_F(QueryTrees, LayerChangeMovesTheBodyBetweenMasks) {
    const BodyHandle box = Box({0, 0, 10}, 3);
    EXPECT_TRUE(Cast(LayerBit(3)));
    world.SetLayer(box, 7);
    EXPECT_FALSE(Cast(LayerBit(3)));
    ASSERT_TRUE(Cast(LayerBit(7)));
    EXPECT_EQ(Cast(LayerBit(7))->body, box);
}

TEST_F(QueryTrees, DisabledAndDestroyedBodiesAreNotHit) {
    const BodyHandle near = Box({0, 0, 5}, 3);
    Box({0, 0, 10}, 3);
    world.SetEnabled(near, false);
    ASSERT_TRUE(Cast(LayerBit(3)));
    EXPECT_NEAR(Cast(LayerBit(3))->distance, 8.7f, 1e-3f);
    world.SetEnabled(near, true);
    EXPECT_NEAR(Cast(LayerBit(3))->distance, 3.7f, 1e-3f);
    world.DestroyBody(near);
    EXPECT_NEAR(Cast(LayerBit(3))->distance, 8.7f, 1e-3f);
}

TEST_F(QueryTrees, BodyMovedByTheSolverIsFoundWhereItIsNow) {
    const BodyHandle box = Box({0, 0, 10}, 4, BodyKind::Dynamic);
    world.SetVelocity(box, {0, 0, 10});
    for (int i = 0; i < 50; ++i) world.Step(0.02f);  // one second: about 10 units on
    const auto hit = Cast(LayerBit(4));
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, world.GetPosition(box).z - 1.3f, 1e-3f);
    EXPECT_GT(hit->distance, 15.0f);
}

TEST_F(QueryTrees, MaskOfSeveralLayersFindsTheNearestAcrossThem) {
    Box({0, 0, 12}, 2);
    Box({0, 0, 6}, 9);
    const auto hit = Cast(LayerBit(2) | LayerBit(9));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->userId, 109u);
    EXPECT_EQ(Cast(LayerBit(2))->userId, 102u);
}

// Enough changes at once make a layer's tree be rebuilt: every body must still be found where
// it is now, and bodies removed or moved away must be gone from where they were.
TEST_F(QueryTrees, ManyChangesAtOnceKeepEveryBodyWhereItIs) {
    auto cast = [&] { return world.SphereCast({0, 0, 0}, 0.3f, {0, 0, 1}, 200, LayerBit(3)); };
    std::vector<BodyHandle> row;
    for (int i = 0; i < 40; ++i) row.push_back(Box({0, 0, 5.0f + 3.0f * float(i)}, 3));
    ASSERT_TRUE(cast());
    EXPECT_EQ(cast()->body, row[0]);
    for (int i = 0; i < 30; ++i) world.DestroyBody(row[size_t(i)]);
    ASSERT_TRUE(cast());
    EXPECT_EQ(cast()->body, row[30]);
    EXPECT_NEAR(cast()->distance, 93.7f, 1e-3f);
    // All but the last step out of the way; new ones come in behind the last.
    for (int i = 30; i < 39; ++i)
        world.SetPosition(row[size_t(i)], {10, 0, 5.0f + 3.0f * float(i)});
    for (int i = 0; i < 8; ++i) Box({0, 0, 130.0f + 3.0f * float(i)}, 3);
    ASSERT_TRUE(cast());
    EXPECT_EQ(cast()->body, row[39]);
    EXPECT_EQ(world.OverlapSphere({10, 0, 95}, 0.5f, LayerBit(3)).size(), 1u);
    EXPECT_TRUE(world.OverlapSphere({0, 0, 95}, 0.5f, LayerBit(3)).empty());
    EXPECT_EQ(world.OverlapSphere({0, 0, 133}, 0.5f, LayerBit(3)).size(), 1u);
}
}  // namespace
