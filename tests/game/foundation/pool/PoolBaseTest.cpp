/*
 * Drives the component pool against a real World. A template adds a Ball or Spark to each clone,
 * Spawn hands objects out, and deactivating an object's owner gives it back without a call to the
 * pool. Together the cases fix what counts as free: an object not active in the hierarchy,
 * searched for in creation order, with a new clone made when none is free and expansion is on.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/foundation/pool/PoolBase.h"

using namespace engine;

namespace {

// Counts activations, so a test can tell a clone that was switched on while the pool was built
// from one switched on by Spawn.
struct Ball : Component {
    int enables = 0;

protected:
    void OnBecameActive() override { ++enables; }
};

struct Spark : Component {};

struct PoolFixture : ::testing::Test {
    World world;
    // Must stay below world: members are initialised in declaration order, and this one is created
    // in it.
    SceneObject& owner = world.CreateObject("owner");
    Template ball{"ball", [](SceneObject& root) { root.AddComponent<Ball>(); }};

    // Clones are made during this call, so a test that moves or deactivates owner does it first.
    PoolBase<Ball> MakePool(int count) { return PoolBase<Ball>(ball, count, owner.GetTransform()); }
};

struct CountCase {
    const char* name;
    int count;
    // Expected number of clones. It differs from count only for negative input: -5 makes 0.
    size_t made;
};

// GoogleTest finds this overload by argument type and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const CountCase& c, std::ostream* os) {
    *os << c.name;
}

// clang-format off
const CountCase kCountCases[] = {
    // name                 count  made
    {"negative is none",    -5,    0},
    {"zero is none",         0,    0},
    {"three up front",       3,    3},
};
// clang-format on

class PoolCounts : public PoolFixture, public ::testing::WithParamInterface<CountCase> {};

TEST_P(PoolCounts, BuildsInactiveClonesUnderTheContainer) {
    const auto& c = GetParam();
    PoolBase<Ball> pool(ball, c.count, owner.GetTransform());
    const auto items = pool.Items();
    ASSERT_EQ(items.size(), c.made) << c.name;
    for (Ball* item : items) {
        EXPECT_FALSE(item->Owner().ActiveSelf());
        EXPECT_EQ(item->GetTransform().Parent(), &owner.GetTransform());
        EXPECT_EQ(item->enables, 0) << "a clone must not be enabled while the pool is built";
    }
    EXPECT_TRUE(pool.SpawnedList().empty());
    EXPECT_TRUE(pool.AutoExpand());
}

INSTANTIATE_TEST_SUITE_P(Cases, PoolCounts, ::testing::ValuesIn(kCountCases));

TEST_F(PoolFixture, EmptyPoolMakesItsFirstObjectOnRequest) {
    PoolBase<Ball> pool = MakePool(0);
    Ball* first = pool.Spawn(true);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->Owner().ActiveInHierarchy());
    // Exactly one activation, so the new clone was not switched on during creation and then again
    // by Spawn.
    EXPECT_EQ(first->enables, 1);
    EXPECT_EQ(pool.Items(), std::vector<Ball*>{first});
}

TEST_F(PoolFixture, OldestFreeObjectIsReusedFirst) {
    PoolBase<Ball> pool = MakePool(2);
    Ball* a = pool.Spawn(true);
    Ball* b = pool.Spawn(true);
    EXPECT_NE(a, b);
    EXPECT_EQ(pool.Items(), (std::vector<Ball*>{a, b})) << "no new object while one is free";

    // Freed in the reverse order, b before a. Getting a back first shows that the search follows
    // creation order, not the order of release.
    b->Owner().SetActive(false);
    a->Owner().SetActive(false);
    EXPECT_EQ(pool.Spawn(true), a);
    EXPECT_EQ(pool.Spawn(true), b);
    Ball* c = pool.Spawn(true);
    EXPECT_NE(c, nullptr);
    EXPECT_EQ(pool.Items().size(), 3u) << "grows when every object is in use";
}

TEST_F(PoolFixture, SpawnedListFollowsCreationOrderAndIsRebuiltEachCall) {
    PoolBase<Ball> pool = MakePool(3);
    Ball* a = pool.Spawn(true);
    Ball* b = pool.Spawn(true);
    Ball* c = pool.Spawn(true);
    a->Owner().SetActive(false);
    const std::vector<Component*> before = pool.SpawnedList();
    EXPECT_EQ(before, (std::vector<Component*>{b, c}));

    // The reused object returns to its creation slot at the front of the list; it is not appended
    // after b and c.
    EXPECT_EQ(pool.Spawn(true), a);
    EXPECT_EQ(pool.SpawnedList(), (std::vector<Component*>{a, b, c}));
    EXPECT_EQ(before.size(), 2u) << "an earlier list is a copy, not a live view";
}

TEST_F(PoolFixture, DespawnAllFreesEverythingAndKeepsThePool) {
    PoolBase<Ball> pool = MakePool(1);
    pool.Spawn(true);
    // The one prebuilt object is taken, so this call grows the pool to 2. DespawnAll has to reach
    // the added object as well.
    pool.Spawn(true);
    pool.DespawnAll();
    EXPECT_TRUE(pool.SpawnedList().empty());
    EXPECT_EQ(pool.Pool().size(), 2u);
    for (Ball* item : pool.Items()) EXPECT_FALSE(item->Owner().ActiveSelf());
}

TEST_F(PoolFixture, WithoutAutoExpandAFullPoolGivesNothing) {
    PoolBase<Ball> pool = MakePool(1);
    pool.SetAutoExpand(false);
    // Uses up the only object, so both Spawn overloads below meet a full pool.
    ASSERT_NE(pool.Spawn(true), nullptr);
    EXPECT_EQ(pool.Spawn(true), nullptr);
    EXPECT_EQ(pool.Spawn(Vec3(1, 2, 3), true), nullptr);
    EXPECT_EQ(pool.Items().size(), 1u);
}

TEST_F(PoolFixture, SpawnPlacesInWorldSpaceOrKeepsThePosition) {
    owner.GetTransform().SetPosition({10, 0, 0});
    PoolBase<Ball> pool = MakePool(2);

    // The container sits at x = 10, so a local placement would end at x = 11. Reading back 1 shows
    // that the position is in world space.
    Ball* placed = pool.Spawn(Vec3(1, 2, 3), true);
    const Vec3 p = placed->GetTransform().Position();
    EXPECT_FLOAT_EQ(p.x, 1);
    EXPECT_FLOAT_EQ(p.y, 2);
    EXPECT_FLOAT_EQ(p.z, 3);

    Ball* kept = pool.Spawn(true);
    EXPECT_FLOAT_EQ(kept->GetTransform().Position().x, 10)
        << "a new clone keeps its cloned position";

    // The other object is still active, which makes this the only free one and the one the next
    // Spawn returns.
    placed->Owner().SetActive(false);
    EXPECT_FLOAT_EQ(pool.Spawn(true)->GetTransform().Position().x, 1)
        << "a reused one keeps its last position";
}

TEST_F(PoolFixture, SpawnInactiveLeavesTheObjectFree) {
    PoolBase<Ball> pool = MakePool(1);
    // Still inactive after the call, so the next Spawn finds the same object free.
    Ball* a = pool.Spawn(false);
    EXPECT_FALSE(a->Owner().ActiveSelf());
    EXPECT_EQ(pool.Spawn(true), a);
}

TEST_F(PoolFixture, UnderAnInactiveContainerTheFirstObjectIsHandedOutAgain) {
    owner.SetActive(false);
    PoolBase<Ball> pool = MakePool(2);
    Ball* a = pool.Spawn(true);
    // Active by itself but not in the hierarchy, because its parent is off. The pool goes by the
    // hierarchy, so it neither lists this object as spawned nor moves on to the second.
    EXPECT_TRUE(a->Owner().ActiveSelf());
    EXPECT_EQ(pool.Spawn(true), a);
    EXPECT_EQ(pool.Spawn(true), a);
    EXPECT_TRUE(pool.SpawnedList().empty());
}

TEST_F(PoolFixture, PoolWithoutContainerMakesRootClones) {
    PoolBase<Ball> pool(world, ball, 1);
    EXPECT_EQ(pool.Container(), nullptr);
    Ball* a = pool.Spawn(true);
    EXPECT_EQ(a->GetTransform().Parent(), nullptr);
}

TEST_F(PoolFixture, TemplateWithoutThePooledComponentGivesNothingOnce) {
    LogCapture log;
    // A null builder gives a clone without components. Three objects are asked for and Spawn tries
    // again, yet the error is logged once.
    Template bare{"bare", nullptr};
    PoolBase<Ball> pool(bare, 3, owner.GetTransform());
    EXPECT_EQ(pool.Spawn(true), nullptr);
    EXPECT_TRUE(pool.Items().empty());
    EXPECT_EQ(log.Count("has no component", LogLevel::Error), 1);
    world.Tick(0.02f);
    EXPECT_TRUE(owner.GetTransform().Children().empty()) << "the useless clone is not left behind";
}

TEST_F(PoolFixture, ClonesDestroyedElsewhereDropOut) {
    PoolBase<Ball> pool = MakePool(2);
    Ball* a = pool.Spawn(true);
    // The pool is not told about this. Its later answers must leave the dead object out: 2 items
    // become 1, and that one is still inactive.
    world.Destroy(a->Owner());
    world.Tick(0.02f);
    EXPECT_EQ(pool.Items().size(), 1u);
    EXPECT_TRUE(pool.SpawnedList().empty());
    EXPECT_NE(pool.Spawn(true), nullptr);
}

TEST_F(PoolFixture, DifferentlyTypedPoolsClearTogetherThroughTheInterface) {
    Template spark{"spark", [](SceneObject& root) { root.AddComponent<Spark>(); }};
    PoolBase<Ball> balls = MakePool(1);
    PoolBase<Spark> sparks(spark, 1, owner.GetTransform());
    balls.Spawn(true);
    sparks.Spawn(true);
    // The second spark exceeds the prebuilt one, so the total below is 1 ball plus 2 sparks, 3 in
    // all.
    sparks.Spawn(true);

    IPool* pools[] = {&balls, &sparks};
    size_t spawned = 0;
    for (IPool* p : pools) spawned += p->SpawnedList().size();
    EXPECT_EQ(spawned, 3u);
    for (IPool* p : pools) p->DespawnAll();
    for (IPool* p : pools) EXPECT_TRUE(p->SpawnedList().empty());
}

}  // namespace
