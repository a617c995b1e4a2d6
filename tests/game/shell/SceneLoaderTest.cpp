/*
 * Drives a SceneLoader through a small world of an empty boot scene and three levels, ticking
 * frames by hand until each load has run. The loader takes one guarded load at a time, and the
 * tests pin down what a refused request still changes, when callbacks run relative to the busy
 * state, and how a reload replaces a scene. Loads are checked in two places: right after the call,
 * for the index and the return value, and after the frames, for the scenes really present. Each
 * level adds a counting component, so a fresh copy can be told from the old one.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/shell/SceneLoader.h"
#include "tests/support/Frames.h"

namespace {
using testsupport::kFrameStep;

// Counts the copies of each scene that were built.
class Built : public engine::Component {
public:
    // Counts up on construction and is not lowered when a copy goes, so the number is of copies
    // ever built, not of those alive.
    Built(std::map<int, int>& counts, int index) { ++counts[index]; }
};

class SceneLoaderFixture : public ::testing::Test {
protected:
    SceneLoaderFixture() {
        // Boot takes index 0, so that level i sits at build index i and the tests can use the same
        // number for both.
        std::vector<engine::SceneDefinition> list{{"Boot", {}}};
        for (int i = 1; i <= 3; ++i)
            list.push_back({"Level " + std::to_string(i), [this, i](engine::Scene&) {
                                world.CreateObject("level").AddComponent<Built>(built, i);
                            }});
        world.SetBuildList(std::move(list));
        world.LoadScene(0);
        loader = world.CreateObject("loader").AddComponent<SceneLoader>();
    }
    // Ten ticks are what the tests allow a load, or a reload with its unload, to finish.
    void Frames(int n = 10) {
        for (int i = 0; i < n; ++i) world.Tick(kFrameStep);
    }
    bool Loaded(int index) const { return world.GetSceneByBuildIndex(index) != nullptr; }
    void LoadNow(int index) {
        ASSERT_TRUE(loader->LoadLevel(index));
        Frames();
        ASSERT_TRUE(Loaded(index));
    }

    engine::World world;
    std::map<int, int> built;
    SceneLoader* loader = nullptr;
};

// The index starts at 1 although only the boot scene, index 0, has been loaded.
TEST_F(SceneLoaderFixture, StartsAtSceneOne) {
    EXPECT_EQ(loader->CurrentSceneIndex(), 1);
    EXPECT_EQ(loader->LastLevelSceneIndex(), 1);
    EXPECT_FALSE(loader->IsLoading());
}

// The refused call still writes its index: CurrentSceneIndex says 3 while scene 1 is the one that
// arrives. Its callback is lost, not queued.
TEST_F(SceneLoaderFixture, ALoadDuringALoadIsDroppedButRenamesTheCurrentScene) {
    bool firstDone = false, secondDone = false;
    ASSERT_TRUE(loader->LoadLevel(1, [&] { firstDone = true; }));
    EXPECT_FALSE(loader->LoadLevel(3, [&] { secondDone = true; }));
    EXPECT_EQ(loader->CurrentSceneIndex(), 3);
    Frames();
    EXPECT_TRUE(firstDone);
    EXPECT_FALSE(secondDone);
    EXPECT_TRUE(Loaded(1));
    EXPECT_FALSE(Loaded(3));
    EXPECT_FALSE(loader->IsLoading());
}

TEST_F(SceneLoaderFixture, ReloadCurrentDuringALoadLeavesTheIndex) {
    ASSERT_TRUE(loader->LoadLevel(2));
    EXPECT_FALSE(loader->ReloadCurrentLevel());
    EXPECT_EQ(loader->CurrentSceneIndex(), 2);
}

TEST_F(SceneLoaderFixture, PlainLoadCallbackRunsWhileStillBusy) {
    // Starts as true, so that false afterwards proves both that the callback ran and that its
    // nested load was refused.
    bool nestedAccepted = true;
    ASSERT_TRUE(loader->LoadLevel(1, [&] { nestedAccepted = loader->LoadLevel(2); }));
    Frames();
    EXPECT_FALSE(nestedAccepted);
    EXPECT_FALSE(Loaded(2));
}

TEST_F(SceneLoaderFixture, ReloadCallsBackAfterTheFreshCopyIsActiveAndTheLoaderIdle) {
    LoadNow(2);
    bool called = false;
    ASSERT_TRUE(loader->ReloadLevel(2, [&] {
        called = true;
        EXPECT_FALSE(loader->IsLoading());
        EXPECT_TRUE(Loaded(2));
        // One copy came from LoadNow and the second from the reload. Unlike a plain load's
        // callback, this one runs with the loader idle, so the nested load of scene 1 is accepted
        // and finishes within the same ten frames.
        EXPECT_EQ(built[2], 2);
        EXPECT_TRUE(loader->LoadLevel(1)) << "the next load can start from the callback";
    }));
    EXPECT_EQ(built[2], 1) << "the fresh copy waits for the old one to go";
    Frames();
    EXPECT_TRUE(called);
    EXPECT_TRUE(Loaded(1));
}

TEST_F(SceneLoaderFixture, ReloadOfASceneThatIsNotLoadedJustLoadsIt) {
    bool called = false;
    ASSERT_TRUE(loader->ReloadLevel(3, [&] { called = true; }));
    Frames();
    EXPECT_TRUE(called);
    EXPECT_TRUE(Loaded(3));
    EXPECT_FALSE(loader->IsLoading());
}

struct NextCase {
    const char* name;
    int current;
    bool started;
    int currentAfter;
};
const NextCase kNext[] = {
    // name        current  started  current afterwards
    {"Middle", 2, true, 3},
    {"Last", 3, false, 3},
};

class LoadNext : public SceneLoaderFixture, public ::testing::WithParamInterface<NextCase> {};

// From 2 the call starts a load, sets the index to 3 at once, and scene 2 is gone once the frames
// have run. From 3 it only logs, and scene 3 stays loaded and current.
TEST_P(LoadNext, MovesOnUntilTheLastScene) {
    const NextCase& c = GetParam();
    LoadNow(c.current);
    engine::LogCapture log;
    EXPECT_EQ(loader->LoadNextLevel(), c.started);
    EXPECT_EQ(loader->CurrentSceneIndex(), c.currentAfter) << "set before the routine runs";
    EXPECT_EQ(log.Count("Last Level"), c.started ? 0 : 1);
    Frames();
    EXPECT_EQ(Loaded(c.current), !c.started);
    EXPECT_TRUE(Loaded(c.currentAfter));
}

INSTANTIATE_TEST_SUITE_P(Scenes, LoadNext, ::testing::ValuesIn(kNext),
                         [](const auto& p) { return std::string(p.param.name); });

// LoadLastLevel does not ask whether a load is running. It moves the index to 2 and both scenes
// end up loaded side by side.
TEST_F(SceneLoaderFixture, UnguardedLastLevelLoadRunsBesideAGuardedOne) {
    loader->SetLastLevelSceneIndex(2);
    ASSERT_TRUE(loader->LoadLevel(1));
    loader->LoadLastLevel();
    EXPECT_EQ(loader->CurrentSceneIndex(), 2);
    Frames();
    EXPECT_TRUE(Loaded(1));
    EXPECT_TRUE(Loaded(2));
}

TEST_F(SceneLoaderFixture, AnIndexOutsideTheListIsRefusedAndLeavesTheLoaderFree) {
    engine::LogCapture log;
    // Valid indices run from 0 to 3. This refusal differs from the busy one: the current index
    // stays at 1, and the load at the end shows that the loader was not left busy.
    EXPECT_FALSE(loader->LoadLevel(9));
    EXPECT_FALSE(loader->ReloadLevel(-2));
    EXPECT_EQ(log.Count("is not in the build list", engine::LogLevel::Error), 2);
    EXPECT_FALSE(loader->IsLoading());
    EXPECT_EQ(loader->CurrentSceneIndex(), 1);
    LoadNow(1);
}

}  // namespace
