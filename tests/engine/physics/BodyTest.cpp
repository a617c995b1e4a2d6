/*
 * Checks single bodies in a physics world: frozen axes, force modes, mass and drag, sleeping,
 * kinematic motion, scaling, and how stale handles and bad values are handled. Most tests create a
 * body through the fixture's world, apply forces or setters, advance it by fixed steps and read
 * the state back through the body's handle. Parameterised suites keep their inputs and expected
 * results in tables. Some effects are checked before a step, because they have to be visible at
 * once.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsFixture.h"
#include "engine/core/Log.h"

namespace engine::physics_test {
namespace {

const Vec3 kUp(0, 1, 0);

// Angle between the body's own up axis and the world's. A turn about the vertical leaves it
// unchanged. Rounding can push the dot product of two unit vectors slightly past 1, where acos
// gives NaN, hence the clamp.
float TiltDegrees(Quat rotation) {
    return glm::degrees(std::acos(std::clamp(glm::dot(rotation * kUp, kUp), -1.0f, 1.0f)));
}

class Bodies : public PhysicsFixture {};

struct FreezeCase {
    const char* name;
    Freeze freeze;
    // Tilt and full rotation are judged separately: with x and z frozen the body may still turn
    // about the vertical, so it keeps its tilt but not its rotation.
    bool keepsTilt;
    bool keepsRotation;
};

class FrozenRotation : public PhysicsFixture, public ::testing::WithParamInterface<FreezeCase> {};

// The start rotation tilts about x first and then turns 30 degrees about the vertical. A freeze
// applied to the body's own axes instead of the world's would let the tilt drift here.
TEST_P(FrozenRotation, KeepsTheTiltUnderImpulseAndTorque) {
    const FreezeCase& c = GetParam();
    // Tilted 20 degrees and turned, so the frozen world axes are not its own axes.
    const Quat start = glm::angleAxis(glm::radians(30.0f), kUp) *
                       glm::angleAxis(glm::radians(20.0f), Vec3(1, 0, 0));
    const BodyHandle box =
        world.CreateBody({.rotation = start,
                          .freeze = c.freeze,
                          .userId = 1,
                          .shapes = {BoxShape{.halfExtents = {0.5f, 0.3f, 0.8f}}}});
    world.AddForce(box, {0.0f, 2.0f, 23.0f}, ForceMode::Impulse);
    world.AddTorque(box, {3.0f, 5.0f, -4.0f}, ForceMode::Impulse);
    for (int i = 0; i < 50; ++i) {
        // Torque goes on in each of the 50 steps, so a small leak into a frozen axis would add up
        // to something measurable.
        world.AddTorque(box, {2.0f, 1.0f, 3.0f});
        world.Step(kStep);
    }
    const Quat end = world.GetRotation(box);
    // The free cases must change by more than a degree. Without that check, torque that did
    // nothing would pass as a working freeze.
    if (c.keepsTilt)
        EXPECT_NEAR(TiltDegrees(end), 20.0f, 0.05f);
    else
        EXPECT_GT(std::fabs(TiltDegrees(end) - 20.0f), 1.0f);
    // The dot product of two unit quaternions is the cosine of half the angle between them, and
    // its sign is ignored because q and -q are the same rotation. The bound 1 - 1e-6 allows about
    // 0.16 degrees, while 0.999 asks for more than about 5 degrees.
    if (c.keepsRotation)
        EXPECT_GT(std::fabs(glm::dot(end, start)), 1.0f - 1e-6f);
    else
        EXPECT_LT(std::fabs(glm::dot(end, start)), 0.999f);
}

// frozen axes | tilt kept | rotation kept
const FreezeCase kFreezeCases[] = {
    {"TiltAxes", Freeze::RotationX | Freeze::RotationZ, true, false},
    {"AllRotation", Freeze::Rotation, true, true},
    {"Nothing", Freeze::None, false, false},
};

// The last argument builds the test names, which GoogleTest requires to be unique and made of
// letters, digits and underscores. The table names must keep to that.
INSTANTIATE_TEST_SUITE_P(Freezes, FrozenRotation, ::testing::ValuesIn(kFreezeCases),
                         CaseName<FreezeCase>);

TEST_F(Bodies, LaunchedBlockStaysUprightAgainstASlantedWall) {
    Floor();
    world.CreateBody({.kind = BodyKind::Static,
                      .position = {0.0f, 1.0f, 6.0f},
                      .rotation = glm::angleAxis(glm::radians(35.0f), kUp),
                      .shapes = {BoxShape{.halfExtents = {3.0f, 1.0f, 0.5f}}}});
    const BodyHandle block = Box({0.0f, 0.5f, 0.0f}, 1);
    // Rotation about the vertical stays free, so the block can swing along the slanted wall while
    // it must not tip.
    world.SetFreeze(block, Freeze::RotationX | Freeze::RotationZ);
    world.AddForce(block, {0.0f, 0.0f, 23.0f}, ForceMode::Impulse);
    float worst = 0;
    for (int i = 0; i < 100; ++i) {
        world.Step(kStep);
        // The largest tilt over the run is kept, since a block that tipped and fell back would
        // look upright at the end.
        worst = std::max(worst, TiltDegrees(world.GetRotation(block)));
    }
    EXPECT_LT(worst, 0.05f);
    world.SetFreeze(block, Freeze::None);
    EXPECT_EQ(world.GetFreeze(block), Freeze::None);
}

struct PositionCase {
    const char* name;
    Freeze freeze;
    Vec3 impulse;
    Vec3 moves;  // 1 where the position may change
};

class FrozenPosition : public PhysicsFixture, public ::testing::WithParamInterface<PositionCase> {};

TEST_P(FrozenPosition, HoldsTheAxes) {
    const PositionCase& c = GetParam();
    const Vec3 start(1.0f, 5.0f, -2.0f);
    const BodyHandle box =
        world.CreateBody({.position = start, .freeze = c.freeze, .shapes = {BoxShape{}}});
    world.AddForce(box, c.impulse, ForceMode::Impulse);
    // Adds 1 on each axis after the impulse, so a frozen axis is also tested against a velocity
    // set directly. It also moves the free axes that the impulse leaves at zero, such as z in the
    // first row.
    world.SetVelocity(box, world.GetVelocity(box) + Vec3(1.0f));
    StepFor(0.5f);
    const Vec3 end = world.GetPosition(box);
    for (int axis = 0; axis < 3; ++axis) {
        // A frozen axis is compared exactly, because even a tiny drift would mean that the solver
        // still moves it. A free axis must move by more than 0.1, which shows that the body was
        // not simply stuck.
        if (c.moves[axis] == 0)
            EXPECT_EQ(end[axis], start[axis]) << "axis " << axis;
        else
            EXPECT_GT(std::fabs(end[axis] - start[axis]), 0.1f) << "axis " << axis;
    }
}

// frozen axes | impulse | axes free to move
const PositionCase kPositionCases[] = {
    {"HeightUnderGravity", Freeze::PositionY, {3, 4, 0}, {1, 0, 1}},
    {"SidewaysUnderImpulse", Freeze::PositionX, {5, 0, 0}, {0, 1, 1}},
    {"Everything", Freeze::Position, {5, 5, 5}, {0, 0, 0}},
};

INSTANTIATE_TEST_SUITE_P(Freezes, FrozenPosition, ::testing::ValuesIn(kPositionCases),
                         CaseName<PositionCase>);

TEST_F(Bodies, SleepingBodyReadsExactlyZeroVelocity) {
    Floor();
    // Starts 0.2 above its resting height and is given a spin, so it has real linear and angular
    // velocity to lose before it sleeps.
    const BodyHandle box = Box({0.0f, 0.7f, 0.0f}, 1);
    world.AddTorque(box, {0.0f, 2.0f, 0.0f}, ForceMode::VelocityChange);
    ASSERT_TRUE(StepUntil(10.0f, [&] { return world.IsSleeping(box); }));
    // Compared exactly: no small remainder of the motion may be left in what a sleeping body
    // reports.
    EXPECT_EQ(world.GetVelocity(box), Vec3(0.0f));
    EXPECT_EQ(world.GetAngularVelocity(box), Vec3(0.0f));
    world.WakeUp(box);
    EXPECT_FALSE(world.IsSleeping(box));
    world.AddForce(box, {0.0f, 0.0f, 5.0f}, ForceMode::VelocityChange);
    // Read without a step in between, so the change in velocity has to be visible at once.
    EXPECT_EQ(world.GetVelocity(box), Vec3(0.0f, 0.0f, 5.0f));
}

// Force and Acceleration act over the length of the step, Impulse and VelocityChange at once.
// Force and Impulse also divide by the mass, or by the inertia for a torque. For example, 4 units
// of force on 2 kg give 4 / 2 * 0.02 = 0.04 units/s, and as an impulse 2 units/s.
struct ForceCase {
    const char* name;
    ForceMode mode;
    bool torque;
    float expected;  // units/s or rad/s along x after one step
};

class ForceModes : public PhysicsFixture, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModes, ChangeVelocityByModeAndMass) {
    const ForceCase& c = GetParam();
    world.SetGravity(Vec3(0.0f));
    // 2 kg solid sphere of radius 0.5: inertia 0.4 * 2 * 0.25 = 0.2 kg·m².
    const BodyHandle ball = world.CreateBody({.mass = 2.0f,
                                              .angularDrag = 0.0f,
                                              .maxAngularSpeed = 100.0f,
                                              .shapes = {SphereShape{.radius = 0.5f}}});
    if (c.torque)
        world.AddTorque(ball, {4.0f, 0.0f, 0.0f}, c.mode);
    else
        world.AddForce(ball, {4.0f, 0.0f, 0.0f}, c.mode);
    world.Step(kStep);
    const Vec3 v = c.torque ? world.GetAngularVelocity(ball) : world.GetVelocity(ball);
    EXPECT_NEAR(v.x, c.expected, 1e-4f);
    EXPECT_NEAR(v.y, 0.0f, 1e-6f);
}

// mode | torque | velocity after one 0.02 s step from 4 units
const ForceCase kForceCases[] = {
    {"Force", ForceMode::Force, false, 4.0f / 2.0f * 0.02f},
    {"Acceleration", ForceMode::Acceleration, false, 4.0f * 0.02f},
    {"Impulse", ForceMode::Impulse, false, 4.0f / 2.0f},
    {"VelocityChange", ForceMode::VelocityChange, false, 4.0f},
    {"TorqueForce", ForceMode::Force, true, 4.0f / 0.2f * 0.02f},
    {"TorqueAcceleration", ForceMode::Acceleration, true, 4.0f * 0.02f},
    {"TorqueImpulse", ForceMode::Impulse, true, 4.0f / 0.2f},
    {"TorqueVelocityChange", ForceMode::VelocityChange, true, 4.0f},
};

INSTANTIATE_TEST_SUITE_P(Modes, ForceModes, ::testing::ValuesIn(kForceCases), CaseName<ForceCase>);

TEST_F(Bodies, MassAndDragShapeTheMotion) {
    world.SetGravity(Vec3(0.0f));
    const BodyHandle box = world.CreateBody({.mass = 2.0f, .drag = 1.0f, .shapes = {BoxShape{}}});
    world.SetMass(box, 4.0f);
    EXPECT_EQ(world.GetMass(box), 4.0f);
    // Gives 40 / 4 = 10 units/s. With the mass the body was created with it would be 20, so this
    // also shows that the new mass is in use.
    world.AddForce(box, {40.0f, 0.0f, 0.0f}, ForceMode::Impulse);
    EXPECT_NEAR(world.GetVelocity(box).x, 10.0f, 1e-5f);
    StepFor(1.0f);
    // After one second at a drag of 1, the speed should be 10 / e, about 3.68.
    EXPECT_NEAR(world.GetVelocity(box).x, 10.0f * std::exp(-1.0f), 1e-3f)
        << "drag is a decay rate per second";
}

TEST_F(Bodies, KinematicBodyMovesByTargetAndPushes) {
    world.SetGravity(Vec3(0.0f));
    const BodyHandle pusher = Box({-2.0f, 0.0f, 0.0f}, 1, BodyKind::Kinematic);
    const BodyHandle crate = Box({0.0f, 0.0f, 0.0f}, 2);
    const Quat turn = glm::angleAxis(0.01f, kUp);
    for (int i = 0; i < 50; ++i) {
        // Each target is relative to the pose reached so far. A move of 0.04 per 0.02 s step is 2
        // units/s, and 0.01 rad per step is 0.5 rad/s. After 50 steps the pusher has gone 2 units,
        // from -2 to 0.
        world.MovePose(pusher, world.GetPosition(pusher) + Vec3(0.04f, 0.0f, 0.0f),
                       world.GetRotation(pusher) * turn);
        world.Step(kStep);
    }
    EXPECT_NEAR(world.GetAngularVelocity(pusher).y, 0.5f, 5e-3f) << "and of its turns";
    EXPECT_NEAR(world.GetPosition(pusher).x, 0.0f, 1e-4f);
    EXPECT_NEAR(world.GetVelocity(pusher).x, 2.0f, 1e-3f)
        << "a kinematic body reads the speed of its moves";
    // The pusher's front face ends near x = 0.5, so a crate with a half size of 0.5 has to be at
    // about 1 or beyond. The bound leaves a little room for overlap.
    EXPECT_GT(world.GetPosition(crate).x, 0.9f);
    world.SetVelocity(pusher, Vec3(9.0f));
    world.AddForce(pusher, Vec3(9.0f), ForceMode::Impulse);
    EXPECT_NEAR(world.GetVelocity(pusher).x, 2.0f, 1e-3f)
        << "velocity calls leave kinematic bodies alone";
}

TEST_F(Bodies, MovingAStaticBodyWakesTheSleepersItReaches) {
    Floor();
    const BodyHandle box = Box({0.0f, 0.5f, 0.0f}, 1);
    const BodyHandle ram = Box({5.0f, 0.5f, 0.0f}, 2, BodyKind::Static);
    ASSERT_TRUE(StepUntil(10.0f, [&] { return world.IsSleeping(box); }));
    // Leaves the two boxes overlapping by 0.1 along x. The sleeper must be awake before the next
    // step, or the solver would pass over it and leave them overlapping.
    world.SetPosition(ram, {0.9f, 0.5f, 0.0f});
    EXPECT_FALSE(world.IsSleeping(box));
    StepFor(0.5f);
    EXPECT_LT(world.GetPosition(box).x, -0.05f) << "pushed out of the static body";
}

TEST_F(Bodies, SwitchingKinematicHoldsAndReleases) {
    Floor();
    const BodyHandle block = Box({0.0f, 3.0f, 0.0f}, 1);
    world.SetKinematic(block, true);
    EXPECT_EQ(world.Kind(block), BodyKind::Kinematic);
    StepFor(0.5f);
    // Compared exactly, because gravity must not move a body at all while it is kinematic.
    EXPECT_EQ(world.GetPosition(block).y, 3.0f);
    world.SetKinematic(block, false);
    StepFor(1.5f);
    EXPECT_NEAR(world.GetPosition(block).y, 0.5f, 0.02f);
}

TEST_F(Bodies, ZeroScaleKeepsAUsableShape) {
    Floor();
    const BodyHandle block = world.CreateBody(
        {.position = {0.0f, 1.0f, 0.0f}, .scale = Vec3(0.0f), .shapes = {BoxShape{}}});
    StepFor(1.0f);
    const Vec3 p = world.GetPosition(block);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_GT(p.y, -0.1f) << "swept as it falls, the 1e-3 cube is held at the floor";
    // The tiny cube lies almost at floor level, so growing it back to a unit cube sinks about half
    // of it into the floor. The following steps have to push it up to its resting height of 0.5.
    world.SetScale(block, Vec3(1.0f));
    StepFor(1.0f);
    EXPECT_NEAR(world.GetPosition(block).y, 0.5f, 0.02f) << "grown back, it stands on the floor";
    EXPECT_EQ(world.GetScale(block), Vec3(1.0f));
}

TEST_F(Bodies, StaleHandlesDoNothing) {
    const BodyHandle old = Box({0.0f, 2.0f, 0.0f}, 1);
    world.DestroyBody(old);
    EXPECT_FALSE(world.IsValid(old));
    const BodyHandle reused = Box({5.0f, 2.0f, 0.0f}, 2);
    // The rest of the test depends on both handles sharing a slot, so that the generation alone
    // tells them apart.
    ASSERT_EQ(reused.index, old.index) << "the slot is reused";
    EXPECT_NE(reused.generation, old.generation);

    LogCapture log;
    // Eight calls use the old handle and the last uses a default one, each logging one warning. If
    // the generation were not compared, these writes would land on the new body in the same slot.
    world.SetPosition(old, Vec3(9.0f));
    world.SetVelocity(old, Vec3(9.0f));
    world.AddForce(old, Vec3(9.0f), ForceMode::Impulse);
    world.SetScale(old, Vec3(3.0f));
    world.SetEnabled(old, false);
    world.SetKinematic(old, true);
    world.SetLayer(old, 3);
    world.DestroyBody(old);
    world.DestroyBody(BodyHandle{});
    EXPECT_EQ(log.Count("stale", LogLevel::Warning), 9);

    // Reads through a stale handle return neutral values: the origin, id 0 and not enabled.
    EXPECT_EQ(world.GetPosition(old), Vec3(0.0f));
    EXPECT_EQ(world.UserId(old), 0u);
    EXPECT_FALSE(world.IsEnabled(old));
    EXPECT_EQ(world.GetPosition(reused), Vec3(5.0f, 2.0f, 0.0f)) << "the new body is untouched";
    EXPECT_TRUE(world.IsEnabled(reused));
    // The second destroy of the old handle must not have taken the new body with it.
    EXPECT_EQ(world.BodyCount(), 1);
}

TEST_F(Bodies, BadValuesAreRefusedWithALogLine) {
    LogCapture log;
    // Mass 0 is replaced by 1 and layer 40 by 0, with a warning for each.
    const BodyHandle box = world.CreateBody({.mass = 0.0f, .layer = 40, .shapes = {BoxShape{}}});
    EXPECT_EQ(world.GetMass(box), 1.0f);
    EXPECT_EQ(world.GetLayer(box), 0);
    world.SetPosition(box, Vec3(NAN, 0.0f, 0.0f));
    world.SetVelocity(box, Vec3(INFINITY));
    world.Step(-1.0f);
    world.Step(NAN);
    // Also shows that the two bad steps did not run, since gravity would have moved the body or
    // given it a velocity.
    EXPECT_EQ(world.GetPosition(box), Vec3(0.0f));
    EXPECT_EQ(world.GetVelocity(box), Vec3(0.0f));
    // Two warnings from creation, two from the setters and two from the steps make six.
    EXPECT_EQ(log.Count("PhysicsWorld", LogLevel::Warning), 6);
    EXPECT_FALSE(world.SphereCast(Vec3(0.0f, 5.0f, 0.0f), -1.0f, -kUp, 10.0f).has_value());
    // Two points span a line and no volume, so no convex hull can be built from them. The body
    // must still be created and stay usable.
    const BodyHandle empty = world.CreateBody(
        {.position = {0, 3, 0}, .shapes = {ConvexShape{.points = {{0, 0, 0}, {1, 0, 0}}}}});
    EXPECT_EQ(log.Count("spans no volume", LogLevel::Error), 1);
    // The ray passes through the midpoint of the two points, in the body's frame (0.5, 0, 0), so
    // the replacement has to lie where the points were.
    EXPECT_TRUE(world.Raycast({0.5f, 3.0f, -5.0f}, {0, 0, 1}, 10.0f).has_value())
        << "replaced by a small box";
    EXPECT_TRUE(world.IsValid(empty));
}

}  // namespace
}  // namespace engine::physics_test
