// The whole app in a real window under a virtual display, played through the window
// system's own key and mouse events: a merge shot made with the keyboard alone, dynamite
// armed and fired with the keyboard, Escape closing the settings panel before the pause
// panel, and the merge game's screens at a phone, a desktop and an ultrawide shape, each
// kept to the layout rule. Pictures are kept in the test's temporary folder
// ("zentak-merge-keys").
#include <gtest/gtest.h>

#include <chrono>
#include <numeric>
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
#include "engine/platform/sdl/SdlTesting.h"
#include "engine/services/RemoteConfigService.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FocusRing.h"
#include "engine/ui/RectTransform.h"
#include "game/merge/Block.h"
#include "game/merge/DeadZone.h"
#include "game/merge/Dynamite.h"
#include "game/merge/Spawner.h"
#include "game/merge/Storage.h"
#include "game/merge/fx/FXExplosion.h"
#include "game/merge/progress/Combo.h"
#include "game/merge/progress/GameProgress.h"
#include "game/merge_ui/BoardFocus.h"
#include "game/merge_ui/PopUpEnabler.h"
#include "game/shell/GameLogic.h"
#include "game/shell/HudLayout.h"
#include "game/shell/MainMenu.h"
#include "tests/support/Layout.h"
#include "tests/support/Services.h"
#include "tests/support/app/AppWindowTest.h"
#include "tests/support/window/WindowRig.h"

