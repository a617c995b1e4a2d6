/*
 * Checks how a World loads, activates and unloads scenes, both directly and through AsyncOperation
 * handles that advance as the world is ticked. The fixture registers two scene builders, boot at
 * index 0 and game at index 1, and loads boot before a test body runs. Tests then queue operations
 * on index 1, run frames until they finish, and look at the scenes, the objects or the shared
 * journal that the Recorder components write to. The last suite reuses the fixture with a table to
 * compare when a queued operation starts after an unload and after a load.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct SceneFixture : ::testing::Test {
    Journal journal;  // outlives the world, whose teardown still writes to it
    World world;
    SceneFixture() {
        // The builders capture the fixture and run when a scene is built, not here, so a second
        // load of index 1 builds a new "game" object with its own Recorder.
        world.SetBuildList({
            {"Boot",
             [this](Scene&) {
                 world.CreateObject("boot").AddComponent<Recorder>(journal, "boot");
             }},
            {"Game",
             [this](Scene&) {
                 world.CreateObject("game").AddComponent<Recorder>(journal, "game");
             }},
        });
        world.LoadScene(0);
        // The result is dropped: the call is there so that the lines written while boot was
        // loading do not mix with what a test reads later.
        journal.Take();
    }
    // Ticks until the operation is done or the limit is reached, and returns the number of ticks.
    // A result equal to the limit can therefore mean that the operation is still pending. The
    // handle is dereferenced at once, so it must not be null.
    int Frames(const std::shared_ptr<AsyncOperation>& op, int limit = 20) {
        int n = 0;
        while (!op->IsDone() && n < limit) {
            world.Tick(kFrame);
            ++n;
        }
        return n;
    }
};

TEST_F(SceneFixture, AdditiveLoadReportsProgressThenBuilds) {
    auto op = world.LoadSceneAsync(1);
    ASSERT_TRUE(op);
    EXPECT_FALSE(op->IsDone());
    world.Tick(kFrame);
    // One tick has to start the load without finishing it, and the scene must not be findable by
    // index while it is pending.
    EXPECT_GT(op->Progress(), 0.0f);
    EXPECT_LT(op->Progress(), 0.9f);
    EXPECT_EQ(world.GetSceneByBuildIndex(1), nullptr);
    Frames(op);
    ASSERT_TRUE(op->IsDone());
    Scene* game = world.GetSceneByBuildIndex(1);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->RootObjects().size(), 1u);
    EXPECT_NE(world.GetSceneByBuildIndex(0), nullptr);
    EXPECT_TRUE(world.SetActiveScene(game));
    EXPECT_EQ(world.ActiveScene(), game);
    // An object created without a parent goes into the active scene, which is why the test
    // switches scenes first.
    EXPECT_EQ(world.CreateObject("made later").GetScene(), game);
}

TEST_F(SceneFixture, ActivationWaitsAtNinetyPercentUntilAllowed) {
    auto op = world.LoadSceneAsync(1);
    op->SetAllowSceneActivation(false);
    // Ten ticks out of a limit of ten means the loop ran out, so the load was still held back at
    // the end.
    EXPECT_EQ(Frames(op, 10), 10);
    EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
    EXPECT_EQ(world.GetSceneByBuildIndex(1), nullptr);
    op->SetAllowSceneActivation(true);
    // The load has nothing left but activation, so a single tick after permission must finish it.
    world.Tick(kFrame);
    EXPECT_TRUE(op->IsDone());
    EXPECT_NE(world.GetSceneByBuildIndex(1), nullptr);
}

TEST_F(SceneFixture, UnloadDestroysTheScenesObjectsButKeepsPersistentOnes) {
    auto load = world.LoadSceneAsync(1);
    Frames(load);
    auto& kept = world.CreateObject("kept", nullptr);
    // With game active, the next object is created in the scene about to be unloaded. It survives
    // only because KeepAcrossLoads is called on it before the unload.
    world.SetActiveScene(world.GetSceneByBuildIndex(1));
    auto& keptInGame = world.CreateObject("kept in game");
    world.KeepAcrossLoads(keptInGame);
    journal.Take();
    bool completed = false;
    auto unload = world.UnloadSceneAsync(1);
    ASSERT_TRUE(unload);
    // The callback writes to a local by reference, so the operation has to finish before the test
    // body returns.
    unload->OnCompleted([&] { completed = true; });
    Frames(unload);
    EXPECT_TRUE(completed);
    EXPECT_EQ(world.GetSceneByBuildIndex(1), nullptr);
    std::vector<std::string> teardown;
    // Other journal lines are skipped. The exact match then shows that game is disabled before it
    // is destroyed, once, and that boot's Recorder is not torn down.
    for (const auto& line : journal.lines)
        if (line.ends_with("Disable") || line.ends_with("Destroy")) teardown.push_back(line);
    EXPECT_EQ(teardown, (std::vector<std::string>{"game:Disable", "game:Destroy"}));
    EXPECT_EQ(world.Find("kept"), &kept);
    EXPECT_EQ(world.Find("kept in game"), &keptInGame);
    EXPECT_EQ(world.Find("game"), nullptr);
}

TEST_F(SceneFixture, OperationsRunFirstInFirstOut) {
    auto load = world.LoadSceneAsync(1);
    Frames(load);
    auto unload = world.UnloadSceneAsync(1);
    // Queued while index 1 is still loaded and its unload has not run. Waiting for the reload
    // alone is enough, because the unload has to finish before it.
    auto reload = world.LoadSceneAsync(1);
    std::vector<std::string> order;
    unload->OnCompleted([&] { order.push_back("unloaded"); });
    reload->OnCompleted([&] { order.push_back("loaded"); });
    Frames(reload);
    EXPECT_EQ(order, (std::vector<std::string>{"unloaded", "loaded"}));
    EXPECT_EQ(world.FindComponents<Recorder>().size(), 2u);  // boot + one game copy
}

TEST_F(SceneFixture, IndexOutsideTheBuildListIsRefusedWithALogLine) {
    // Must exist before the refused calls, since it counts the lines they log. The list holds
    // indices 0 and 1, so 2 is the first index past its end.
    LogCapture log;
    EXPECT_EQ(world.LoadSceneAsync(7), nullptr);
    EXPECT_EQ(world.LoadSceneAsync(-1), nullptr);
    EXPECT_EQ(world.LoadScene(2), nullptr);
    EXPECT_EQ(log.Count("not in the build list", LogLevel::Error), 3);
    EXPECT_EQ(world.UnloadSceneAsync(1), nullptr);  // not loaded
}

TEST_F(SceneFixture, ActiveSceneFollowsLoadsAndUnloads) {
    Scene* boot = world.GetSceneByBuildIndex(0);
    EXPECT_EQ(world.ActiveScene(), boot) << "the first load becomes active";
    Frames(world.LoadSceneAsync(1));
    Scene* game = world.GetSceneByBuildIndex(1);
    EXPECT_EQ(world.ActiveScene(), boot)
        << "a later load does not take over a scene that holds objects";
    EXPECT_EQ(world.LoadedScenes(), (std::vector<Scene*>{boot, game}));
    EXPECT_FALSE(world.SetActiveScene(nullptr));
    // Null and the persistent scene are both refused, and a refused call leaves the active scene
    // as it was.
    EXPECT_FALSE(world.SetActiveScene(&world.PersistentScene()));
    EXPECT_EQ(world.ActiveScene(), boot);
    ASSERT_TRUE(world.SetActiveScene(game));
    Frames(world.UnloadSceneAsync(1));
    EXPECT_EQ(world.ActiveScene(), boot)
        << "unloading the active scene hands it to one still loaded";
    EXPECT_EQ(world.LoadedScenes(), (std::vector<Scene*>{boot}));
}

TEST_F(SceneFixture, KeepingAnyObjectOfAHierarchyKeepsAllOfIt) {
    Frames(world.LoadSceneAsync(1));
    world.SetActiveScene(world.GetSceneByBuildIndex(1));
    // Created in game, the active scene, and the two children follow through their parent
    // transforms. Keeping the middle object must move its ancestor as well as its descendant.
    auto& root = world.CreateObject("root");
    auto& middle = world.CreateObject("middle", &root.GetTransform());
    auto& leaf = world.CreateObject("leaf", &middle.GetTransform());
    world.KeepAcrossLoads(middle);
    for (SceneObject* object : {&root, &middle, &leaf})
        EXPECT_EQ(object->GetScene(), &world.PersistentScene()) << object->Name();
    Frames(world.UnloadSceneAsync(1));
    // A single root shows that the hierarchy moved as a whole: middle and leaf were not detached
    // into roots of their own.
    EXPECT_EQ(world.PersistentScene().RootObjects(), (std::vector<SceneObject*>{&root}));
    EXPECT_EQ(world.Find("leaf"), &leaf);
}

struct PacingCase {
    const char* name;
    // Takes the world as an argument because the table is built once, while each test has a fresh
    // world.
    std::function<std::shared_ptr<AsyncOperation>(World&)> first;  // with the game loaded
    bool nextStartsInTheSameFrame;
};

const PacingCase kPacingCases[] = {
    {"an unload", [](World& w) { return w.UnloadSceneAsync(1); }, true},
    {"a load", [](World& w) { return w.LoadSceneAsync(1); }, false},
};

// GoogleTest finds this by argument-dependent lookup and prints the name for a failing case. It
// has to stay in the namespace of PacingCase.
void PrintTo(const PacingCase& c, std::ostream* os) {
    *os << c.name;
}

class OperationPacing : public SceneFixture, public ::testing::WithParamInterface<PacingCase> {};

TEST_P(OperationPacing, TheNextOperationStartsOnlyInTheFrameAnUnloadEnds) {
    Frames(world.LoadSceneAsync(1));
    auto first = GetParam().first(world);
    auto next = world.LoadSceneAsync(1);
    ASSERT_TRUE(first && next);
    // Stops on the tick that finishes the first operation. Any progress of the next one must then
    // have been made within that same tick: above zero after an unload, still zero after a load.
    Frames(first);
    ASSERT_TRUE(first->IsDone());
    EXPECT_EQ(next->Progress() > 0.0f, GetParam().nextStartsInTheSameFrame);
}

// No name generator is passed, so the cases are numbered, which allows spaces in their names.
INSTANTIATE_TEST_SUITE_P(Cases, OperationPacing, ::testing::ValuesIn(kPacingCases));

}  // namespace
