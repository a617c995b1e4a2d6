/*
 * Tests sphere casts in three ways. Hand-computed cases pin the distance, normal and touch point
 * for each kind of shape; a second table covers spheres that start touching or nearly touching a
 * box; and seeded random casts are compared with the generic sweep. The first two suites put a
 * single body in the fixture's world, while the last fills it with seven, and none of them steps
 * the simulation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "PhysicsFixture.h"
#include "engine/physics/testing/GenericSweep.h"

namespace engine::physics_test {
namespace {

constexpr uint64_t kShapeId = 5;

Quat YawDegrees(float degrees) {
    return glm::angleAxis(glm::radians(degrees), Vec3(0, 1, 0));
}

struct ExactCase {
    const char* name;
    std::vector<Shape> shapes;
    Quat rotation;
    Vec3 scale;
    Vec3 origin;
    Vec3 direction;
    float radius;
    float distance;  // expected, units
    Vec3 normal;     // expected, unit
};

class SphereCastExact : public PhysicsFixture, public ::testing::WithParamInterface<ExactCase> {};

TEST_P(SphereCastExact, MeetsTheSharpShape) {
    const ExactCase& c = GetParam();
    world.CreateBody({.kind = BodyKind::Static,
                      .rotation = c.rotation,
                      .scale = c.scale,
                      .userId = kShapeId,
                      .shapes = c.shapes});
    const auto hit = world.SphereCast(c.origin, c.radius, c.direction, 20.0f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->distance, c.distance, 2e-4f);
    // Normalised here because table rows may give only a direction, such as {2, 0, 1} for the
    // slanted prism face.
    EXPECT_TRUE(Near(hit->normal, glm::normalize(c.normal), 2e-3f));
    EXPECT_EQ(hit->userId, kShapeId);
    // The distance is how far the sphere's centre travels, so the touch point lies one radius back
    // from there along the normal.
    const Vec3 centre = c.origin + glm::normalize(c.direction) * hit->distance;
    EXPECT_TRUE(Near(hit->point, centre - hit->normal * c.radius, 1e-4f))
        << "point is where the sphere touches";
}

// These constants must stay above the case tables: globals in one file are initialised in order of
// definition, and the tables copy their values.
const Vec3 kX(1, 0, 0), kY(0, 1, 0), kZ(0, 0, 1);
const float kRoot5 = std::sqrt(5.0f);
// Half extents of 1 put the faces at -1 and 1, so the box is 2 wide.
const Shape kUnitBox = BoxShape{.halfExtents = Vec3(1.0f)};
// The triangle lies in the xz plane with its base at z = -1 and its apex at z = 1; the last
// argument is the height along y, from -1 to 1.
const Shape kPrism = TriangularPrism({-1.0f, -1.0f}, {1.0f, -1.0f}, {0.0f, 1.0f}, 2.0f);
// Two triangles sharing a diagonal form a flat 4 by 4 square at y = 0.
const Shape kQuad = MeshShape{.vertices = {{-2, 0, -2}, {2, 0, -2}, {2, 0, 2}, {-2, 0, 2}},
                              .indices = {0, 1, 2, 0, 2, 3}};

// shapes, body rotation, scale | origin, direction, radius | distance, normal
const ExactCase kExactCases[] = {
    {"BoxFace", {kUnitBox}, QuatIdentity(), Vec3(1), {-5, 0.3f, 0.2f}, kX, 0.5f, 3.5f, -kX},
    {"BoxEdge",
     {kUnitBox},
     QuatIdentity(),
     Vec3(1),
     {-5, 1.3f, 0},
     kX,
     0.5f,
     3.6f,
     {-0.8f, 0.6f, 0}},
    {"BoxCorner",
     {kUnitBox},
     QuatIdentity(),
     Vec3(1),
     {-5, 1.3f, 1.2f},
     kX,
     0.5f,
     5 - 1 - std::sqrt(0.12f),
     {-std::sqrt(0.12f), 0.3f, 0.2f}},
    {"TurnedBoxEdge",
     {kUnitBox},
     YawDegrees(45),
     Vec3(1),
     {-5, 0, 0},
     kX,
     0.5f,
     5 - std::sqrt(2.0f) - 0.5f,
     -kX},
    {"ScaledBoxFace", {BoxShape{}}, QuatIdentity(), {2, 1, 1}, {-5, 0, 0}, kX, 0.5f, 3.5f, -kX},
    {"Sphere",
     {SphereShape{.radius = 1}},
     QuatIdentity(),
     Vec3(1),
     {-5, 0.6f, 0},
     kX,
     0.5f,
     5 - std::sqrt(2.25f - 0.36f),
     {-std::sqrt(2.25f - 0.36f), 0.6f, 0}},
    {"CapsuleSide",
     {CapsuleShape{.radius = 0.5f, .height = 3}},
     QuatIdentity(),
     Vec3(1),
     {-5, 0.5f, 0},
     kX,
     0.25f,
     4.25f,
     -kX},
    {"CapsuleCap",
     {CapsuleShape{.radius = 0.5f, .height = 3}},
     QuatIdentity(),
     Vec3(1),
     {0.1f, 5, 0},
     -kY,
     0.25f,
     4 - std::sqrt(0.75f * 0.75f - 0.01f),
     {0.1f, std::sqrt(0.75f * 0.75f - 0.01f), 0}},
    {"CapsuleAlongX",
     {CapsuleShape{.radius = 0.5f, .height = 3, .axis = Axis::X}},
     QuatIdentity(),
     Vec3(1),
     {5, 0, 0},
     -kX,
     0.25f,
     3.25f,
     kX},
    {"CylinderSide",
     {CylinderShape{.radius = 1, .height = 2}},
     QuatIdentity(),
     Vec3(1),
     {-5, 0.2f, 0},
     kX,
     0.5f,
     3.5f,
     -kX},
    {"CylinderCap",
     {CylinderShape{.radius = 1, .height = 2}},
     QuatIdentity(),
     Vec3(1),
     {0.3f, 5, 0.2f},
     -kY,
     0.5f,
     3.5f,
     kY},
    {"CylinderRim",
     {CylinderShape{.radius = 1, .height = 2}},
     QuatIdentity(),
     Vec3(1),
     {-5, 1.3f, 0},
     kX,
     0.5f,
     3.6f,
     {-0.8f, 0.6f, 0}},
    {"CylinderAlongZ",
     {CylinderShape{.radius = 1, .height = 2, .axis = Axis::Z}},
     QuatIdentity(),
     Vec3(1),
     {0, 0, 5},
     -kZ,
     0.5f,
     3.5f,
     kZ},
    {"PrismFace", {kPrism}, QuatIdentity(), Vec3(1), {0, 0, -5}, kZ, 0.5f, 3.5f, -kZ},
    {"PrismSlantedFace",
     {kPrism},
     QuatIdentity(),
     Vec3(1),
     {5, 0.3f, 0},
     -kX,
     0.5f,
     5 - (0.5f * kRoot5 + 1) / 2,
     {2, 0, 1}},
    {"PrismCorner",
     {kPrism},
     QuatIdentity(),
     Vec3(1),
     {0, 5, 1.3f},
     -kY,
     0.5f,
     3.6f,
     {0, 0.8f, 0.6f}},
    {"MeshFaceAbove", {kQuad}, QuatIdentity(), Vec3(1), {0.5f, 5, 0.3f}, -kY, 0.5f, 4.5f, kY},
    {"MeshFaceBelow", {kQuad}, QuatIdentity(), Vec3(1), {0.5f, -5, 0.3f}, kY, 0.5f, 4.5f, -kY},
    {"MeshEdge", {kQuad}, QuatIdentity(), Vec3(1), {5, 0.3f, 0}, -kX, 0.5f, 2.6f, {0.8f, 0.6f, 0}},
    {"CompoundNearPart",
     {BoxShape{.center = {2, 0, 0}}, SphereShape{.center = {-2, 0, 0}}},
     QuatIdentity(),
     Vec3(1),
     {-6, 0, 0},
     kX,
     0.5f,
     3.0f,
     -kX},
    {"CompoundFarPart",
     {BoxShape{.center = {2, 0, 0}}, SphereShape{.center = {-2, 0, 0}}},
     QuatIdentity(),
     Vec3(1),
     {6, 0, 0},
     -kX,
     0.5f,
     3.0f,
     kX},
    {"RayIsARadiusZeroCast",
     {kUnitBox},
     YawDegrees(90),
     Vec3(1),
     {-5, 0.3f, 0.2f},
     kX,
     0.0f,
     4.0f,
     -kX},
};

// Expected distances come from the sharp shape grown by the radius. For BoxEdge the centre passes
// 0.3 above the top face, so it touches the edge at sqrt(0.25 - 0.09) = 0.4 before x = -1 and
// travels 5 - 1.4 = 3.6. For PrismSlantedFace the face is 2x + z = 1, so at z = 0 the centre stops
// at x = (1 + 0.5 * sqrt(5)) / 2. Capsule height includes both caps: height 3 ends at 1.5, giving
// 5 - 1.5 - 0.25 = 3.25 along x.
INSTANTIATE_TEST_SUITE_P(Shapes, SphereCastExact, ::testing::ValuesIn(kExactCases),
                         CaseName<ExactCase>);

struct StartCase {
    const char* name;
    Vec3 origin;
    Vec3 direction;
    bool hits;
    float distance;
};

class SphereCastStart : public PhysicsFixture, public ::testing::WithParamInterface<StartCase> {};

// A start in contact is a hit at distance 0 only if the direction leads into the surface. Moving
// away, sliding along it or having no direction gives no hit, so a touching sphere is free to
// leave.
TEST_P(SphereCastStart, InContactOnlyWhenMovingIn) {
    const StartCase& c = GetParam();
    world.CreateBody({.kind = BodyKind::Static, .userId = kShapeId, .shapes = {kUnitBox}});
    const auto hit = world.SphereCast(c.origin, 0.5f, c.direction, 10.0f);
    ASSERT_EQ(hit.has_value(), c.hits);
    // Rows that expect no hit end here, after the assertion above has confirmed it.
    if (!hit) return;
    EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
    // The normal is the face's own even for the glancing start, not the reverse of the direction.
    EXPECT_TRUE(Near(hit->normal, -kX, 1e-4f)) << "pushes the sphere out";
}

// sphere of radius 0.5 beside the face x = -1 | direction | hit, distance
const StartCase kStartCases[] = {
    {"GapInsideSkin", {-1.505f, 0, 0}, kX, true, 0.0f},
    {"GapInsideSkinGlancing", {-1.509f, 0, 0}, {0.3f, 0, 0.95f}, true, 0.0f},
    {"Overlapping", {-1.3f, 0, 0}, kX, true, 0.0f},
    {"GapBeyondSkin", {-1.52f, 0, 0}, kX, true, 0.02f},
    {"Leaving", {-1.505f, 0, 0}, -kX, false, 0},
    {"Sliding", {-1.505f, 0, 0}, kZ, false, 0},
    {"ZeroDirection", {-1.505f, 0, 0}, Vec3(0), false, 0},
};

// The face is at x = -1, so a centre at -1.505 leaves a gap of 0.005 and one at -1.509 leaves
// 0.009; both read as 0. At -1.52 the gap of 0.02 is outside the skin and is reported in full.
INSTANTIATE_TEST_SUITE_P(Starts, SphereCastStart, ::testing::ValuesIn(kStartCases),
                         CaseName<StartCase>);

class SphereCastAgreement : public PhysicsFixture {};

// Against the solver's generic sweep on random casts through every kind of shape.
TEST_F(SphereCastAgreement, MatchesTheGenericSweep) {
    // Ids run from 1 in the order of the add calls, which identifies the body in a failure
    // message.
    uint64_t id = 1;
    auto add = [&](Vec3 at, Quat rotation, Shape shape) {
        world.CreateBody({.kind = BodyKind::Static,
                          .position = at,
                          .rotation = rotation,
                          .userId = id++,
                          .shapes = {std::move(shape)}});
    };
    const Quat tilt = glm::angleAxis(0.6f, glm::normalize(Vec3(1, 2, 0.5f)));
    add({-3, 0, -3}, tilt, BoxShape{.halfExtents = {1.0f, 0.6f, 0.8f}});
    add({3, 0, -3}, QuatIdentity(), SphereShape{.radius = 0.9f});
    add({-3, 0, 3}, tilt, CapsuleShape{.radius = 0.5f, .height = 2.5f});
    add({3, 0, 3}, tilt, CylinderShape{.radius = 0.8f, .height = 1.5f, .axis = Axis::Z});
    add({0, 0, 0}, tilt, TriangularPrism({-1, -1}, {1, -1}, {0, 1}, 1.2f));
    add({0, -3, 0}, glm::angleAxis(0.3f, kX), kQuad);
    // The shape is offset from its body by 1.5 along x, so its entry in the list of centres is
    // {1.5, 3, 0} and not the body's position.
    add({0, 3, 0}, QuatIdentity(), BoxShape{.halfExtents = Vec3(0.7f), .center = {1.5f, 0, 0}});

    const Vec3 centres[] = {{-3, 0, -3}, {3, 0, -3}, {-3, 0, 3},  {3, 0, 3},
                            {0, 0, 0},   {0, -3, 0}, {1.5f, 3, 0}};
    // The fixed seed repeats the same casts on each run. The standard leaves the distributions'
    // algorithms open, however, so another standard library may draw different casts, and the
    // limits at the end must leave room for that.
    std::mt19937 random(42);
    std::uniform_real_distribution<float> coordinate(-6.0f, 6.0f), unit(-1.0f, 1.0f),
        radius(0.05f, 0.6f);
    // The range is inclusive and must match the seven centres; a larger bound would read past the
    // array.
    std::uniform_int_distribution<int> pick(0, 6);
    int compared = 0, hits = 0, grazes = 0;
    // Rejected draws do not count, so exactly 400 casts are compared.
    while (compared < 400) {
        const Vec3 origin(coordinate(random), coordinate(random), coordinate(random));
        const float r = radius(random);
        // Skips starts within 0.05 of a shape, where contact rules rather than the sweep would
        // decide the result.
        if (!world.OverlapSphere(origin, r + 0.05f).empty()) continue;
        // Aimed near a shape, so most casts meet faces, edges and corners.
        const Vec3 aim =
            centres[pick(random)] + 1.3f * Vec3(unit(random), unit(random), unit(random));
        // An aim point on top of the origin has no usable direction, and normalising it could
        // yield NaN.
        if (glm::length(aim - origin) < 1e-3f) continue;
        const Vec3 direction = glm::normalize(aim - origin);
        ++compared;
        const auto ours = world.SphereCast(origin, r, direction, 12.0f);
        const auto generic =
            physics_testing::GenericSphereSweep(world, origin, r, direction, 12.0f);
        if (ours.has_value() != generic.has_value()) {
            // Only a sweep that barely grazes a surface may be judged differently.
            const auto thinner = world.SphereCast(origin, r - 2e-3f, direction, 12.0f);
            // Changes the radius by 0.002 each way. The disagreement is excused only if the
            // thicker sphere hits while the thinner one misses or meets another body, which shows
            // that the path runs along the very edge of a shape.
            const auto thicker = world.SphereCast(origin, r + 2e-3f, direction, 12.0f);
            EXPECT_TRUE(thicker && (!thinner || thinner->userId != thicker->userId))
                << "origin " << origin.x << " " << origin.y << " " << origin.z << " radius " << r;
            ++grazes;
            continue;
        }
        // Both casts missed, which counts as agreement but not as a hit.
        if (!ours) continue;
        ++hits;
        // The generic sweep stops up to 0.001 short of the touch and sees corners rounded by
        // the solver margin: the wedge's sharpest corner lies about 1.45 margins inside the
        // sharp shape. Both gaps grow at a slant.
        const float slant = std::max(-glm::dot(direction, ours->normal), 0.05f);
        // Both terms sit slightly above the limits just described: 0.0015 over 0.001, and 1.5
        // margins over 1.45.
        const float gap = 0.0015f + 1.5f * kConvexEdgeRounding;
        EXPECT_NEAR(ours->distance, generic->distance, gap / slant)
            << "origin " << origin.x << " " << origin.y << " " << origin.z << " radius " << r
            << " bodies " << ours->userId << " " << generic->userId << " normal " << ours->normal.x
            << " " << ours->normal.y << " " << ours->normal.z << " direction " << direction.x << " "
            << direction.y << " " << direction.z;
        // Where two bodies are met at nearly the same distance the casts may name different ones;
        // their normals are then not comparable.
        if (ours->userId == generic->userId) {
            EXPECT_GT(glm::dot(ours->normal, generic->normal), 0.99f) << "body " << ours->userId;
        }
    }
    // Stores the counts in the test report, so drift towards the limits below can be seen before a
    // failure.
    RecordProperty("hits", hits);
    RecordProperty("grazes", grazes);
    EXPECT_GT(hits, 250) << "most casts meet a shape";
    // Allows at most one cast in a hundred to be judged differently.
    EXPECT_LE(grazes, 4);
}

}  // namespace
}  // namespace engine::physics_test