namespace {

using engine::Key;
namespace sdl = engine::sdl::testing;

struct Shape {
    const char* name;
    int width, height;  // window size, points
};

class AppWindow : public testsupport::AppWindowTest<Shape> {
protected:
    AppWindow() : AppWindowTest("zentak-merge-keys") {}
    void SetUp() override {
        if (auto skip = _app.Open(GetParam().width, GetParam().height, 2600, 1400))
            GTEST_SKIP() << *skip;
        ASSERT_NO_FATAL_FAILURE(_app.Boot(17));
        ASSERT_TRUE(RunUntil([&] { return State() == GameLogic::State::MainMenu; }));
    }
    bool OnBoard() const { return Selected() && Selected()->GetComponent<BoardFocus>(); }
    Spawner* Launcher() const { return Storage::Link() ? Storage::Link()->Spawner() : nullptr; }
    void Hold(Key key, float seconds) {
        sdl::PushKey(key, true);
        Run(seconds);
        sdl::PushKey(key, false);
        Frame();
    }
    // Into the merge game from the menu with the keyboard: the first arrow selects a game,
    // Return on the merge game's button loads it.
    void OpenByKeys() {
        engine::Button* merge = _app.World().FindComponent<MainMenu>()->ButtonFor(1);
        ASSERT_NE(merge, nullptr);
        for (int i = 0; i < 6 && Selected() != &merge->Owner(); ++i)
            Press(i == 0 ? Key::Down : Key::Up);
        ASSERT_EQ(Selected(), &merge->Owner()) << "the arrows reach the merge game's button";
        Press(Key::Return);
        ASSERT_TRUE(RunUntil([&] { return State() == GameLogic::State::InGame; }));
        Run(2.5f);  // the start layout lands
        ASSERT_NE(Launcher(), nullptr);
        ASSERT_TRUE(RunUntil([&] { return Launcher()->CurrentBlock() != nullptr; }));
    }
    // The layout rule with the shell's settings button where it is.
    void ExpectTheRule(const char* state) {
        const auto problems = testsupport::CheckLayout(_app.World(), HudRules());
        EXPECT_TRUE(problems.empty())
            << GetParam().name << ", " << state << ":"
            << std::accumulate(
                   problems.begin(), problems.end(), std::string(),
                   [](std::string all, const std::string& p) { return all + "\n  " + p; });
    }
};

class KeysWindow : public AppWindow {};

TEST_P(KeysWindow, OneMergeShotWithTheKeyboardAlone) {
    OpenByKeys();
    EXPECT_TRUE(OnBoard()) << "the keys start on the board";
    auto* waiting = dynamic_cast<Block*>(Launcher()->CurrentBlock());
    ASSERT_NE(waiting, nullptr);
    // A partner of the same value up the board, right of the lane's middle.
    constexpr float kPartnerX = 1.2f;
    const int index = waiting->IsEmptyBlock() ? 0 : waiting->Index();
    if (waiting->IsEmptyBlock()) waiting->SetBlockValue(0);
    Launcher()->CreateBlockFromSave(BlockData({kPartnerX, 0.5f, 6.0f}, index));
    const int score = GameProgress::Agent()->Score();
    Frame();
    const engine::Bitmap before = Picture("1-keys-on-the-board");
    EXPECT_TRUE(_app.World().FindComponent<engine::FocusRing>()->Showing())
        << "the ring shows the board has the keys";

    const float step = 0.1f;
    for (int i = 0; i < 40 && waiting->GetTransform().Position().x < kPartnerX - 0.05f; ++i)
        Hold(Key::Right, step);
    EXPECT_NEAR(waiting->GetTransform().Position().x, kPartnerX, 0.4f) << "Right slid it there";
    Picture("2-aimed");
    Press(Key::Space);
    EXPECT_EQ(Launcher()->CurrentBlock(), nullptr) << "Space shot it";
    ASSERT_TRUE(RunUntil([&] { return GameProgress::Agent()->Score() > score; }, 240))
        << "the two blocks merged";
    Run(0.3f);
    Picture("3-merged");
}

TEST_P(KeysWindow, DynamiteArmedAndFiredWithTheKeyboard) {
    OpenByKeys();
    const int stock = GameProgress::Agent()->DynamiteCount();
    Press(Key::Down);
    for (int i = 0; i < 4 && Selected() && Selected()->Name() != "Dynamite"; ++i) Press(Key::Left);
    ASSERT_NE(Selected(), nullptr);
    ASSERT_EQ(Selected()->Name(), "Dynamite");
    Frame();
    Picture("4-dynamite-selected");
    EXPECT_TRUE(_app.World().FindComponent<engine::FocusRing>()->Showing());
    Press(Key::Return);
    ASSERT_NE(dynamic_cast<Dynamite*>(Launcher()->CurrentBlock()), nullptr) << "armed";
    EXPECT_EQ(GameProgress::Agent()->DynamiteCount(), stock - 1);
    Run(0.5f);
    ASSERT_NE(dynamic_cast<Dynamite*>(Launcher()->CurrentBlock()), nullptr)
        << "the press that armed did not fire it";
    EXPECT_TRUE(OnBoard()) << "the keys are back on the board, with the dynamite";
    Picture("5-armed");
    ExpectTheRule("armed");
    Press(Key::Return);
    EXPECT_EQ(Launcher()->CurrentBlock(), nullptr) << "the next press fires it";
}

TEST_P(KeysWindow, EscapeClosesTheSettingsPanelBeforeThePausePanel) {
    OpenByKeys();
    Press(Key::Escape);
    ASSERT_NE(Find("PausePanel"), nullptr) << "Escape pauses";
    EXPECT_EQ(engine::Time::TimeScale(), 0);
    Run(1.6f);
    Click("Open Settings");
    ASSERT_NE(Find("Panel"), nullptr) << "the settings are open over the pause panel";
    Picture("6-settings-over-pause");
    Press(Key::Escape);
    EXPECT_EQ(Find("Panel"), nullptr) << "the settings close first";
    ASSERT_NE(Find("PausePanel"), nullptr) << "the pause panel stays";
    EXPECT_EQ(engine::Time::TimeScale(), 0);
    Picture("7-pause-again");
    ExpectTheRule("paused");
    Press(Key::Escape);
    EXPECT_EQ(Find("PausePanel"), nullptr) << "then the pause panel";
    EXPECT_EQ(engine::Time::TimeScale(), 1);
    EXPECT_TRUE(OnBoard()) << "and the keys are on the board again";
}

INSTANTIATE_TEST_SUITE_P(Shapes, KeysWindow,
                         ::testing::Values(Shape{"Phone", 390, 844}, Shape{"Desktop", 1280, 720}),
                         [](const auto& p) { return std::string(p.param.name); });

// The merge game's screens as a new player meets them, each to the layout rule.
class ScreensWindow : public AppWindow {};

TEST_P(ScreensWindow, CalmArmedBlastPauseAndGameOver) {
    GameLogic::Instance()->LoadGame(1);
    ASSERT_TRUE(RunUntil([&] { return State() == GameLogic::State::InGame; }));
    Run(2.5f);
    Picture("1-calm");
    ExpectTheRule("calm");
    // What the HUD flashes during play, all at once.
    ASSERT_NE(PopUpEnabler::Instance(), nullptr);
    PopUpEnabler::Instance()->ShowDynamitePopUp(3);
    PopUpEnabler::Instance()->ShowUniquePopUp(1);
    PopUpEnabler::Instance()->ShowCombo(12);
    PopUpEnabler::Instance()->ShowAdsErrorPopUp();
    Run(1.1f);
    Picture("1-pop-ups");
    ExpectTheRule("pop-ups");
    Run(3.5f);  // they leave by themselves

    Click("Dynamite");
    Frame();
    Picture("2-armed");
    ExpectTheRule("armed");
    // A block up the lane for the dynamite to hit.
    Launcher()->CreateBlockFromSave(BlockData({0, 0.5f, 4.0f}, 3));
    Click("TouchPanel");  // a press and release in the middle shoot
    if (Launcher()->CurrentBlock()) Launcher()->Launch();
    ASSERT_TRUE(RunUntil(
        [&] {
            for (const auto* fx : _app.World().FindComponents<FXExplosion>())
                if (fx->IsBlast()) return true;
            return false;
        },
        120));
    Run(0.08f);
    Picture("3-blast-a");
    Run(0.25f);
    Picture("3-blast-b");
    Run(0.5f);
    Picture("3-blast-c");

    Press(Key::Escape);
    Run(1.6f);
    Picture("4-paused");
    ExpectTheRule("paused");
    Press(Key::Escape);

    Launcher()->CreateBlockFromSave(BlockData({1.8f, 0.5f, 1.6f}, 6));
    ASSERT_TRUE(RunUntil([&] { return Find("GameOverPanel") != nullptr; }, 60 * 9));
    Run(2.6f);
    Picture("5-game-over");
    ExpectTheRule("game over");
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreensWindow,
                         ::testing::Values(Shape{"Phone", 390, 844}, Shape{"Desktop", 1280, 720},
                                           Shape{"Ultrawide", 2560, 1080}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
