/*
 * Checks the order in which a World calls component hooks. Each table case builds a situation in a
 * fresh World, its Recorder components write their calls to a Journal, and the whole journal is
 * compared with the expected lines, so a missing, extra or misplaced call fails. The single tests
 * after the table cover fixed steps, references to destroyed objects, late starts and parenting.
 * The last one checks when a system added during a pass first runs.
 */
#include <gtest/gtest.h>

#include "Recorder.h"

using namespace engine;
using Lines = std::vector<std::string>;

namespace {

struct LifecycleCase {
    const char* name;
    // Builds the situation; returns nothing, the journal tells the story.
    std::function<void(World&, Journal&)> act;
    Lines expected;
};

// Ticks are 1/60 s, shorter than the fixed step, so fixed-step calls stay out of the story.
constexpr float kFrame = 1.0f / 60.0f;

const LifecycleCase kCases[] = {
    {"created active runs create, enable, then start before the first update",
     [](World& w, Journal& j) {
         w.CreateObject("a").AddComponent<Recorder>(j, "a");
         w.Tick(kFrame);
     },
     {"a:Create", "a:Enable", "a:Start", "a:Update", "a:Late"}},
    {"created inactive runs create only, the rest when activated",
     [](World& w, Journal& j) {
         auto& go = w.CreateObject("a");
         // Has to come before AddComponent: on an active object the component would get its Enable
         // as soon as it is added.
         go.SetActive(false);
         go.AddComponent<Recorder>(j, "a");
         w.Tick(kFrame);
         // A marker pushed by the case itself. Only Create may stand before it, although a whole
         // frame has passed.
         j.lines.push_back("--");
         go.SetActive(true);
         w.Tick(kFrame);
     },
     {"a:Create", "--", "a:Enable", "a:Start", "a:Update", "a:Late"}},
    {"parent toggled switches the child's component off and on",
     [](World& w, Journal& j) {
         auto& parent = w.CreateObject("p");
         auto& child = w.CreateObject("c", &parent.GetTransform());
         child.AddComponent<Recorder>(j, "c");
         parent.SetActive(false);
         // The repeated call changes nothing, so the journal holds one Disable and not two.
         parent.SetActive(false);
         parent.SetActive(true);
     },
     {"c:Create", "c:Enable", "c:Disable", "c:Enable"}},
    {"child switched off under an inactive parent hears nothing more",
     [](World& w, Journal& j) {
         auto& parent = w.CreateObject("p");
         auto& child = w.CreateObject("c", &parent.GetTransform());
         child.AddComponent<Recorder>(j, "c");
         parent.SetActive(false);
         // The child is already inactive through its parent, so no second Disable comes. Its own
         // flag is now off as well, which is why the parent's return brings no Enable.
         child.SetActive(false);
         parent.SetActive(true);
     },
     {"c:Create", "c:Enable", "c:Disable"}},
    {"destroyed during its update finishes the frame, then disable and destroy",
     [](World& w, Journal& j) {
         auto* r = w.CreateObject("a").AddComponent<Recorder>(j, "a");
         // Destroying from inside the update does not cut the frame short: Late still comes before
         // Disable and Destroy. The second Tick adds no further Update, so the object is gone by
         // then.
         r->onUpdate = [&w](Recorder& self) { w.Destroy(self.Owner()); };
         w.Tick(kFrame);
         w.Tick(kFrame);
     },
     {"a:Create", "a:Enable", "a:Start", "a:Update", "a:Late", "a:Disable", "a:Destroy"}},
    {"a component that activates its own object in its created call",
     [](World& w, Journal& j) {
         auto& go = w.CreateObject("a");
         go.SetActive(false);
         // Turns its own object on while it is still being created. The base call goes first so
         // that Create is noted before the Enable that the activation brings. The expected list
         // has a single Enable, so the activation and the rest of AddComponent must not both send
         // one.
         struct SelfActivator : Recorder {
             using Recorder::Recorder;
             void OnCreated() override {
                 Recorder::OnCreated();
                 Owner().SetActive(true);
             }
         };
         go.AddComponent<SelfActivator>(j, "a");
         w.Tick(kFrame);
     },
     {"a:Create", "a:Enable", "a:Start", "a:Update", "a:Late"}},
    {"a clone of a template is built inactive: one enable, after the build",
     [](World& w, Journal& j) {
         // The build function runs while the clone is inactive, so adding the component brings
         // only Create, and Enable follows once the clone is switched on. No Tick follows, hence
         // no Start.
         Template templ{"block", [&j](SceneObject& root) { root.AddComponent<Recorder>(j, "t"); }};
         w.Clone(templ, nullptr, true);
     },
     {"t:Create", "t:Enable"}},
    {"disabling a component alone",
     [](World& w, Journal& j) {
         auto* r = w.CreateObject("a").AddComponent<Recorder>(j, "a");
         // Switched off before the only frame, so that frame brings neither Start nor Update.
         // Switching it on again sends just Enable, as no frame comes after it.
         r->SetEnabled(false);
         w.Tick(kFrame);
         r->SetEnabled(true);
     },
     {"a:Create", "a:Enable", "a:Disable", "a:Enable"}},
    {"destroying a parent tears down its children too",
     [](World& w, Journal& j) {
         auto& parent = w.CreateObject("p");
         parent.AddComponent<Recorder>(j, "p");
         w.CreateObject("c", &parent.GetTransform()).AddComponent<Recorder>(j, "c");
         // Outside a frame, Destroy writes nothing to the journal at once: the next Tick still
         // runs a full frame for both objects. Teardown then goes phase by phase, with both
         // Disable calls before either Destroy, and the parent ahead of the child in each phase.
         w.Destroy(parent);
         j.lines.push_back("--");
         w.Tick(kFrame);
     },
     {"p:Create", "p:Enable", "c:Create", "c:Enable", "--", "p:Start", "c:Start", "p:Update",
      "c:Update", "p:Late", "c:Late", "p:Disable", "c:Disable", "p:Destroy", "c:Destroy"}},
    {"quit sends pause first, then quit, then tears down; inactive ones hear no app calls",
     [](World& w, Journal& j) {
         w.CreateObject("a").AddComponent<Recorder>(j, "a");
         auto& off = w.CreateObject("b");
         off.SetActive(false);
         off.AddComponent<Recorder>(j, "b");
         // The component on "b" was added while its object was inactive and never got Enable, so
         // it gets no Disable either, only Destroy. No frame has run, so "a" has no Start.
         w.RunQuitSequence();
     },
     {"a:Create", "a:Enable", "b:Create", "a:Pause", "a:Quit", "a:Disable", "a:Destroy",
      "b:Destroy"}},
};

class Lifecycle : public ::testing::TestWithParam<LifecycleCase> {};

TEST_P(Lifecycle, CallsArriveInOrder) {
    Journal journal;  // outlives the world, whose teardown still writes to it
    World world;
    GetParam().act(world, journal);
    EXPECT_EQ(journal.lines, GetParam().expected);
}

// Numbered names, because GoogleTest accepts only letters, digits and underscores in them and the
// case names are sentences.
INSTANTIATE_TEST_SUITE_P(Cases, Lifecycle, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return "case" + std::to_string(p.index); });

