/*
 * Builds small scenes of objects with colliders and rigid bodies, runs them in fixed frames and
 * checks what game code gets back: contact and trigger callbacks, moved transforms and query hits.
 * The fixture's world carries the physics system, and its helpers attach a log to the floor and
 * boxes they make, so a test can look at both sides of a pair. Tests set up objects first, then
 * advance the world, then compare positions and logged names; the query test asks without
 * advancing at all.
 */
#include <gtest/gtest.h>

#include "engine/physics/scene/Collider.h"
#include "engine/physics/scene/Physics.h"
#include "engine/physics/scene/PhysicsSystem.h"
#include "engine/physics/scene/Rigidbody.h"
#include "tests/support/Frames.h"

using namespace engine;

namespace {

using testsupport::kFrameStep;

// Names are appended in call order and repeats are kept, so comparing a whole list also checks
// that a callback came exactly once. The hook runs after the name is stored, so a contact that
// switches its own object off is still counted.
struct ContactLog : Component {
    std::vector<std::string> contacts, triggers;
    std::function<void(ContactLog&, SceneObject&)> onContact;
    void OnContact(const ContactInfo& info) override {
        contacts.push_back(info.other->Name());
        if (onContact) onContact(*this, *info.other);
    }
    void OnTriggerEntered(SceneObject& other) override { triggers.push_back(other.Name()); }
};

struct PhysicsScene : ::testing::Test {
    World world;
    PhysicsScene() { world.AddSystem<PhysicsSystem>(); }

