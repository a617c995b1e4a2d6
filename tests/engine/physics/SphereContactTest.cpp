#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "engine/physics/testing/ContactProbe.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace engine::physics_test {
namespace {

using physics_testing::ContactSample;
using physics_testing::NarrowPhase;
using physics_testing::ProbeContact;

constexpr float kRadius = 0.3f;  // units, the sphere's
constexpr float kHalf = 0.5f;    // units, half the size of every other shape
// Edge rounding of those shapes: the solver collides their core grown by it, so edges and
// corners are round with this radius while faces stay where they are.
constexpr float kRound = kConvexEdgeRounding;
const float kRoot2 = std::sqrt(2.0f);

struct Place {
    Vec3 position{0.0f};
    Quat rotation = QuatIdentity();
};

Shape Placed(Shape shape, Place place) {
    std::visit(
        [&](auto& s) {
            s.center = place.position;
            if constexpr (requires { s.rotation; }) s.rotation = place.rotation;
        },
        shape);
    return shape;
}

Quat Turn(float degrees, Vec3 axis) {
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

ConvexShape Wedge(float half = kHalf) {
    return TriangularPrism({-half, -half}, {half, -half}, {-half, half}, 2 * half);
}

// A sphere against one shape of a static body. The row gives the exact answer, in the
// shape's own frame: the nearest point of the shape's (rounded) surface, the outward normal
// there and the gap from the sphere's surface; the sphere is placed from it.
struct SphereCase {
    std::string name;
    Shape shape;
    Place inBody;  // the shape's place in its body
    Place body;
    Vec3 point;
    Vec3 normal;  // normalised here
    float distance;
    float scale = 1;  // the body's; the shape is sized so that it comes out the same
};

class SphereAgainstShape : public PhysicsFixture, public ::testing::WithParamInterface<SphereCase> {
protected:
    void SetUp() override {
        world.SetGravity(Vec3(0.0f));
        const SphereCase& c = GetParam();
        other = world.CreateBody({.kind = BodyKind::Static,
                                  .position = c.body.position,
                                  .rotation = c.body.rotation,
                                  .scale = Vec3(c.scale),
                                  .shapes = {Placed(c.shape, c.inBody)}});
        auto toWorld = [&](Vec3 p) {
            return c.body.position +
                   c.body.rotation * (c.inBody.position * c.scale + c.inBody.rotation * p);
        };
        expected.normal = c.body.rotation * (c.inBody.rotation * glm::normalize(c.normal));
        expected.onB = toWorld(c.point);
        const Vec3 centre = expected.onB + expected.normal * (kRadius + c.distance);
        expected.onA = centre - expected.normal * kRadius;
        expected.distance = c.distance;
        sphere = world.CreateBody({.kind = BodyKind::Kinematic,
                                   .position = centre,
                                   .contactOffset = 0.01f,
                                   .shapes = {SphereShape{.radius = kRadius}}});
    }

    // Within `tolerance` in distance and `spread` in points and normal.
    static ::testing::AssertionResult Same(const ContactSample& actual, const ContactSample& wanted,
                                           float tolerance, float spread) {
        for (const auto& [a, b, what] : {std::tuple{actual.onA, wanted.onA, "point on the sphere"},
                                         std::tuple{actual.onB, wanted.onB, "point on the shape"},
                                         std::tuple{actual.normal, wanted.normal, "normal"}})
            if (auto near = Near(a, b, spread); !near) return near << " (" << what << ")";
        if (std::fabs(actual.distance - wanted.distance) > tolerance)
            return ::testing::AssertionFailure()
                   << "distance " << actual.distance << " is not within " << tolerance << " of "
                   << wanted.distance;
        return ::testing::AssertionSuccess();
    }

    BodyHandle other, sphere;
    ContactSample expected;
};

TEST_P(SphereAgainstShape, ContactIsTheExactOneAndTheGeneralSearchAgrees) {
    const SphereCase& c = GetParam();
    const auto exact = ProbeContact(world, sphere, other, NarrowPhase::Engine);
    const auto general = ProbeContact(world, sphere, other, NarrowPhase::General);
    ASSERT_TRUE(exact.has_value());
    ASSERT_TRUE(general.has_value());
    // The solver's hull of the wedge, grown back by its margin, lands up to 2e-4 off the
    // faces it was given; the exact contact follows the solver's hull.
    const float given = std::holds_alternative<ConvexShape>(c.shape) ? 1e-3f : 2e-5f;
    EXPECT_TRUE(Same(*exact, expected, given, given));
    // The general search stops at a relative tolerance: exact on flat faces, looser on the
    // cylinder's curved side, and coarser still for overlaps past the rounding, which go
    // through its penetration solver.
    const bool deep = c.distance < -kRound;
    EXPECT_TRUE(Same(*general, *exact, deep ? 5e-4f : 1e-4f, deep ? 5e-2f : 1.5e-2f));
    // Either order of the pair gives the same contact, seen from the other side.
    const auto reversed = ProbeContact(world, other, sphere, NarrowPhase::Engine);
    ASSERT_TRUE(reversed.has_value());
    EXPECT_TRUE(Same({reversed->onB, reversed->onA, -reversed->normal, reversed->distance}, *exact,
                     1e-6f, 1e-6f));
}

TEST_P(SphereAgainstShape, NoContactBeyondThePairsReach) {
    // The pair's reach is the two contact offsets, 0.01 + 0.005.
    world.SetPosition(sphere,
                      world.GetPosition(sphere) + expected.normal * (0.016f - GetParam().distance));
    EXPECT_FALSE(ProbeContact(world, sphere, other, NarrowPhase::Engine).has_value());
    EXPECT_FALSE(ProbeContact(world, sphere, other, NarrowPhase::General).has_value());
}

const Vec3 kBoxCore(kHalf - kRound);
const float kCylinderCore = kHalf - kRound;
// The wedge's core: its faces moved in by the rounding.
const float kWedgeSide = -kHalf + kRound, kWedgeTop = kHalf - kRound;
const float kWedgeCornerX = kHalf - kRound - kRound * kRoot2;  // where z = kWedgeSide meets
                                                               // the slanted face x + z = 0
const Vec3 kEdgeNormal = glm::normalize(Vec3(0, 0, -1) + Vec3(1, 0, 1) / kRoot2);
const Vec3 kRimNormal = glm::normalize(Vec3(0.6f, -1, 0.8f));

// name | shape | its place in the body | body pose | nearest point | normal | gap
INSTANTIATE_TEST_SUITE_P(
    Cases, SphereAgainstShape,
    ::testing::Values(
        SphereCase{"BoxFace",
                   BoxShape{.halfExtents = Vec3(kHalf)},
                   {},
                   {},
                   {kHalf, 0.2f, -0.1f},
                   {1, 0, 0},
                   0.01f},
        SphereCase{"BoxEdge",
                   BoxShape{.halfExtents = Vec3(kHalf)},
                   {},
                   {},
                   Vec3(kBoxCore.x, kBoxCore.y, 0.1f) + Vec3(1, 1, 0) / kRoot2* kRound,
                   {1, 1, 0},
                   0.01f},
        SphereCase{"BoxCorner",
                   BoxShape{.halfExtents = Vec3(kHalf)},
                   {},
                   {},
                   kBoxCore + glm::normalize(Vec3(1, 2, 3)) * kRound,
                   {1, 2, 3},
                   0.005f},
        SphereCase{"BoxOverlapsTheRounding",
                   BoxShape{.halfExtents = Vec3(kHalf)},
                   {},
                   {},
                   {-0.1f, kHalf, 0.3f},
                   {0, 1, 0},
                   -0.002f},
        SphereCase{"BoxInside",
                   BoxShape{.halfExtents = Vec3(kHalf)},
                   {},
                   {},
                   {kHalf, 0.1f, 0},
                   {1, 0, 0},
                   -0.45f},
        SphereCase{"BoxTurnedAndOffset",
                   BoxShape{.halfExtents = Vec3(kHalf)},
                   {{0.2f, 0, -0.3f}, Turn(20, {0, 0, 1})},
                   {{1, -2, 0.5f}, Turn(30, {1, 1, 0})},
                   Vec3(kBoxCore.x, 0.0f, kBoxCore.z) + Vec3(1, 0, 1) / kRoot2* kRound,
                   {1, 0, 1},
                   0.01f},
        SphereCase{"CylinderSide",
                   CylinderShape{.radius = kHalf, .height = 2 * kHalf},
                   {},
                   {},
                   {0.3f, 0.1f, 0.4f},
                   {0.6f, 0, 0.8f},
                   0.01f},
        SphereCase{"CylinderCap",
                   CylinderShape{.radius = kHalf, .height = 2 * kHalf},
                   {},
                   {},
                   {0.2f, kHalf, -0.1f},
                   {0, 1, 0},
                   0.01f},
        SphereCase{
            "CylinderRim",
            CylinderShape{.radius = kHalf, .height = 2 * kHalf},
            {},
            {},
            Vec3(0.6f, 0, 0.8f) * kCylinderCore + Vec3(0, -kCylinderCore, 0) + kRimNormal* kRound,
            kRimNormal,
            0.01f},
        SphereCase{"CylinderInside",
                   CylinderShape{.radius = kHalf, .height = 2 * kHalf},
                   {},
                   {},
                   {kHalf, 0, 0},
                   {1, 0, 0},
                   -0.4f},
        // An X cylinder turned and offset in a body that is turned too (a compound child).
        SphereCase{"CylinderAlongXTurnedSide",
                   CylinderShape{.radius = kHalf, .height = 2 * kHalf, .axis = Axis::X},
                   {{0, 0.25f, 0}, Turn(30, {0, 0, 1})},
                   {{2, 0, -1}, Turn(45, {0, 1, 0})},
                   {0.2f, 0, kHalf},
                   {0, 0, 1},
                   0.01f},
        SphereCase{"CylinderAlongXTurnedCap",
                   CylinderShape{.radius = kHalf, .height = 2 * kHalf, .axis = Axis::X},
                   {{0, 0.25f, 0}, Turn(30, {0, 0, 1})},
                   {{2, 0, -1}, Turn(45, {0, 1, 0})},
                   {kHalf, 0.2f, -0.1f},
                   {1, 0, 0},
                   0.008f},
        SphereCase{"WedgeSlantedFace", Wedge(), {}, {}, {0.1f, 0.2f, -0.1f}, {1, 0, 1}, 0.01f},
        SphereCase{"WedgeTop", Wedge(), {}, {}, {-0.2f, kHalf, -0.2f}, {0, 1, 0}, 0.01f},
        SphereCase{"WedgeEdge",
                   Wedge(),
                   {},
                   {},
                   Vec3(kWedgeCornerX, 0.1f, kWedgeSide) + kEdgeNormal* kRound,
                   kEdgeNormal,
                   0.01f},
        SphereCase{
            "WedgeVertex",
            Wedge(),
            {},
            {},
            Vec3(kWedgeSide, kWedgeTop, kWedgeSide) + glm::normalize(Vec3(-1, 1, -1)) * kRound,
            {-1, 1, -1},
            0.01f},
        SphereCase{"WedgeInside", Wedge(), {}, {}, {-kHalf, 0, -0.2f}, {-1, 0, 0}, -0.35f},
        // Turned as the game turns its wedges, in a turned and moved body.
        SphereCase{"WedgeTurnedEdge",
                   Wedge(),
                   {{}, Turn(90, {0, 1, 0})},
                   {{-1, 0.5f, 3}, Turn(-35, {1, 0, 2})},
                   Vec3(kWedgeCornerX, -0.3f, kWedgeSide) + kEdgeNormal* kRound,
                   kEdgeNormal,
                   0.004f},
        // Half-size shapes in a body of twice the scale.
        SphereCase{"ScaledBoxEdge",
                   BoxShape{.halfExtents = Vec3(kHalf / 2)},
                   {{0.1f, 0, 0}},
                   {{0, 1, 0}, Turn(10, {0, 1, 0})},
                   Vec3(kBoxCore.x, kBoxCore.y, 0.1f) + Vec3(1, 1, 0) / kRoot2* kRound,
                   {1, 1, 0},
                   0.01f,
                   2},
        SphereCase{
            "ScaledCylinderRim",
            CylinderShape{.radius = kHalf / 2, .height = kHalf},
            {{0, 0.1f, 0}},
            {},
            Vec3(0.6f, 0, 0.8f) * kCylinderCore + Vec3(0, -kCylinderCore, 0) + kRimNormal* kRound,
            kRimNormal,
            0.01f,
            2},
        SphereCase{
            "ScaledWedgeVertex",
            Wedge(kHalf / 2),
            {},
            {{0, 0, 1}},
            Vec3(kWedgeSide, kWedgeTop, kWedgeSide) + glm::normalize(Vec3(-1, 1, -1)) * kRound,
            {-1, 1, -1},
            0.01f,
            2}),
    CaseName<SphereCase>);

// A sphere flying by or into a shape begins and ends touching at the very steps it did with
// the general search, and once per approach.
struct ApproachCase {
    std::string name;
    Shape shape;
    Vec3 at;       // on the shape's surface
    Vec3 towards;  // from there to where the sphere comes from
    // How far the general search's first point and normal may stray from the exact ones: on
    // a curved side its points are rough, and so are the ones the pair keeps from before.
    float spread = 2e-4f;
};

class SphereApproach : public ::testing::TestWithParam<ApproachCase> {
protected:
    struct Record {
        std::vector<int> begins, ends;
        std::vector<ContactEvent> events;
    };

    // There and back along `towards` to 0.05 into the surface, 0.0047 units a step.
    static Record Run(NarrowPhase phase) {
        PhysicsWorld world(PhysicsWorldDef{.gravity = Vec3(0.0f)});
        if (phase == NarrowPhase::General) physics_testing::UseGeneralContacts(world);
        const Vec3 dir = glm::normalize(GetParam().towards);
        world.CreateBody({.kind = BodyKind::Static, .shapes = {GetParam().shape}});
        const Vec3 far = GetParam().at + dir * 0.955f, near = GetParam().at + dir * 0.25f;
        const BodyHandle sphere = world.CreateBody({.kind = BodyKind::Kinematic,
                                                    .position = far,
                                                    .contactOffset = 0.01f,
                                                    .shapes = {SphereShape{.radius = kRadius}}});
        Record r;
        constexpr int kLeg = 150;
        for (int i = 1; i <= 2 * kLeg; ++i) {
            const float t = float(i <= kLeg ? i : 2 * kLeg - i) / kLeg;
            world.MovePosition(sphere, far + (near - far) * t);
            world.Step(kStep);
            for (const ContactEvent& e : world.NewContacts()) {
                r.begins.push_back(i);
                r.events.push_back(e);
            }
            for (size_t k = 0; k < world.EndedContacts().size(); ++k) r.ends.push_back(i);
        }
        return r;
    }
};

TEST_P(SphereApproach, BeginsAndEndsAtTheSameStepsAsTheGeneralSearch) {
    const Record exact = Run(NarrowPhase::Engine);
    const Record general = Run(NarrowPhase::General);
    ASSERT_EQ(exact.begins.size(), 1u);
    ASSERT_EQ(exact.ends.size(), 1u);
    EXPECT_EQ(exact.begins, general.begins);
    EXPECT_EQ(exact.ends, general.ends);
    ASSERT_EQ(general.events.size(), 1u);
    EXPECT_TRUE(Near(exact.events[0].point, general.events[0].point, GetParam().spread));
    EXPECT_TRUE(Near(exact.events[0].normal, general.events[0].normal, GetParam().spread));
}

// name | shape | aim | where the sphere comes from | spread
INSTANTIATE_TEST_SUITE_P(
    Cases, SphereApproach,
    ::testing::Values(
        ApproachCase{
            "BoxFace", BoxShape{.halfExtents = Vec3(kHalf)}, {kHalf, 0.1f, 0.2f}, {1, 0.1f, 0.2f}},
        ApproachCase{"BoxCorner", BoxShape{.halfExtents = Vec3(kHalf)}, Vec3(kHalf), {1, 1, 1}},
        ApproachCase{"CylinderSide",
                     CylinderShape{.radius = kHalf, .height = 2 * kHalf},
                     {kHalf, 0.1f, 0},
                     {1, 0.2f, 0.3f},
                     0.05f},
        ApproachCase{"CylinderRim",
                     CylinderShape{.radius = kHalf, .height = 2 * kHalf},
                     {kHalf, -kHalf, 0},
                     {0.7f, -1, 0.1f},
                     0.05f},
        ApproachCase{"WedgeSlantedFace", Wedge(), {0.1f, 0.2f, -0.1f}, {1, 0, 1}},
        ApproachCase{"WedgeEdge", Wedge(), {kHalf, 0.1f, -kHalf}, {1, 0.1f, -0.9f}},
        ApproachCase{"WedgeVertex", Wedge(), Vec3(-kHalf, kHalf, -kHalf), {-1, 1, -1}}),
    CaseName<ApproachCase>);

}  // namespace
}  // namespace engine::physics_test