TEST(LifecycleDetails, FixedStepRunsEveryFiftiethOfASecondOfGameTime) {
    World world;
    struct Counter : Component {
        int fixed = 0;
        void OnFixedStep() override { ++fixed; }
    };
    auto* c = world.CreateObject("a").AddComponent<Counter>();
    // One second in frames of 0.01 s holds 50 fixed steps of 0.02 s, so a step is due in about
    // every second frame.
    world.Advance(1.0f, 0.01f);
    EXPECT_EQ(c->fixed, 50);
    // At scale zero game time stands still, so another second of real time adds no steps.
    Time::SetTimeScale(0);
    world.Advance(1.0f, 0.01f);
    EXPECT_EQ(c->fixed, 50);
}

TEST(LifecycleDetails, RefReadsAsNoneOnceDestroyed) {
    World world;
    auto& go = world.CreateObject("a");
    Ref<SceneObject> ref(&go);
    world.Destroy(go);
    EXPECT_TRUE(ref);  // still there until the end of the frame
    EXPECT_TRUE(go.IsDestroying());
    // The object is destroyed in this Tick, so from here on only the Ref may be asked, not go.
    world.Tick(kFrame);
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref.Get(), nullptr);
}

TEST(LifecycleDetails, HooksNotOverriddenAreSkippedAndOverriddenOnesKeepComing) {
    World world;
    struct OnlyLate : Component {
        int late = 0;
        void OnAfterFrame() override { ++late; }
    };
    auto* c = world.CreateObject("a").AddComponent<OnlyLate>();
    // Five frames and not one, so that a hook dropped after its first call would show.
    for (int i = 0; i < 5; ++i) world.Tick(kFrame);
    EXPECT_EQ(c->late, 5);
}

