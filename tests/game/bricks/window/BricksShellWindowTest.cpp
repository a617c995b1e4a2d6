// The bricks-breaker game inside the whole app, in a real window under a virtual display,
// driven by the window system's own events: the pause panel and the way to the main menu
// and the merge game, a finger firing a stream, one stream played with the keyboard alone,
// and the loss of window focus pausing the game. A picture is kept at each step (in the
// test's temporary folder, "zentak-bricks-shell") at every window shape checked.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <thread>

#include "app/CommandLine.h"
#include "app/Composition.h"
#include "engine/core/AppConfig.h"
#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/platform/sdl/SdlTesting.h"
#include "engine/render/Camera.h"
#include "engine/services/RemoteConfigService.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/bricks/Ball.h"
#include "game/bricks/BallsSpawner.h"
#include "game/bricks/GameProgressBricksBreaker.h"
#include "game/bricks/item/AlongZMover.h"
#include "game/merge/Spawner.h"
#include "game/shell/GameLogic.h"
#include "game/shell/GamePause.h"
#include "game/shell/MainMenu.h"
#include "game/shell/PausePanel.h"
#include "tests/support/Services.h"
#include "tests/support/app/AppWindowTest.h"
#include "tests/support/window/WindowRig.h"

namespace {

using engine::Key;
using engine::sdl::testing::FingerPhase;

constexpr int kMergeIndex = 1;
constexpr int kBricksIndex = 2;

struct WindowCase {
    const char* name;
    int width, height;  // window size, points
};
void PrintTo(const WindowCase& c, std::ostream* os) {
    *os << c.name << " " << c.width << "x" << c.height;
}

class BricksShellWindow : public testsupport::AppWindowTest<WindowCase> {
protected:
    BricksShellWindow() : AppWindowTest("zentak-bricks-shell") {}
    void SetUp() override {
        if (auto skip = _app.Open(GetParam().width, GetParam().height, 2600, 1100))
            GTEST_SKIP() << *skip;
        ASSERT_NO_FATAL_FAILURE(_app.Boot(9));
        ASSERT_TRUE(RunUntil([&] { return State() == GameLogic::State::MainMenu; }));
    }
    void OpenGame(int index) {
        engine::Button* button = _app.World().FindComponent<MainMenu>()->ButtonFor(index);
        ASSERT_NE(button, nullptr);
        Click(button->Owner());
        ASSERT_TRUE(RunUntil([&] { return State() == GameLogic::State::InGame; }));
        Run(0.5f);
    }
    bool PauseOpen() const {
        const PausePanel* panel = _app.World().FindComponent<PausePanel>(true);
        return panel && panel->Owner().ActiveInHierarchy();
    }
    BricksBreaker::BallsSpawner* Launcher() const {
        return _app.World().FindComponent<BricksBreaker::BallsSpawner>();
    }
    int Flying() const {
        int n = 0;
        if (const BricksBreaker::BallsSpawner* spawner = Launcher())
            for (BricksBreaker::Ball* b : spawner->BallPool().SpawnedItems()) n += b->IsShot();
        return n;
    }
    static engine::Vec2 ScreenOf(engine::Vec3 world) {
        return testsupport::WindowRig::ScreenOf(world);
    }
};

// Escape pauses the bricks game; MAIN MENU leaves it; the merge game opens from the menu
// and its own MAIN MENU leads back.
TEST_P(BricksShellWindow, PauseToMenuToMergeAndBack) {
    OpenGame(kBricksIndex);
    ASSERT_NE(Launcher(), nullptr);
    Picture("1-bricks");
    Press(Key::Escape);
    ASSERT_TRUE(PauseOpen());
    EXPECT_EQ(engine::Time::TimeScale(), 0);
    Run(1.6f);  // RESTART and MAIN MENU come up
    Picture("2-paused");
    Click("Main Menu");
    ASSERT_TRUE(RunUntil([&] { return State() == GameLogic::State::MainMenu && !Launcher(); }));
    EXPECT_EQ(engine::Time::TimeScale(), 1);
    Run(0.3f);
    Picture("3-menu");

    OpenGame(kMergeIndex);
    ASSERT_NE(_app.World().FindComponent<Spawner>(), nullptr) << "the merge game is up";
    Run(1.5f);
    Picture("4-merge");
    Press(Key::Escape);  // the merge game's own pause panel
    Run(1.6f);
    Click("Main Menu");
    ASSERT_TRUE(RunUntil([&] {
        return State() == GameLogic::State::MainMenu && !_app.World().FindComponent<Spawner>();
    }));
    EXPECT_EQ(engine::Time::TimeScale(), 1);
}

// A finger on the touch screen aims and its lift fires the stream; a second finger while
// the first is down changes nothing.
TEST_P(BricksShellWindow, FingerFiresAStream) {
    OpenGame(kBricksIndex);
    BricksBreaker::BallsSpawner* spawner = Launcher();
    ASSERT_NE(spawner, nullptr);
    ASSERT_NE(spawner->CurrentBall(), nullptr);
    const engine::Vec2 aim = ScreenOf({5.5f, 0, 6.5f});
    engine::sdl::testing::PushFinger(_app.Rig().Platform(), 11, aim - engine::Vec2(60, 0),
                                     FingerPhase::Down);
    Frame();
    engine::sdl::testing::PushFinger(_app.Rig().Platform(), 11, aim, FingerPhase::Move);
    Frame();
    const engine::Vec3 aimed = spawner->ShootDirection();
    EXPECT_NE(aimed, engine::Vec3(0));
    EXPECT_GT(aimed.x, 0);
    engine::sdl::testing::PushFinger(_app.Rig().Platform(), 12, ScreenOf({0.5f, 0, 3}),
                                     FingerPhase::Down);
    Frame();
    engine::sdl::testing::PushFinger(_app.Rig().Platform(), 12, ScreenOf({0.5f, 0, 3}),
                                     FingerPhase::Up);
    Frame();
    EXPECT_EQ(spawner->ShootDirection(), aimed);
    EXPECT_EQ(Flying(), 0);
    Picture("finger-aiming");
    engine::sdl::testing::PushFinger(_app.Rig().Platform(), 11, aim, FingerPhase::Up);
    Frame();
    Run(0.2f);
    EXPECT_EQ(Flying(), 1);
    Picture("finger-fired");
}

// From the menu to a fired stream with keys alone: arrows and Return pick the game, Left
// turns the aim, Space fires.
TEST_P(BricksShellWindow, KeyboardOnlyStream) {
    engine::Button* bricks = _app.World().FindComponent<MainMenu>()->ButtonFor(kBricksIndex);
    ASSERT_NE(bricks, nullptr);
    for (int i = 0; i < 6 && Selected() != &bricks->Owner(); ++i) Press(Key::Down);
    ASSERT_EQ(Selected(), &bricks->Owner());
    Press(Key::Return);
    ASSERT_TRUE(RunUntil([&] { return State() == GameLogic::State::InGame; }));
    Run(0.5f);
    BricksBreaker::BallsSpawner* spawner = Launcher();
    ASSERT_NE(spawner, nullptr);
    Press(Key::Left, 0.4f);
    const engine::Vec3 aimed = spawner->ShootDirection();
    EXPECT_LT(aimed.x, -0.2f);
    Picture("keys-aiming");
    Press(Key::Space);
    Run(0.2f);
    EXPECT_EQ(Flying(), 1);
    Picture("keys-fired");
}

// Losing the window's focus during play opens the pause panel and holds game time.
TEST_P(BricksShellWindow, FocusLossPauses) {
    OpenGame(kBricksIndex);
    ASSERT_FALSE(PauseOpen());
    _app.World().SendAppFocus(false);
    Frame();
    EXPECT_TRUE(PauseOpen());
    EXPECT_EQ(engine::Time::TimeScale(), 0);
    _app.World().SendAppFocus(true);
    Frame();
    EXPECT_TRUE(PauseOpen()) << "the game waits for the player";
    Press(Key::Escape);
    EXPECT_FALSE(PauseOpen());
    EXPECT_EQ(engine::Time::TimeScale(), 1);
}

// The game-over view at this shape: the round reached, RESTART, MAIN MENU; Escape leaves
// for the menu.
TEST_P(BricksShellWindow, GameOverLeadsToTheMenu) {
    OpenGame(kBricksIndex);
    BricksBreaker::AlongZMover::GameOverEvent.Raise();
    Run(0.3f);
    ASSERT_NE(Find("GameOverPanel"), nullptr);
    Picture("game-over");
    Press(Key::Escape);
    ASSERT_TRUE(RunUntil([&] { return State() == GameLogic::State::MainMenu && !Launcher(); }));
}

INSTANTIATE_TEST_SUITE_P(Shapes, BricksShellWindow,
                         ::testing::Values(WindowCase{"Portrait", 390, 844},
                                           WindowCase{"Landscape", 844, 390},
                                           WindowCase{"Reference", 1280, 720},
                                           WindowCase{"Ultrawide", 2560, 1080}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