    // With its centre at -0.5 and a half height of 0.5, the floor's top lies at y = 0, so heights
    // in the tests read as heights above the floor.
    SceneObject& Floor() {
        auto& floor = world.CreateObject("floor");
        floor.GetTransform().SetPosition({0, -0.5f, 0});
        floor.AddComponent<Collider>(
            Collider::Settings{.shape = BoxShape{.halfExtents = {20, 0.5f, 20}}});
        floor.AddComponent<ContactLog>();
        return floor;
    }
    SceneObject& Box(std::string name, Vec3 at, Rigidbody::Settings body = {}) {
        auto& box = world.CreateObject(std::move(name));
        box.GetTransform().SetPosition(at);
        box.AddComponent<Rigidbody>(body);
        box.AddComponent<Collider>();
        box.AddComponent<ContactLog>();
        return box;
    }
};

TEST_F(PhysicsScene, FallingBoxLandsAndBothSidesHearTheContactOnce) {
    auto& floor = Floor();
    auto& box = Box("box", {0, 2, 0});
    world.Advance(2.0f, kFrameStep);
    // The default collider reaches 0.5 below the box's centre, so a box at rest on y = 0 has its
    // centre at 0.5.
    EXPECT_NEAR(box.GetTransform().Position().y, 0.5f, 0.02f);
    EXPECT_EQ(box.GetComponent<ContactLog>()->contacts, (std::vector<std::string>{"floor"}));
    EXPECT_EQ(floor.GetComponent<ContactLog>()->contacts, (std::vector<std::string>{"box"}));
}

TEST_F(PhysicsScene, TriggerEntryReachesBothSides) {
    auto& zone = world.CreateObject("zone");
    zone.AddComponent<Collider>(
        Collider::Settings{.shape = BoxShape{.halfExtents = {2, 0.2f, 2}}, .isTrigger = true});
    auto* zoneLog = zone.AddComponent<ContactLog>();
    auto& box = Box("box", {0, 2, 0});
    // There is no floor here. The zone's top is at 0.2 and the box's underside starts at 1.5, so
    // it must fall 1.3 units within this second to enter.
    world.Advance(1.0f, kFrameStep);
    EXPECT_EQ(zoneLog->triggers, (std::vector<std::string>{"box"}));
    EXPECT_EQ(box.GetComponent<ContactLog>()->triggers, (std::vector<std::string>{"zone"}));
}

TEST_F(PhysicsScene, FrozenTiltSurvivesImpulseAndTorque) {
    Floor();
    auto& box = Box("box", {0, 0.5f, 0}, {.constraints = Freeze::RotationX | Freeze::RotationZ});
    auto* body = box.GetComponent<Rigidbody>();
    body->AddForce({0, 0, 23}, ForceMode::Impulse);
    body->AddTorque({40, 30, 40}, ForceMode::Impulse);
    world.Advance(1.0f, kFrameStep);
    // Rotation about Y stays free, so the torque may spin the box. The up vector ignores such a
    // spin and shows only tilt, which the X and Z parts of the torque would cause if the freeze
    // failed.
    const Vec3 up = box.GetTransform().Up();
    EXPECT_NEAR(up.y, 1.0f, 1e-3f);
    EXPECT_GT(box.GetTransform().Position().z, 1.0f);
}

TEST_F(PhysicsScene, ObjectSwitchedOffByAnEarlierContactHearsNoMoreThisStep) {
    Floor();
    // A heavy charge falls onto two blocks at once and removes itself at the first touch.
    auto& left = Box("left", {-0.6f, 0.5f, 0});
    auto& right = Box("right", {0.6f, 0.5f, 0});
    auto& charge = world.CreateObject("charge");
    // The charge's underside is at 1.2 - 0.2 = 1.0, level with the tops of both blocks, and its
    // half width of 1.2 spans them both. The two touches therefore fall in one step, which this
    // test depends on.
    charge.GetTransform().SetPosition({0, 1.2f, 0});
    charge.AddComponent<Rigidbody>();
    charge.AddComponent<Collider>(
        Collider::Settings{.shape = BoxShape{.halfExtents = {1.2f, 0.2f, 0.4f}}});
    auto* log = charge.AddComponent<ContactLog>();
    log->onContact = [](ContactLog& self, SceneObject& other) {
        if (other.Name() == "floor") return;
        other.SetActive(false);
        self.Owner().SetActive(false);
    };
    world.Advance(1.0f, kFrameStep);
    EXPECT_EQ(log->contacts.size(), 1u);
    // Which block is reported first is left open; what matters is that exactly one was switched
    // off, because the second contact was dropped once the charge was inactive.
    EXPECT_NE(left.ActiveSelf(), right.ActiveSelf());
}

TEST_F(PhysicsScene, PooledCloneReactivatedWherePlacedWhileOff) {
    Floor();
    auto& box = Box("box", {0, 0.5f, 0});
    world.Advance(0.2f, kFrameStep);
    box.SetActive(false);
    box.GetTransform().SetPosition({5, 3, 0});
    box.SetActive(true);
    world.Tick(kFrameStep);
    // Had the body kept its pose from before the switch-off, x would still be near 0. The height
    // limit of 2.5 leaves room for one frame of falling from 3.
    EXPECT_NEAR(box.GetTransform().Position().x, 5.0f, 1e-3f);
    EXPECT_GT(box.GetTransform().Position().y, 2.5f);
}

TEST_F(PhysicsScene, QueriesFindObjectsThroughLayerMasks) {
    auto& wall = world.CreateObject("wall");
    wall.SetLayer(12);
    wall.GetTransform().SetPosition({0, 0, 10});
    wall.AddComponent<Collider>(Collider::Settings{.shape = BoxShape{.halfExtents = {5, 5, 0.5f}}});
    auto hit = Physics::Raycast({0, 0, 0}, {0, 0, 1}, 50, LayerBit(12));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, &wall);
    // The wall's near face is at 10 - 0.5 = 9.5. The sphere cast below stops a radius earlier, at
    // 9.5 - 0.3 = 9.2, since its distance is the centre's travel.
    EXPECT_NEAR(hit->distance, 9.5f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 50, LayerBit(3)));
    auto sphere = Physics::SphereCast({0, 0, 0}, 0.3f, {0, 0, 1}, 50, LayerBit(12));
    ASSERT_TRUE(sphere);
    EXPECT_NEAR(sphere->distance, 9.2f, 1e-3f);
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 9}, 1.0f).size(), 1u);
}

TEST_F(PhysicsScene, KinematicMovedByItsTransformReportsContacts) {
    auto& target = world.CreateObject("target");
    target.GetTransform().SetPosition({0, 0, 3});
    target.AddComponent<Collider>();
    auto& mover = Box("mover", {0, 0, 0}, {.isKinematic = true});
    for (int i = 0; i < 60; ++i) {
        // Each tick moves the box 0.05, up to 2.95. The unit boxes meet around z = 2 and overlap
        // for the rest of the loop, yet the log must hold the target only once.
        mover.GetTransform().SetPosition({0, 0, 3.0f * static_cast<float>(i) / 60.0f});
        world.Tick(kFrameStep);
    }
    EXPECT_EQ(mover.GetComponent<ContactLog>()->contacts, (std::vector<std::string>{"target"}));
}

}  // namespace
