/*
 * Checks what raycasts, sphere casts and sphere overlaps report against a small row of static
 * boxes. The shared fixture rebuilds the row for each test; two tables vary layer mask, trigger
 * handling and reach, and the remaining tests add or move bodies of their own. No test here steps
 * the world, so the queries must reflect creations and moves straight away.
 */
#include <gtest/gtest.h>

#include <vector>

#include "PhysicsFixture.h"

namespace engine::physics_test {
namespace {

constexpr uint64_t kNear = 1, kTrigger = 2, kFar = 3;

// Along +x from the origin: a solid box on layer 1, a trigger box on layer 2, a solid box
// on layer 3, each a unit cube.
class Queries : public PhysicsFixture {
protected:
    // Creation order matters: the overlap tables expect results in slot order, which here is near,
    // trigger, far.
    void SetUp() override {
        world.SetGravity(Vec3(0.0f));
        // A unit cube centred at x = 3 spans 2.5 to 3.5, so a ray from the origin meets it at 2.5;
        // the other two are met at 5.5 and 8.5.
        nearBox = Add(kNear, 1, {3, 0, 0}, false);
        trigger = Add(kTrigger, 2, {6, 0, 0}, true);
        farBox = Add(kFar, 3, {9, 0, 0}, false);
    }

    BodyHandle Add(uint64_t id, int layer, Vec3 at, bool isTrigger) {
        return world.CreateBody({.kind = BodyKind::Static,
                                 .isTrigger = isTrigger,
                                 .layer = uint8_t(layer),
                                 .position = at,
                                 .userId = id,
                                 .shapes = {BoxShape{}}});
    }

