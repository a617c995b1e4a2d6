/*
 * Takes a game from the menu through loading, playing and restarting and back to the menu, and
 * checks the state, the loaded scenes and the visible screens on the way. Requests to the game
 * logic change its state at once, but scenes come and go over later frames, so tests call Settle
 * or Frames before looking at scenes. The shared `probe` records how many copies of a game were
 * created, how many live at the same time and which events they heard.
 */
#include "ShellTestKit.h"
#include "engine/ui/Button.h"
#include "game/shell/MainMenu.h"
#include "game/shell/SceneLoader.h"

namespace shelltest {
namespace {

// Starts each test in the main menu with two games in the build list. Index 0 is the boot scene
// and the games follow from 1.
class GameFlow : public ShellFixture {
protected:
    void SetUp() override {
        ConfigureServices();
        StartWorld(2);
        ASSERT_TRUE(BootToMenu());
    }
    void Play(int index) {
        ASSERT_TRUE(Logic().LoadGame(index));
        ASSERT_TRUE(Settle());
        ASSERT_EQ(Logic().CurrentState(), GameLogic::State::InGame);
    }
    engine::Scene* Loaded(int index) { return world->GetSceneByBuildIndex(index); }
};

TEST_F(GameFlow, AMenuButtonLoadsItsGameAndMakesItActive) {
    MainMenu* menu = world->FindComponent<MainMenu>(true);
    ASSERT_NE(menu->ButtonFor(1), nullptr);
    menu->ButtonFor(1)->Click();
    // No frame has run since the click, so the state and the hidden menu must change within the
    // click itself.
    EXPECT_EQ(Logic().CurrentState(), GameLogic::State::LoadingGame);
    EXPECT_FALSE(Visible("MainMenu"));
    EXPECT_FALSE(Visible("SettingsButton")) << "no settings button while the game streams in";
    ASSERT_TRUE(Settle());
    ASSERT_NE(Loaded(1), nullptr);
    EXPECT_EQ(world->ActiveScene(), Loaded(1));
    EXPECT_NE(Loaded(0), nullptr) << "the boot scene stays";
    EXPECT_TRUE(Visible("SettingsButton"));
    EXPECT_EQ(Logic().CurrentGameIndex(), 1);
}

TEST_F(GameFlow, ASecondLoadRequestDuringALoadIsDropped) {
    ASSERT_TRUE(Logic().LoadGame(1));
    EXPECT_FALSE(Logic().LoadGame(2));
    ASSERT_TRUE(Settle());
    // Gives a request that was queued instead of dropped time to show up.
    Frames(5);
    EXPECT_NE(Loaded(1), nullptr);
    EXPECT_EQ(Loaded(2), nullptr);
    EXPECT_EQ(Logic().CurrentGameIndex(), 1)
        << "the dropped request does not rename the loaded game";
    EXPECT_EQ(probe.created, 1);

    Logic().OnMainMenuExit();
    Frames(5);
    EXPECT_TRUE(world->LoadedScenes().size() == 1 && Loaded(0))
        << "leaving unloads the game that is up";
}

TEST_F(GameFlow, LeavingRaisesTheEventWhileTheGameIsLoadedThenUnloads) {
    Play(1);
    Logic().OnMainMenuExit();
    // The entry shows that the event came from within OnMainMenuExit, before the scene was
    // unloaded. The menu is back at once too, while the unload needs the frames below.
    EXPECT_EQ(probe.heard, std::vector<std::string>{"exit while loaded"});
    EXPECT_TRUE(Visible("MainMenu"));
    EXPECT_FALSE(Visible("SettingsButton"));
    EXPECT_EQ(Logic().CurrentGameIndex(), 0);
    Frames(5);
    EXPECT_EQ(Loaded(1), nullptr);
    EXPECT_EQ(probe.live, 0);
    EXPECT_EQ(world->ActiveScene(), Loaded(0));
}

TEST_F(GameFlow, PlayingAgainRightAfterLeavingNeverRunsTwoCopies) {
    Play(1);
    Logic().OnMainMenuExit();
    // Asks for the game again without a frame in between, while the old copy is still loaded. Two
    // copies are created in all, but the new one may only go live once the first has gone.
    Play(1);
    EXPECT_EQ(probe.created, 2);
    EXPECT_EQ(probe.mostLiveAtOnce, 1);
}

TEST_F(GameFlow, LeavingFromTheMenuDoesNothing) {
    Logic().OnMainMenuExit();
    Frames(3);
    EXPECT_TRUE(probe.heard.empty());
    EXPECT_TRUE(Visible("MainMenu"));
}

TEST_F(GameFlow, LeavingWhileTheGameStreamsInIsIgnored) {
    ASSERT_TRUE(Logic().LoadGame(1));
    // The state is still LoadingGame here, so the exit is ignored and the load runs to its end.
    Logic().OnMainMenuExit();
    ASSERT_TRUE(Settle());
    EXPECT_NE(Loaded(1), nullptr);
    EXPECT_EQ(Logic().CurrentState(), GameLogic::State::InGame);
}

TEST_F(GameFlow, RestartReloadsAFreshCopyThroughTheGame) {
    Play(1);
    // Raises the restart event, and it is the probe's answer to it that starts the reload. With
    // reloadOnRestart off, as in the next test, the game simply plays on.
    Logic().OnClickRestartGame();
    EXPECT_EQ(Logic().CurrentState(), GameLogic::State::Reloading);
    EXPECT_FALSE(Visible("SettingsButton"));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(probe.heard, std::vector<std::string>{"restart"});
    EXPECT_EQ(probe.created, 2);
    EXPECT_EQ(probe.live, 1);
    EXPECT_EQ(probe.mostLiveAtOnce, 1) << "the fresh copy activates only after the old one is gone";
    EXPECT_EQ(world->ActiveScene(), Loaded(1));
    EXPECT_TRUE(Visible("SettingsButton"));
}

TEST_F(GameFlow, RestartWithNobodyListeningReloadsNothing) {
    probe.reloadOnRestart = false;
    Play(1);
    Logic().OnClickRestartGame();
    Frames(5);
    EXPECT_EQ(probe.created, 1);
    EXPECT_EQ(Logic().CurrentState(), GameLogic::State::InGame);
}

// An index that LoadGame must refuse, with the error it must log. Indices past the list and
// indices that are no game get different messages.
struct RefusedCase {
    const char* name;
    int index;
    const char* logLine;
};
const RefusedCase kRefused[] = {
    // name           index  what the log says
    {"PastTheList", 7, "is not in the build list"},
    {"Negative", -1, "is not a game scene"},
    {"TheBootScene", 0, "is not a game scene"},
};

class RefusedIndex : public GameFlow, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedIndex, IsLoggedAndTheMenuStays) {
    // Must exist before LoadGame, which logs the refusal.
    engine::LogCapture log;
    EXPECT_FALSE(Logic().LoadGame(GetParam().index));
    Frames(5);
    EXPECT_EQ(log.Count(GetParam().logLine, engine::LogLevel::Error), 1);
    EXPECT_EQ(Logic().CurrentState(), GameLogic::State::MainMenu);
    EXPECT_TRUE(Visible("MainMenu"));
    // A loader left in its loading state would drop later requests, so the test ends by playing a
    // real game.
    EXPECT_FALSE(world->FindComponent<SceneLoader>()->IsLoading())
        << "later loads still go through";
    Play(1);
}

INSTANTIATE_TEST_SUITE_P(Indices, RefusedIndex, ::testing::ValuesIn(kRefused),
                         [](const auto& p) { return std::string(p.param.name); });

struct MenuCase {
    const char* name;
    int gameScenes;
    std::vector<int> buttons;
};
const MenuCase kMenus[] = {
    // name           games in the list  buttons shown
    {"MergeOnly", 1, {1}},
    {"BothGames", 2, {1, 2}},
};

class MenuButtons : public ShellFixture, public ::testing::WithParamInterface<MenuCase> {};

// Reads the buttons straight after StartWorld, without booting to the menu, so they must follow
// the number of game scenes from the start.
TEST_P(MenuButtons, FollowTheBuildList) {
    ConfigureServices();
    StartWorld(GetParam().gameScenes);
    EXPECT_EQ(world->FindComponent<MainMenu>(true)->ShownGames(), GetParam().buttons);
}

INSTANTIATE_TEST_SUITE_P(Lists, MenuButtons, ::testing::ValuesIn(kMenus),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace shelltest
