// The way back through the shell: Escape, the pad's start button and the loss of window
// focus, with the shared pause panel in a stand-in game.
#include "ShellTestKit.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/tween/scene/TweenSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiBuilders.h"
#include "game/shell/BackHandler.h"
#include "game/shell/CanvasFit.h"
#include "game/shell/GamePause.h"
#include "game/shell/MainMenu.h"
#include "game/shell/PauseMenu.h"
#include "game/shell/Settings.h"

namespace shelltest {
namespace {

using engine::Key;

// The steps run in order on one shared state, so each expected scale depends on all the steps
// before it. The last release brings the scale to 1 and not back to the 0.5 set in between.
TEST(GamePause, TimeRunsAgainOnlyWhenTheLastHoldEnds) {
    // Holds and time scale are static and outlive a test, so both are put into a known state
    // first.
    GamePause::Reset();
    engine::Time::SetTimeScale(1);
    // Only the addresses count, as two distinct holders; the values are not used.
    int a = 0, b = 0;
    struct Step {
        const char* name;
        std::function<void()> act;
        float scale;
    };
    const Step steps[] = {
        {"first hold", [&] { GamePause::Hold(&a); }, 0},
        {"the same holder again", [&] { GamePause::Hold(&a); }, 0},
        {"second holder", [&] { GamePause::Hold(&b); }, 0},
        {"one of two released", [&] { GamePause::Release(&a); }, 0},
        {"a holder that holds nothing", [&] { GamePause::Release(&a); }, 0},
        {"someone sets another scale", [] { engine::Time::SetTimeScale(0.5f); }, 0.5f},
        {"the last released", [&] { GamePause::Release(&b); }, 1},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(engine::Time::TimeScale(), step.scale) << step.name;
    }
    EXPECT_FALSE(GamePause::IsPaused());
}

// The stand-in game with the shared pause panel on a canvas of its own.
class Navigation : public ShellFixture {
protected:
    // The hooks have to be in place before StartWorld(), since they act while the world boots and
    // the game's scene is built. Each test then starts in the main menu.
    void SetUp() override {
        GamePause::Reset();
        engine::Time::SetTimeScale(1);
        probe.buildMore = [this](engine::World& w) {
            engine::Canvas& canvas = CreateShellCanvas(w, "Game HUD", 5);
            // The callbacks read the fixture's fields each time they are asked, so a test can flip
            // canPause or runUnderWay while the panel exists.
            menu = BuildPauseMenu(w, canvas.GetTransform(),
                                  {.canPause = [this] { return canPause; },
                                   .runUnderWay = [this] { return runUnderWay; }});
        };
        beforeBoot = [](engine::World& w) { w.AddSystem<engine::TweenSystem>(); };
        restarts = GameLogic::ClickRestartGameEvent.Subscribe([this] { ++restartsHeard; });
        ConfigureServices();
        StartWorld(1);
        ASSERT_TRUE(BootToMenu());
    }
    // The time scale is static; a test that ended while paused would otherwise leave the next one
    // standing still.
    void TearDown() override { engine::Time::SetTimeScale(1); }

    void Play() {
        ASSERT_TRUE(Logic().LoadGame(1));
        ASSERT_TRUE(Settle());
        ASSERT_EQ(Logic().CurrentState(), GameLogic::State::InGame);
    }
    // A key pressed for one frame and released the next, as the platform feeds it.
    void Press(Key key) {
        // NewFrame() comes before the event so that the key counts as going down in the frame that
        // follows. Releasing it in a second frame lets the next Press() of the same key register
        // as a new press.
        engine::Input::NewFrame();
        engine::Input::KeyEvent(key, true);
        Frame();
        engine::Input::NewFrame();
        engine::Input::KeyEvent(key, false);
        Frame();
    }
    // Gives null while no question is shown; the tests use that to check that a dialog has closed
    // as well as that it has opened.
    engine::SceneObject* Confirm() { return FindAnywhere(*world, "Confirm"); }
    void Answer(const char* button) {
        engine::SceneObject* dialog = Confirm();
        ASSERT_NE(dialog, nullptr);
        // The button is picked by its object's name. If none has that name, nothing is clicked and
        // the dialog stays open, which the callers' next check catches.
        for (engine::Button* b : dialog->GetComponentsInChildren<engine::Button>())
            if (b->Owner().Name() == button) b->Click();
        Frames(2);
    }
    Settings& SettingsComponent() { return *world->FindComponent<Settings>(true); }
    bool SettingsOpen() { return Visible("Panel"); }
    float Scale() const { return engine::Time::TimeScale(); }
    // RESTART and MAIN MENU show after a moment of real time.
    void OpenPauseWithActions() {
        // The wait is needed because a click on RESTART or MAIN MENU is only meaningful once the
        // button is active; opening the panel alone does not make it so.
        menu.Open();
        ASSERT_TRUE(RunUntil([this] { return menu.restart->Owner().ActiveInHierarchy(); }));
    }

