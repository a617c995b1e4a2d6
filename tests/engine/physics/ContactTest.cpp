/*
 * Checks when the physics world reports that two bodies begin and end touching, and what those
 * events contain. The tests move, resize, disable, destroy or refilter bodies, step the world, and
 * read the begin and end lists after the step, which hold that step's changes and not the pairs
 * still in touch. The parameterised suites run the same sequence over tables of body kinds,
 * triggers, layers and compound shapes. Creation order matters in several tests, because the body
 * in the lower slot is reported first in an event.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "PhysicsFixture.h"

namespace engine::physics_test {
namespace {

// The ids differ so that an event shows which of its two sides is which body.
constexpr uint64_t kMoverId = 7, kTargetId = 9;

enum class Form { Box, Sphere };

struct PairCase {
    const char* name;
    BodyKind moverKind;
    bool moverTrigger;
    Form moverForm;
    BodyKind targetKind;
    bool targetTrigger;
    Form targetForm;
    // A pair with a trigger on either side is expected as Trigger, and a pair of solid bodies as
    // Collision.
    ContactKind expected;
};

// Both forms reach 0.5 from their centre along x, so two bodies touch at a centre distance of 1
// whatever the mix, and one set of positions serves the whole table.
Shape Make(Form form) {
    if (form == Form::Sphere) return SphereShape{.radius = 0.5f};
    return BoxShape{.halfExtents = Vec3(0.5f)};
}

class ContactPairs : public PhysicsFixture, public ::testing::WithParamInterface<PairCase> {
protected:
    void SetUp() override {
        world.SetGravity(Vec3(0.0f));
        const PairCase& c = GetParam();
        // The target is created first to get the lower slot. The test relies on this when it
        // expects the target as side a of the event.
        target = world.CreateBody({.kind = c.targetKind,
                                   .isTrigger = c.targetTrigger,
                                   .userId = kTargetId,
                                   .shapes = {Make(c.targetForm)}});
        // At -1.3 the gap to the target is 0.3, so the pair starts apart and the touch has to
        // begin during the run.
        mover = world.CreateBody({.kind = c.moverKind,
                                  .isTrigger = c.moverTrigger,
                                  .position = {-1.3f, 0.0f, 0.0f},
                                  .userId = kMoverId,
                                  .shapes = {Make(c.moverForm)}});
    }

    // Drives the mover +x towards the target and keeps it pressed there (or overlapping).
    void Press() {
        if (GetParam().moverKind == BodyKind::Kinematic) {
            const Vec3 p = world.GetPosition(mover);
            // Moves 0.02 per step until it passes -0.95. From -1.3 that takes 18 steps and ends
            // near -0.94, a steady overlap of about 0.06 with a target at the origin.
            if (p.x < -0.95f) world.MovePosition(mover, p + Vec3(0.02f, 0.0f, 0.0f));
        } else {
            // A dynamic mover is pushed in every step, because otherwise it could bounce off and
            // begin a second contact.
            world.AddForce(mover, Vec3(1.0f, 0.0f, 0.0f), ForceMode::Acceleration);
        }
    }

    // Counts what began in the last step, so it has to be called after each one. Events are
    // appended to out without clearing it, which lets a caller gather them over many steps.
    int Begins(std::vector<ContactEvent>* out = nullptr) const {
        int n = 0;
        for (const ContactEvent& e : world.NewContacts()) {
            ++n;
            if (out) out->push_back(e);
        }
        return n;
    }

    bool Ended() const {
        // The pair is matched in either order, so this helper does not depend on which body has
        // the lower slot.
        return std::any_of(
            world.EndedContacts().begin(), world.EndedContacts().end(), [&](const ContactEvent& e) {
                return (e.a == mover && e.b == target) || (e.a == target && e.b == mover);
            });
    }

    BodyHandle target, mover;
};

TEST_P(ContactPairs, BeginsOncePerTouchAndAgainAfterSeparating) {
    const PairCase& c = GetParam();
    std::vector<ContactEvent> events;
    for (int i = 0; i < 100; ++i) {
        Press();
        world.Step(kStep);
        Begins(&events);
    }
    // Stops the test here, since front() on an empty vector would be undefined.
    ASSERT_EQ(events.size(), 1u) << "a pair that stays in touch is reported once";
    const ContactEvent& e = events.front();
    EXPECT_EQ(e.kind, c.expected);
    EXPECT_EQ(e.a, target) << "the lower slot comes first";
    EXPECT_EQ(e.b, mover);
    EXPECT_EQ(e.userA, kTargetId);
    EXPECT_EQ(e.userB, kMoverId);
    // The normal points from b (the mover, on the -x side) towards a.
    EXPECT_GT(e.normal.x, 0.9f);
    // The touch is on the target's -x face, at -0.5. The tolerance covers the overlap that a step
    // can produce.
    EXPECT_NEAR(e.point.x, -0.5f, 0.1f);

    // A jump far away rather than a slow retreat, so the contact has to end in the very next step.
    world.SetPosition(mover, Vec3(-5.0f, 0.0f, 0.0f));
    world.Step(kStep);
    EXPECT_TRUE(Ended());
    EXPECT_EQ(Begins(), 0);
    world.Step(kStep);
    EXPECT_FALSE(Ended()) << "an end is reported once";

    // Measured from the target's present position, because a dynamic target has been pushed along
    // by now. A distance of 0.99 overlaps by 0.01.
    world.SetPosition(mover, world.GetPosition(target) - Vec3(0.99f, 0.0f, 0.0f));
    // Gives a dynamic mover the target's velocity so that the two do not drift apart at once and
    // begin more than one contact.
    world.SetVelocity(mover, world.GetVelocity(target));
    events.clear();
    for (int i = 0; i < 10; ++i) {
        Press();
        world.Step(kStep);
        Begins(&events);
    }
    EXPECT_EQ(events.size(), 1u) << "touching again is a new contact";
}

// mover kind, trigger, form | target kind, trigger, form | reported as
const PairCase kPairCases[] = {
    {"DynamicOnStatic", BodyKind::Dynamic, false, Form::Box, BodyKind::Static, false, Form::Box,
     ContactKind::Collision},
    {"DynamicOnDynamic", BodyKind::Dynamic, false, Form::Box, BodyKind::Dynamic, false, Form::Box,
     ContactKind::Collision},
    {"KinematicOnStatic", BodyKind::Kinematic, false, Form::Box, BodyKind::Static, false, Form::Box,
     ContactKind::Collision},
    {"KinematicOnKinematic", BodyKind::Kinematic, false, Form::Box, BodyKind::Kinematic, false,
     Form::Box, ContactKind::Collision},
    {"KinematicSphereOnStaticSphere", BodyKind::Kinematic, false, Form::Sphere, BodyKind::Static,
     false, Form::Sphere, ContactKind::Collision},
    {"DynamicIntoStaticTrigger", BodyKind::Dynamic, false, Form::Box, BodyKind::Static, true,
     Form::Box, ContactKind::Trigger},
    {"KinematicIntoStaticTrigger", BodyKind::Kinematic, false, Form::Sphere, BodyKind::Static, true,
     Form::Box, ContactKind::Trigger},
    {"KinematicTriggerOverDynamic", BodyKind::Kinematic, true, Form::Box, BodyKind::Dynamic, false,
     Form::Box, ContactKind::Trigger},
};

INSTANTIATE_TEST_SUITE_P(Pairs, ContactPairs, ::testing::ValuesIn(kPairCases), CaseName<PairCase>);

class Contacts : public PhysicsFixture {};

TEST_F(Contacts, KinematicContactCarriesItsVelocity) {
    world.SetGravity(Vec3(0.0f));
    const BodyHandle wall = Box({0.0f, 0.0f, 0.0f}, 1, BodyKind::Static);
    const BodyHandle ball = world.CreateBody({.kind = BodyKind::Kinematic,
                                              .position = {-1.0f, 0.0f, 0.0f},
                                              .contactOffset = 0.01f,
                                              .userId = 2,
                                              .shapes = {SphereShape{.radius = 0.3f}}});
    std::vector<ContactEvent> events;
    // The ball's surface starts 0.2 from the wall and covers 0.02 per step, so the touch is due
    // after about 10 steps. The limit of 20 keeps a missed contact from looping forever.
    for (int i = 0; i < 20 && events.empty(); ++i) {
        world.MovePosition(ball, world.GetPosition(ball) + Vec3(0.02f, 0.0f, 0.0f));
        world.Step(kStep);
        // Copies the events, since the lists are read again after each step and the loop ends on
        // the first one that is not empty.
        events.assign(world.NewContacts().begin(), world.NewContacts().end());
    }
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].a, wall);
    // Velocity of a (the wall) minus b (the ball moving +x at 1 unit/s).
    EXPECT_TRUE(Near(events[0].relativeVelocity, Vec3(-1.0f, 0.0f, 0.0f), 1e-3f));
}

TEST_F(Contacts, BallStoppingShortOfASurfaceTouchesWithinItsOffset) {
    world.SetGravity(Vec3(0.0f));
    Box({0.0f, 0.0f, 0.0f}, 1, BodyKind::Static);
    // The bricks ball halts 0.005 short of the surface it reflects on.
    const BodyHandle ball = world.CreateBody({.kind = BodyKind::Kinematic,
                                              .position = {-2.0f, 0.0f, 0.0f},
                                              .contactOffset = 0.01f,
                                              .userId = 2,
                                              .shapes = {SphereShape{.radius = 0.3f}}});
    world.Step(kStep);
    // The ball's surface ends at -0.805 + 0.3 = -0.505, while the box's face is at -0.5. The gap
    // of 0.005 is within the ball's contact offset of 0.01, so it counts as a touch.
    world.MovePosition(ball, Vec3(-0.805f, 0.0f, 0.0f));
    world.Step(kStep);
    EXPECT_EQ(world.NewContacts().size(), 1u);
    // Steps without a new target must keep the touch alive. Had it ended here, the step after the
    // retreat would have no end to report.
    for (int i = 0; i < 5; ++i) world.Step(kStep);
    world.MovePosition(ball, Vec3(-2.0f, 0.0f, 0.0f));
    world.Step(kStep);
    EXPECT_EQ(world.EndedContacts().size(), 1u);
}

TEST_F(Contacts, DisabledBodyLeavesTheSimulationAndComesBackTouching) {
    Floor(1);
    const BodyHandle box = Box({0.0f, 0.5f, 0.0f}, 2);
    world.Step(kStep);
    ASSERT_EQ(world.NewContacts().size(), 1u);

    world.SetEnabled(box, false);
    // Disabling a body ends its touches in the next step, as separating would.
    world.Step(kStep);
    EXPECT_EQ(world.EndedContacts().size(), 1u);
    const Vec3 held = world.GetPosition(box);
    for (int i = 0; i < 10; ++i) {
        world.Step(kStep);
        EXPECT_TRUE(world.NewContacts().empty());
    }
    EXPECT_EQ(world.GetPosition(box), held) << "a disabled body does not fall";
    // Starts above the box and goes straight down through where it is held, so a hit on the floor
    // shows that the box was skipped.
    const auto below = world.Raycast({0.0f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 10.0f);
    ASSERT_TRUE(below.has_value());
    EXPECT_EQ(below->userId, 1u) << "queries pass through a disabled body";

    world.SetEnabled(box, true);
    world.Step(kStep);
    // The box has not moved, yet being enabled again starts a new contact instead of resuming the
    // old one.
    EXPECT_EQ(world.NewContacts().size(), 1u);
}

TEST_F(Contacts, DestroyedBodyEndsItsPairs) {
    Floor(1);
    const BodyHandle box = Box({0.0f, 0.5f, 0.0f}, 2);
    world.Step(kStep);
    ASSERT_EQ(world.NewContacts().size(), 1u);
    world.DestroyBody(box);
    world.Step(kStep);
    ASSERT_EQ(world.EndedContacts().size(), 1u);
    // The event still carries the id of a body that no longer exists when the step runs. The box
    // is side b because the floor was created first.
    EXPECT_EQ(world.EndedContacts()[0].userB, 2u);
}

TEST_F(Contacts, ResizingATouchingBodyDoesNotRestartItsContact) {
    Floor(1);
    const BodyHandle box = Box({0.0f, 0.5f, 0.0f}, 2);
    world.Step(kStep);
    ASSERT_EQ(world.NewContacts().size(), 1u);
    for (int i = 1; i <= 10; ++i) {
        // Grows the box from 1.01 to 1.10 times its size while it is in touch with the floor.
        // Replacing the shape must not be reported as an end followed by a begin.
        world.SetScale(box, Vec3(1.0f + 0.01f * float(i)));
        world.Step(kStep);
        EXPECT_TRUE(world.NewContacts().empty());
        EXPECT_TRUE(world.EndedContacts().empty());
    }
}

struct LayerCase {
    const char* name;
    int layerA, layerB;  // of the two bodies
    // With -1 the matrix keeps its default, in which the layers collide.
    int offA, offB;      // pair switched off, -1 for none
    bool touches;
};

class LayerMatrix : public PhysicsFixture, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(LayerMatrix, FiltersContacts) {
    const LayerCase& c = GetParam();
    world.SetGravity(Vec3(0.0f));
    if (c.offA >= 0) world.SetLayerCollision(c.offA, c.offB, false);
    // Asked in both orders, because switching off a pair has to work whichever layer is named
    // first.
    EXPECT_EQ(world.LayersCollide(c.layerA, c.layerB), c.touches);
    EXPECT_EQ(world.LayersCollide(c.layerB, c.layerA), c.touches);
    // The casts are needed because braces do not allow a narrowing conversion from an int that is
    // not a constant.
    world.CreateBody({.kind = BodyKind::Static,
                      .layer = uint8_t(c.layerA),
                      .userId = 1,
                      .shapes = {BoxShape{}}});
    // At 0.9 the unit boxes already overlap by 0.1, so a single step decides whether a contact is
    // reported.
    world.CreateBody({.kind = BodyKind::Kinematic,
                      .layer = uint8_t(c.layerB),
                      .position = {0.9f, 0.0f, 0.0f},
                      .userId = 2,
                      .shapes = {BoxShape{}}});
    world.Step(kStep);
    EXPECT_EQ(world.NewContacts().size(), c.touches ? 1u : 0u);
}

// layers of the bodies | pair switched off | touches
const LayerCase kLayerCases[] = {
    {"SameLayerByDefault", 0, 0, -1, -1, true}, {"PairOff", 3, 7, 3, 7, false},
    {"PairOffIsSymmetric", 3, 7, 7, 3, false},  {"LayerOffWithItself", 5, 5, 5, 5, false},
    {"OtherPairOff", 3, 8, 3, 7, true},         {"HighestAndLowest", 31, 0, 0, 31, false},
};

INSTANTIATE_TEST_SUITE_P(Layers, LayerMatrix, ::testing::ValuesIn(kLayerCases),
                         CaseName<LayerCase>);

TEST_F(Contacts, LayerMatrixChangesApplyToTouchingPairs) {
    Floor(1);
    const BodyHandle box = world.CreateBody(
        {.layer = 4, .position = {0.0f, 0.5f, 0.0f}, .userId = 2, .shapes = {BoxShape{}}});
    StepFor(1.0f);
    // The change is made while the box rests on the floor, so it has to reach a pair that is
    // already touching and not just new ones.
    world.SetLayerCollision(0, 4, false);
    world.Step(kStep);
    EXPECT_EQ(world.EndedContacts().size(), 1u);
    world.SetLayerCollision(0, 4, true);
    world.Step(kStep);
    EXPECT_EQ(world.NewContacts().size(), 1u);

    // Layer 6 collides with the floor by default, so the pair is switched off before the next
    // step. The box then has nothing to hold it up.
    world.SetLayer(box, 6);
    world.SetLayerCollision(0, 6, false);
    StepFor(0.5f);
    EXPECT_LT(world.GetPosition(box).y, 0.0f) << "falls through the floor it no longer meets";
}

// Bodies of several shapes, or of one shape off its origin, dropped on the floor from 2
// units up: they come to rest on it and report one touch.
struct CompoundCase {
    const char* name;
    std::vector<Shape> shapes;
    // Equals the distance from the origin down to the lowest point of the shapes, since that point
    // comes to rest at floor height 0.
    float restingY;  // of the body's origin
};

// For example, the box centred at -0.25 reaches down to -0.25 - 0.5 = -0.75 and rests with its
// origin at 0.75. The flat box reaches -0.6 - 0.1 = -0.7, and the raised sphere 0.2 - 0.5 = -0.3.
const CompoundCase kCompoundCases[] = {
    {"BoxAboveItsOrigin", {BoxShape{.center = {0.0f, 0.5f, 0.0f}}}, 0.0f},
    {"BoxBelowItsOrigin", {BoxShape{.center = {0.0f, -0.25f, 0.0f}}}, 0.75f},
    {"TwoBoxesSideBySide", {BoxShape{}, BoxShape{.center = {1.0f, 0.0f, 0.0f}}}, 0.5f},
    {"BoxOnAFlatBox",
     {BoxShape{}, BoxShape{.halfExtents = {1.0f, 0.1f, 1.0f}, .center = {0.0f, -0.6f, 0.0f}}},
     0.7f},
    {"SphereAboveItsOrigin", {SphereShape{.radius = 0.5f, .center = {0.0f, 0.2f, 0.0f}}}, 0.3f},
};

class CompoundBodies : public PhysicsFixture, public ::testing::WithParamInterface<CompoundCase> {};

TEST_P(CompoundBodies, RestOnTheFloorAndTouchItOnce) {
    const BodyHandle floor = Floor(1);
    const BodyHandle body = world.CreateBody(
        {.position = {0.0f, 2.0f, 0.0f}, .userId = 2, .shapes = GetParam().shapes});
    int begins = 0;
    for (int i = 0; i < 150; ++i) {
        world.Step(kStep);
        // Contacts are reported per pair of bodies and not per shape: the two boxes side by side
        // both land on the floor, yet must add up to one begin.
        for (const ContactEvent& e : world.NewContacts())
            begins += (e.a == body && e.b == floor) || (e.a == floor && e.b == body) ? 1 : 0;
    }
    EXPECT_NEAR(world.GetPosition(body).y, GetParam().restingY, 0.02f);
    EXPECT_EQ(begins, 1);
}

INSTANTIATE_TEST_SUITE_P(Shapes, CompoundBodies, ::testing::ValuesIn(kCompoundCases),
                         CaseName<CompoundCase>);

}  // namespace
}  // namespace engine::physics_test
