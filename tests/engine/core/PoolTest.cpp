/*
 * Checks how ScenePool hands out clones of a Template, takes them back and reuses them. Object
 * addresses tell a reused clone from a new one, and the Recorder that the template adds shows
 * which hooks a clone has received.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/core/ScenePool.h"

using namespace engine;

namespace {

struct PoolFixture : ::testing::Test {
    Journal journal;  // outlives the world, whose teardown still writes to it
    World world;
    // Members are destroyed in reverse order, so the pool goes before the world it refers to.
    ScenePool pool{world};
    Template block{"block",
                   [this](SceneObject& root) { root.AddComponent<Recorder>(journal, "b"); }};
};

TEST_F(PoolFixture, TakeReturnAndReuseOldestFreeFirst) {
    SceneObject& a = pool.Take(block, {1, 0, 0}, QuatIdentity());
    SceneObject& b = pool.Take(block, {2, 0, 0}, QuatIdentity());
    EXPECT_TRUE(a.ActiveSelf());
    EXPECT_EQ(a.GetTransform().Position().x, 1.0f);
    EXPECT_EQ(pool.HandedOut(block), (std::vector<SceneObject*>{&a, &b}));
    // b goes back first and has then been free the longest, so the next Take must pick it.
    EXPECT_TRUE(pool.Return(b));
    EXPECT_TRUE(pool.Return(a));
    EXPECT_FALSE(b.ActiveSelf());
    EXPECT_EQ(&pool.Take(block, {}, QuatIdentity()), &b);
    EXPECT_EQ(&pool.Take(block, {}, QuatIdentity()), &a);
}

TEST_F(PoolFixture, DeactivatedCloneStaysHandedOutAndSecondReturnIsNoOp) {
    SceneObject& a = pool.Take(block, {}, QuatIdentity());
    a.SetActive(false);
    EXPECT_TRUE(pool.IsHandedOut(a));
    SceneObject& b = pool.Take(block, {}, QuatIdentity());
    // Being inactive does not make a clone free: only Return does.
    EXPECT_NE(&a, &b);
    EXPECT_TRUE(pool.Return(a));
    EXPECT_FALSE(pool.Return(a));
    EXPECT_EQ(pool.FreeCount(block), 1u);
}

TEST_F(PoolFixture, ClonesAreCreatedInactiveSoTheyEnableOnce) {
    pool.Take(block, {}, QuatIdentity());
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"b:Create", "b:Enable"}));
}

TEST_F(PoolFixture, DestroyedClonesDropOut) {
    SceneObject& a = pool.Take(block, {}, QuatIdentity());
    world.Destroy(a);
    // Destruction is completed by this Tick, after which the pool must no longer list the clone.
    world.Tick(0.016f);
    EXPECT_TRUE(pool.HandedOut(block).empty());
    SceneObject& b = pool.Take(block, {}, QuatIdentity());
    EXPECT_TRUE(pool.IsHandedOut(b));
}

}  // namespace