    BodyHandle nearBox, trigger, farBox;
};

struct CastCase {
    const char* name;
    bool sphere;
    uint32_t mask;
    QueryTriggers triggers;
    // The near face is 2.5 away, so 2.4 must miss; INFINITY must work as a limit too.
    float maxDistance;
    uint64_t hitId;  // 0: nothing
    float distance;
};

class CastMasks : public Queries, public ::testing::WithParamInterface<CastCase> {};

TEST_P(CastMasks, HitTheFirstAllowedBody) {
    const CastCase& c = GetParam();
    const Vec3 origin(0.0f), direction(1, 0, 0);
    // The sphere's radius is 0.25, so it stops that much earlier than the ray: 2.25 instead of 2.5
    // at the near box.
    const auto hit =
        c.sphere ? world.SphereCast(origin, 0.25f, direction, c.maxDistance, c.mask, c.triggers)
                 : world.Raycast(origin, direction, c.maxDistance, c.mask, c.triggers);
    // A miss ends the case here, so the distance column of such rows is never read.
    if (c.hitId == 0) {
        EXPECT_FALSE(hit.has_value());
        return;
    }
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->userId, c.hitId);
    EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
    // Each cast runs along +x and meets a face square on, so the normal points straight back.
    EXPECT_TRUE(Near(hit->normal, {-1, 0, 0}, 1e-5f));
    // The id copied into the hit must match the one looked up through the body handle.
    EXPECT_EQ(world.UserId(hit->body), c.hitId);
}

// sphere | layer mask | triggers | max distance | hit id, distance
const CastCase kCastCases[] = {
    {"RayAll", false, kAllLayers, QueryTriggers::Hit, 100, kNear, 2.5f},
    {"RayPastMaskedBox", false, ~LayerBit(1), QueryTriggers::Hit, 100, kTrigger, 5.5f},
    {"RayIgnoringTriggers", false, ~LayerBit(1), QueryTriggers::Ignore, 100, kFar, 8.5f},
    {"RayOneLayer", false, LayerBit(3), QueryTriggers::Hit, 100, kFar, 8.5f},
    {"RayEmptyLayer", false, LayerBit(4), QueryTriggers::Hit, 100, 0, 0},
    {"RayTooShort", false, kAllLayers, QueryTriggers::Hit, 2.4f, 0, 0},
    {"RayUnlimited", false, LayerBit(3), QueryTriggers::Hit, INFINITY, kFar, 8.5f},
    {"SphereAll", true, kAllLayers, QueryTriggers::Ignore, 100, kNear, 2.25f},
    {"SphereSkipsTriggersByDefault", true, ~LayerBit(1), QueryTriggers::Ignore, 100, kFar, 8.25f},
    {"SphereMeetingTriggers", true, ~LayerBit(1), QueryTriggers::Hit, 100, kTrigger, 5.25f},
    {"SphereTooShort", true, kAllLayers, QueryTriggers::Ignore, 2.2f, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Masks, CastMasks, ::testing::ValuesIn(kCastCases), CaseName<CastCase>);

TEST_F(Queries, RayStartingInsideAShapeIgnoresIt) {
    // Starts within the near box, whose far side at x = 3.5 must not count as a hit. No trigger
    // argument is passed, so meeting the trigger also shows that raycasts include triggers by
    // default.
    const auto hit = world.Raycast({3.0f, 0.2f, 0.0f}, {1, 0, 0}, 100.0f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->userId, kTrigger);
    EXPECT_TRUE(Near(hit->point, {5.5f, 0.2f, 0.0f}, 1e-5f));
}

TEST_F(Queries, RayMeetsMeshesFromEitherSide) {
    world.CreateBody({.kind = BodyKind::Static,
                      .position = {0, -2, 0},
                      .userId = 9,
                      .shapes = {MeshShape{.vertices = {{-1, 0, -1}, {1, 0, -1}, {0, 0, 1}},
                                           .indices = {0, 1, 2}}}});
    // The triangle lies at y = -2, so the ray down travels 2 and the ray up from -5 travels 3.
    // Each normal must face its own ray, whatever the winding of the triangle.
    const auto down = world.Raycast({0, 0, 0}, {0, -1, 0}, 10.0f);
    const auto up = world.Raycast({0, -5, 0}, {0, 1, 0}, 10.0f);
    ASSERT_TRUE(down && up);
    EXPECT_NEAR(down->distance, 2.0f, 1e-5f);
    EXPECT_TRUE(Near(down->normal, {0, 1, 0}, 1e-5f));
    EXPECT_NEAR(up->distance, 3.0f, 1e-5f);
    EXPECT_TRUE(Near(up->normal, {0, -1, 0}, 1e-5f));
}

struct OverlapCase {
    const char* name;
    Vec3 center;
    float radius;
    uint32_t mask;
    QueryTriggers triggers;
    std::vector<uint64_t> ids;
};

class OverlapMasks : public Queries, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(OverlapMasks, ListsTheBodiesReached) {
    const OverlapCase& c = GetParam();
    // Comparing whole vectors checks the order of the ids as well as their presence.
    EXPECT_EQ(world.OverlapSphere(c.center, c.radius, c.mask, c.triggers), c.ids);
    // Starts with a bogus handle to prove that the overload replaces the vector's contents rather
    // than appending; a leftover entry would break the size check.
    std::vector<BodyHandle> handles{BodyHandle{99, 99}};
    world.OverlapSphere(c.center, c.radius, handles, c.mask, c.triggers);
    ASSERT_EQ(handles.size(), c.ids.size());
    for (size_t i = 0; i < handles.size(); ++i) EXPECT_EQ(world.UserId(handles[i]), c.ids[i]);
}

// centre, radius | layer mask | triggers | ids in slot order
const OverlapCase kOverlapCases[] = {
    {"Between", {4.5f, 0, 0}, 1.01f, kAllLayers, QueryTriggers::Hit, {kNear, kTrigger}},
    {"JustShort", {4.5f, 0, 0}, 0.99f, kAllLayers, QueryTriggers::Hit, {}},
    {"IgnoringTriggers", {4.5f, 0, 0}, 1.01f, kAllLayers, QueryTriggers::Ignore, {kNear}},
    {"Masked", {4.5f, 0, 0}, 1.01f, LayerBit(2), QueryTriggers::Hit, {kTrigger}},
    {"PastACorner", {4.0f, 1.0f, 1.0f}, 0.87f, kAllLayers, QueryTriggers::Hit, {kNear}},
    {"Wide", {6, 0, 0}, 10, kAllLayers, QueryTriggers::Hit, {kNear, kTrigger, kFar}},
    {"Inside", {9, 0, 0}, 0.01f, kAllLayers, QueryTriggers::Hit, {kFar}},
};

// From x = 4.5 the facing sides at 3.5 and 5.5 are both 1 away, so radius 1.01 reaches both boxes
// and 0.99 neither. For the corner case, (4, 1, 1) is sqrt(0.75), about 0.866, from the near box's
// corner (3.5, 0.5, 0.5), just inside 0.87.
INSTANTIATE_TEST_SUITE_P(Masks, OverlapMasks, ::testing::ValuesIn(kOverlapCases),
                         CaseName<OverlapCase>);

TEST_F(Queries, CompoundBodyIsListedOncePerBodyOrOncePerShape) {
    // The sphere is listed first but sits 3 away, out of the overlap's reach, so the shapes found
    // must carry indices 1 and 2 rather than their place in the result. The boxes leave a gap from
    // x = -0.1 to 0.1, and the query centre lies in it, touching neither.
    const BodyHandle pair = world.CreateBody(
        {.kind = BodyKind::Static,
         .position = {0, 5, 0},
         .userId = 8,
         .shapes = {SphereShape{.center = {0, 0, 3}}, BoxShape{.center = {-0.6f, 0, 0}},
                    BoxShape{.center = {0.6f, 0, 0}}}});
    EXPECT_EQ(world.OverlapSphere({0, 5, 0}, 1.0f), std::vector<uint64_t>{8});
    std::vector<ShapeOverlap> shapes;
    world.OverlapSphere({0, 5, 0}, 1.0f, shapes);
    ASSERT_EQ(shapes.size(), 2u) << "a body reached through two shapes is listed twice";
    EXPECT_EQ(shapes[0].body, pair);
    EXPECT_EQ(shapes[0].shape, 1);
    EXPECT_EQ(shapes[1].shape, 2);
    EXPECT_EQ(world.Raycast({0.6f, 9, 0}, {0, -1, 0}, 10.0f)->shape, 2)
        << "casts name the shape they hit";
    // Coming from +z the cast meets the sphere before the boxes, so index 0 is a real answer here.
    EXPECT_EQ(world.SphereCast({0, 5, 6}, 0.2f, {0, 0, -1}, 10.0f)->shape, 0);
}

TEST_F(Queries, MovedBodiesAreFoundWhereTheyAre) {
    // Both the new place and the old one are checked: the ray along +x must now pass through to
    // the trigger.
    world.SetPosition(nearBox, {0, 0, 3});
    EXPECT_EQ(world.Raycast({0, 0, 0}, {0, 0, 1}, 10.0f)->userId, kNear);
    EXPECT_EQ(world.Raycast({0, 0, 0}, {1, 0, 0}, 100.0f)->userId, kTrigger);
    const BodyHandle mover =
        world.CreateBody({.kind = BodyKind::Kinematic, .userId = 4, .shapes = {BoxShape{}}});
    // The ray follows with no step in between, so a kinematic move must be visible to queries at
    // once.
    world.MovePosition(mover, {0, 3, 0});
    EXPECT_EQ(world.Raycast({0, 0, 0}, {0, 1, 0}, 10.0f)->userId, 4u);
}

}  // namespace
}  // namespace engine::physics_test
