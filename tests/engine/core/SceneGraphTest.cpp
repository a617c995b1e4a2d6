#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Placements asked of a child after each kind of change of an ancestor: the answers kept
// between changes must follow every one of them.
struct AncestorChange {
    const char* name;
    std::function<void(Transform& grandparent, Transform& parent)> change;
};

const AncestorChange kChanges[] = {
    {"GrandparentMoved",
     [](Transform& g, Transform&) {
         g.SetPosition({4, -1, 2});
     }},
    {"GrandparentTurned",
     [](Transform& g, Transform&) {
         g.SetRotation(QuatFromEuler({0, 90, 30}));
     }},
    {"ParentScaledUnevenly",
     [](Transform&, Transform& p) {
         p.SetLocalScale({2, 0.5f, 3});
     }},
    {"ParentMovedUnderTheGrandparent",
     [](Transform&, Transform& p) {
         p.SetLocalPosition({-3, 0, 1});
     }},
    {"ParentTakenOffTheGrandparent", [](Transform&, Transform& p) { p.SetParent(nullptr, false); }},
};

class AncestorChanges : public ::testing::TestWithParam<AncestorChange> {};

void ExpectNear(Vec3 actual, Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST_P(AncestorChanges, WorldPlacementOfAChildFollowsThem) {
    World world;
    Transform& grandparent = world.CreateObject("g").GetTransform();
    Transform& parent = world.CreateObject("p", &grandparent).GetTransform();
    Transform& child = world.CreateObject("c", &parent).GetTransform();
    grandparent.SetPosition({1, 2, 3});
    parent.SetLocalRotation(QuatFromEuler({10, 0, 0}));
    // Asked once before the change, so any answer kept from then would show.
    child.SetPosition({0, 0, 0});
    (void)parent.InverseTransformPoint({1, 1, 1});

    GetParam().change(grandparent, parent);

    const Vec3 target{5, 6, -7};
    child.SetPosition(target);
    ExpectNear(child.Position(), target);
    ExpectNear(parent.TransformPoint(parent.InverseTransformPoint(target)), target);
    ExpectNear(parent.InverseTransformPoint(parent.TransformPoint({1, 2, 3})), {1, 2, 3});
}

INSTANTIATE_TEST_SUITE_P(Cases, AncestorChanges, ::testing::ValuesIn(kChanges),
                         [](const auto& c) { return std::string(c.param.name); });

struct Speaker {
    virtual ~Speaker() = default;
    virtual int Word() const = 0;
};
struct Loud : Component, Speaker {
    int word;
    explicit Loud(int w) : word(w) {}
    int Word() const override { return word; }
};
struct Quiet : Component {};

// Lookups by type are answered from what was found before; every change of the object's
// components must show in the next answer.
TEST(ComponentLookup, AnswersFollowComponentsAddedAndDestroyed) {
    World world;
    SceneObject& object = world.CreateObject("a");
    EXPECT_EQ(object.GetComponent<Loud>(), nullptr);
    EXPECT_EQ(object.GetComponent<Speaker>(), nullptr);

    Loud* first = object.AddComponent<Loud>(1);
    EXPECT_EQ(object.GetComponent<Loud>(), first);
    ASSERT_NE(object.GetComponent<Speaker>(), nullptr);
    EXPECT_EQ(object.GetComponent<Speaker>()->Word(), 1);
    EXPECT_EQ(object.GetComponent<Quiet>(), nullptr);

    Loud* second = object.AddComponent<Loud>(2);
    EXPECT_EQ(object.GetComponent<Loud>(), first);
    EXPECT_EQ(object.GetComponents<Speaker>().size(), 2u);

    world.Destroy(*first);
    EXPECT_EQ(object.GetComponent<Loud>(), first);  // until the end of the frame
    world.Tick(kFrame);
    EXPECT_EQ(object.GetComponent<Loud>(), second);
    EXPECT_EQ(object.GetComponent<Speaker>()->Word(), 2);
    EXPECT_EQ(object.GetComponents<Loud>(), std::vector<Loud*>{second});

    Quiet* quiet = object.AddComponent<Quiet>();
    EXPECT_EQ(object.GetComponent<Quiet>(), quiet);
}

TEST(ComponentLookup, ComponentsOfAnObjectBeingTornDownAreNotFound) {
    World world;
    SceneObject& object = world.CreateObject("a");
    struct Asks : Component {
        Loud** seen;
        explicit Asks(Loud** s) : seen(s) {}
        void OnDestroyed() override { *seen = GetComponent<Loud>(); }
    };
    object.AddComponent<Loud>(1);
    // Torn down after the Loud, which is marked destroyed by then.
    Loud* seen = reinterpret_cast<Loud*>(&object);
    object.AddComponent<Asks>(&seen);
    ASSERT_NE(object.GetComponent<Loud>(), nullptr);  // found, and so kept
    world.Destroy(object);
    world.Tick(kFrame);
    EXPECT_EQ(seen, nullptr);
}

}  // namespace