    PauseMenuViews menu;
    bool canPause = true;
    bool runUnderWay = false;
    int restartsHeard = 0;
    engine::Subscription restarts;
};

TEST_F(Navigation, EscapeAndThePadStartButtonOpenAndCloseThePausePanel) {
    Play();
    // Each pass ends with the panel closed and time running, which is the state the next key
    // needs.
    for (Key key : {Key::Escape, Key::PadStart}) {
        SCOPED_TRACE(static_cast<int>(key));
        Press(key);
        EXPECT_TRUE(menu.IsOpen());
        EXPECT_EQ(Scale(), 0);
        Press(key);
        EXPECT_FALSE(menu.IsOpen());
        EXPECT_EQ(Scale(), 1);
    }
}

TEST_F(Navigation, EscapeClosesTheTopmostPanelFirst) {
    Play();
    SettingsComponent().Open();
    Frames(1);
    ASSERT_TRUE(SettingsOpen());
    EXPECT_EQ(Scale(), 0) << "the settings panel holds game time";
    Press(Key::Escape);
    EXPECT_FALSE(SettingsOpen());
    EXPECT_FALSE(menu.IsOpen()) << "Escape closed settings and did nothing else";
    // The settings panel was the only holder, so closing it lets time run again at once.
    EXPECT_EQ(Scale(), 1);

    // Paused, then settings over the pause panel: settings goes first, then the pause.
    Press(Key::Escape);
    ASSERT_TRUE(menu.IsOpen());
    SettingsComponent().Open();
    Frames(1);
    Press(Key::Escape);
    EXPECT_FALSE(SettingsOpen());
    EXPECT_TRUE(menu.IsOpen());
    // Two panels held game time here. Closing settings releases one hold, and the pause panel's
    // own hold keeps the scale at 0 until the next Escape.
    EXPECT_EQ(Scale(), 0);
    Press(Key::Escape);
    EXPECT_FALSE(menu.IsOpen());
    EXPECT_EQ(Scale(), 1);
}

TEST_F(Navigation, LosingFocusPausesAndFocusBackKeepsThePausePanel) {
    // Losing focus and being minimised reach the world through different calls with opposite
    // flags: focus is lost with false, a pause begins with true.
    struct Case {
        const char* name;
        std::function<void(engine::World&)> lose, regain;
    };
    const Case cases[] = {
        {"focus", [](engine::World& w) { w.SendAppFocus(false); },
         [](engine::World& w) { w.SendAppFocus(true); }},
        {"minimised", [](engine::World& w) { w.SendAppPause(true); },
         [](engine::World& w) { w.SendAppPause(false); }},
    };
    Play();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.lose(*world);
        Frames(1);
        EXPECT_TRUE(menu.IsOpen());
        EXPECT_EQ(Scale(), 0);
        c.regain(*world);
        // Several frames pass so that a panel closing late, after focus has returned, would be
        // noticed too.
        Frames(3);
        EXPECT_TRUE(menu.IsOpen()) << "back to the pause panel, not straight into play";
        EXPECT_EQ(Scale(), 0);
        // Puts the game back into play, so the second case starts unpaused and has something to
        // pause.
        menu.Close();
        Frames(1);
    }
}

TEST_F(Navigation, NoPauseWhileTheGameCannotBePaused) {
    Play();
    // Escape and the loss of focus both have to respect this, so both are tried before the check.
    canPause = false;
    Press(Key::Escape);
    world->SendAppFocus(false);
    Frames(1);
    EXPECT_FALSE(menu.IsOpen());
    EXPECT_EQ(Scale(), 1);
}

TEST_F(Navigation, RestartAsksFirstWhileARunIsUnderWay) {
    struct Case {
        bool underWay;
        const char* answer;  // nullptr: no question expected
        int restarts;
    };
    // Without a run under way there is no question and the restart is heard at once. With one,
    // only "Yes" lets it through.
    const Case cases[] = {
        {false, nullptr, 1},
        {true, "No", 0},
        {true, "Yes", 1},
    };
    Play();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.answer ? c.answer : "no question"));
        probe.reloadOnRestart = false;
        runUnderWay = c.underWay;
        // The counter adds up over the whole test, so it is cleared to let each case count its own
        // restarts.
        restartsHeard = 0;
        OpenPauseWithActions();
        menu.restart->Click();
        Frames(1);
        if (c.answer) {
            ASSERT_NE(Confirm(), nullptr);
            EXPECT_EQ(restartsHeard, 0) << "nothing happens before the answer";
            Answer(c.answer);
        }
        // Covers two situations: after an answer the question has closed, and without a run under
        // way it never appeared.
        EXPECT_EQ(Confirm(), nullptr);
        EXPECT_EQ(restartsHeard, c.restarts);
        if (c.restarts) {
            EXPECT_FALSE(menu.IsOpen());
            EXPECT_EQ(Scale(), 1) << "game time runs again before the restart";
        }
        // After "No" the panel is still open and has to be closed for the next case; after a
        // restart it is closed already and this call changes nothing.
        menu.Close();
        Frames(1);
    }
}

