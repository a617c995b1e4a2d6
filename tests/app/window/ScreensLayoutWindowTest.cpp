// Every screen of the shell and both games, in a real window at the five shapes of the
// layout rule: nothing overlaps, nothing is too small to read or closer than the margin to
// an edge, the shell's slots stay clear. A picture of each screen is kept in the test's
// temporary folder ("zentak-screens/<shape>-<screen>.png") for a look by hand.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/Input.h"
#include "engine/core/Prefs.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/sdl/SdlTesting.h"
#include "engine/services/LocalAdNetwork.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/AdsMain.h"
#include "game/bricks/item/AlongZMover.h"
#include "game/shell/GameLogic.h"
#include "game/shell/GamePause.h"
#include "game/shell/HudLayout.h"
#include "game/shell/MainMenu.h"
#include "game/shell/Settings.h"
#include "tests/support/Layout.h"
#include "tests/support/app/AppWindowTest.h"

namespace {

using engine::Key;

std::string ShapeName(const ::testing::TestParamInfo<HudLayout::Shape>& info) {
    return info.param.name;
}

class ScreensLayout : public testsupport::AppWindowTest<HudLayout::Shape> {
protected:
    ScreensLayout() : AppWindowTest("zentak-screens") {}
    void SetUp() override {
        if (auto skip = _app.Open(GetParam().width, GetParam().height, 2600, 1100))
            GTEST_SKIP() << *skip;
        ASSERT_NO_FATAL_FAILURE(_app.Boot(5));
    }
    // A whole screen may take its time to load and settle.
    bool RunUntil(const std::function<bool()>& done, int frames = 900) {
        return _app.RunUntil(done, frames);
    }

    // The rule's slots as they are on this screen, in pixels.
    testsupport::LayoutRules Rules() const {
        testsupport::LayoutRules rules = HudRules(true);
        // The ad banner's strip along the bottom edge, whether an ad fills it now or not;
        // a full-screen ad covers it.
        if (!Shown("AdInterstitial") && !Shown("AdRewarded")) {
            const float w = float(engine::Screen::Width()), h = float(engine::Screen::Height());
            const float strip = HudLayout::kBannerHeight * std::min(w, h) / HudLayout::kShortSide;
            rules.reserved.push_back({"Banner", {0, 0, w, strip}});
        }
        return rules;
    }
    // Checks the screen shown now and keeps its picture.
    void Check(const std::string& screen) {
        Frame();
        Picture(screen);
        for (const std::string& problem : testsupport::CheckLayout(_app.World(), Rules()))
            ADD_FAILURE() << screen << ": " << problem;
    }
    // Pause with Escape and wait for RESTART and MAIN MENU to show.
    void Pause() {
        Press(Key::Escape);
        ASSERT_TRUE(RunUntil([&] { return Shown("Main Menu"); }, 200)) << "no pause panel";
    }
    void LeaveToMenu() {
        GameLogic::Instance()->OnMainMenuExit();
        ASSERT_TRUE(RunUntil([&] { return State() == GameLogic::State::MainMenu; }));
        Run(0.2f);
    }
    void Play(int buildIndex) {
        engine::Button* button = _app.World().FindComponent<MainMenu>()->ButtonFor(buildIndex);
        ASSERT_NE(button, nullptr);
        Click(button->Owner());
        ASSERT_TRUE(RunUntil([&] { return State() == GameLogic::State::InGame; }));
        Run(2.0f);  // the HUD counts in, the start layout lands
    }
};

TEST_P(ScreensLayout, EveryScreenKeepsTheRule) {
    ASSERT_TRUE(RunUntil([&] { return State() == GameLogic::State::MainMenu; }));
    ASSERT_TRUE(RunUntil([&] { return Shown("Banner"); })) << "no banner under the menu";
    Run(0.3f);
    Check("menu");
    Press(Key::Escape);
    ASSERT_TRUE(Shown("Confirm"));
    Check("menu-quit");
    Press(Key::Escape);
    ASSERT_FALSE(Shown("Confirm"));

    Play(1);
    Check("merge");
    AdsMain::Agent()->AddDynamiteForVideo();  // as the +VIDEO offer asks
    ASSERT_TRUE(RunUntil([&] { return Shown("AdRewarded"); }, 200));
    Check("merge-rewarded-ad");
    ASSERT_NO_FATAL_FAILURE(Click("Skip Ad"));
    ASSERT_TRUE(RunUntil([&] { return !Shown("AdRewarded"); }, 200));
    AdsMain::Agent()->ShowInterstitialAd();
    ASSERT_TRUE(RunUntil([&] { return Shown("Close Ad"); }, 900));
    Check("merge-interstitial");
    ASSERT_NO_FATAL_FAILURE(Click("Close Ad"));
    ASSERT_TRUE(RunUntil([&] { return !Shown("AdInterstitial"); }, 200));
    ASSERT_NO_FATAL_FAILURE(Click("Open Settings"));
    Check("merge-settings");
    Press(Key::Escape);
    ASSERT_NO_FATAL_FAILURE(Pause());
    Check("merge-pause");
    ASSERT_NO_FATAL_FAILURE(Click("Pause Restart"));
    if (Shown("Confirm")) Check("merge-restart-question");
    Press(Key::Escape);
    Press(Key::Escape);
    ASSERT_NO_FATAL_FAILURE(LeaveToMenu());

    Play(2);
    Check("bricks");
    ASSERT_NO_FATAL_FAILURE(Pause());
    Check("bricks-pause");
    Press(Key::Escape);
    BricksBreaker::AlongZMover::GameOverEvent.Raise();
    ASSERT_TRUE(RunUntil([&] { return Shown("GameOverPanel"); }, 300));
    Run(1.0f);
    Check("bricks-game-over");
    ASSERT_NO_FATAL_FAILURE(LeaveToMenu());
}

// The ad network's consent question, asked on the first run.
class ConsentLayout : public ScreensLayout {
protected:
    void SetUp() override {
        _app.askAdConsent = true;
        ScreensLayout::SetUp();
    }
};

TEST_P(ConsentLayout, TheConsentQuestionKeepsTheRuleAndIsAnsweredOnce) {
    ASSERT_TRUE(RunUntil([&] { return Shown("AdConsent"); }));
    Check("ads-consent");
    Press(Key::Escape);  // the careful answer
    ASSERT_TRUE(RunUntil([&] { return !Shown("AdConsent"); }, 10));
    EXPECT_EQ(engine::Prefs::GetInt(engine::kAdsConsentKey), 2);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ConsentLayout, ::testing::ValuesIn(HudLayout::kShapes), ShapeName);

INSTANTIATE_TEST_SUITE_P(Shapes, ScreensLayout, ::testing::ValuesIn(HudLayout::kShapes), ShapeName);

}  // namespace