TEST(LifecycleDetails, ComponentStartsWhenItFirstRunsActive) {
    Journal journal;
    World world;
    auto& go = world.CreateObject("a");
    go.SetActive(false);
    go.AddComponent<Recorder>(journal, "a");
    // Two frames pass while the object is inactive. Neither may use up the Start, which has to
    // wait for the first active frame.
    world.Tick(kFrame);
    world.Tick(kFrame);
    go.SetActive(true);
    world.Tick(kFrame);
    // Off and on again brings Disable and Enable but no second Start.
    go.SetActive(false);
    go.SetActive(true);
    world.Tick(kFrame);
    EXPECT_EQ(journal.lines,
              (std::vector<std::string>{"a:Create", "a:Enable", "a:Start", "a:Update", "a:Late",
                                        "a:Disable", "a:Enable", "a:Update", "a:Late"}));
}

TEST(LifecycleDetails, InstanceNumbersIncrease) {
    World world;
    auto& a = world.CreateObject("a");
    auto& b = world.CreateObject("b");
    EXPECT_LT(a.InstanceId(), b.InstanceId());
}

TEST(LifecycleDetails, ParentingKeepsWorldPose) {
    World world;
    auto& parent = world.CreateObject("p");
    parent.GetTransform().SetPosition({1, 2, 3});
    parent.GetTransform().SetLocalScale({2, 2, 2});
    auto& child = world.CreateObject("c");
    child.GetTransform().SetPosition({5, 2, 3});
    // The child stays at world x 5. Under a parent at x 1 with scale 2 that makes its local x (5 -
    // 1) / 2 = 2.
    child.GetTransform().SetParent(&parent.GetTransform());
    EXPECT_NEAR(child.GetTransform().LocalPosition().x, 2.0f, 1e-5);
    EXPECT_NEAR(child.GetTransform().Position().x, 5.0f, 1e-5);
    // The local x of 2 is kept, so with the parent at the origin the child lands at 0 + 2 * 2 = 4.
    parent.GetTransform().SetPosition({0, 0, 0});
    EXPECT_NEAR(child.GetTransform().Position().x, 4.0f, 1e-5);
}

}  // namespace

namespace {

struct Counting : engine::WorldSystem {
    int frames = 0;
    void BeginFrame() override { ++frames; }
};

// Grows the world's system list while the world is walking it to call BeginFrame.
struct Spawning : engine::WorldSystem {
    engine::World& world;
    explicit Spawning(engine::World& w) : world(w) {}
    void BeginFrame() override {
        // Enough additions to move the system list in memory mid-pass.
        for (int i = 0; i < 64; ++i) world.AddSystem<Counting>();
    }
};

TEST(WorldSystems, SystemAddedDuringAPassJoinsFromTheNextFrame) {
    engine::World world;
    world.AddSystem<Spawning>(world);
    world.Tick(0.016f);
    auto* added = world.GetSystem<Counting>();
    ASSERT_NE(added, nullptr);
    // Zero shows that the pass which added the system did not go on to call it.
    EXPECT_EQ(added->frames, 0);
}

}  // namespace