TEST_F(Navigation, EscapeOnTheRestartQuestionCancelsIt) {
    Play();
    runUnderWay = true;
    OpenPauseWithActions();
    menu.restart->Click();
    Frames(1);
    ASSERT_NE(Confirm(), nullptr);
    // The question lies over the pause panel, so one Escape may remove only the question; the
    // panel needs another.
    Press(Key::Escape);
    EXPECT_EQ(Confirm(), nullptr);
    EXPECT_EQ(restartsHeard, 0);
    EXPECT_TRUE(menu.IsOpen()) << "only the question closed";
}

TEST_F(Navigation, MainMenuFromThePausePanelLeavesTheGameWithTimeRunning) {
    Play();
    OpenPauseWithActions();
    menu.mainMenu->Click();
    Frames(3);
    EXPECT_EQ(Logic().CurrentState(), GameLogic::State::MainMenu);
    // The game must hear the exit exactly once, and while its scene is still loaded, so it can
    // still act on its own objects.
    EXPECT_EQ(probe.heard, std::vector<std::string>{"exit while loaded"});
    EXPECT_EQ(Scale(), 1);
    // The pause panel goes away together with the game, and a hold it left behind would keep the
    // main menu's time from ever running properly.
    EXPECT_FALSE(GamePause::IsPaused());
}

TEST_F(Navigation, TheMenuAsksBeforeQuitting) {
    MainMenu* mainMenu = world->FindComponent<MainMenu>(true);
    ASSERT_NE(mainMenu->QuitButton(), nullptr);
    struct Case {
        const char* name;
        std::function<void()> ask;
        const char* answer;  // nullptr: Escape
        bool quits;
    };
    // The case that quits must come last: a quit request stays set, and each pass expects none
    // before the question is answered.
    const Case cases[] = {
        {"Escape, then Escape", [this] { Press(Key::Escape); }, nullptr, false},
        {"quit button, then no", [&] { mainMenu->QuitButton()->Click(); }, "No", false},
        {"Escape, then yes", [this] { Press(Key::Escape); }, "Yes", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.ask();
        Frames(1);
        ASSERT_NE(Confirm(), nullptr);
        // Asking alone must not quit; the request may appear only after the answer.
        EXPECT_FALSE(world->QuitRequested());
        if (c.answer)
            Answer(c.answer);
        else
            Press(Key::Escape);
        EXPECT_EQ(Confirm(), nullptr);
        EXPECT_EQ(world->QuitRequested(), c.quits);
    }
}

}  // namespace
}  // namespace shelltest
