// The whole app in a real window under a virtual display: a prepared save holds two 16s
// touching on the board, their merge makes the run's first 32 and the new-value panel
// shows a block of 32, which a click on its button closes; the how-to-play steps as the
// settings row starts them, closed with Escape; and the hint at the dynamite button. Each
// is kept to the layout rule, at a phone and a desktop shape; the pictures are kept in the
// test's temporary folder ("zentak-guides").
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Prefs.h"
#include "engine/platform/sdl/SdlTesting.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/save/BlockData.h"
#include "game/foundation/save/GameDataZentak.h"
#include "game/foundation/save/SaveIds.h"
#include "game/foundation/save/SaveStorage.h"
#include "game/merge/Block.h"
#include "game/merge/Skin.h"
#include "game/merge/SkinManager.h"
#include "game/merge/Spawner.h"
#include "game/merge_ui/NewBlockPanel.h"
#include "game/merge_ui/Tutorial.h"
#include "game/merge_ui/UI_Arrow.h"
#include "game/shell/GameLogic.h"
#include "game/shell/GamePause.h"
#include "game/shell/HudLayout.h"
#include "game/shell/MainMenu.h"
#include "game/shell/SettingsActions.h"
#include "tests/support/Layout.h"
#include "tests/support/app/AppWindowTest.h"

namespace {

using engine::Key;

struct Shape {
    const char* name;
    int width, height;  // window size, points
};

class GuidesWindow : public testsupport::AppWindowTest<Shape> {
protected:
    GuidesWindow() : AppWindowTest("zentak-guides") {}
    void SetUp() override {
        if (auto skip = _app.Open(GetParam().width, GetParam().height, 2600, 1400))
            GTEST_SKIP() << *skip;
        ASSERT_NO_FATAL_FAILURE(_app.Boot(29));
        ASSERT_TRUE(_app.RunUntil([&] { return State() == GameLogic::State::MainMenu; }));
    }
    void OpenMerge() {
        engine::Button* merge = _app.World().FindComponent<MainMenu>()->ButtonFor(1);
        ASSERT_NE(merge, nullptr);
        ClickAt(merge->Owner().GetComponent<engine::RectTransform>()->ScreenRect().Center());
        ASSERT_TRUE(RunUntil([&] { return State() == GameLogic::State::InGame; }));
    }
    // The layout rule, with the ad banner's own parts left to the banner's tests.
    void ExpectTheRule(const char* state) {
        const auto all = testsupport::CheckLayout(_app.World(), HudRules());
        std::string problems;
        for (const std::string& p : all)
            if (p.find("Banner/") == std::string::npos && p.find("Tag/") == std::string::npos)
                problems += "\n  " + p;
        EXPECT_TRUE(problems.empty()) << GetParam().name << ", " << state << ":" << problems;
    }
    // Mean colour of a square of the picture around a screen point (pixels, origin
    // bottom-left).
    static engine::Color MeanAround(const engine::Bitmap& image, engine::Vec2 screen, int half) {
        const float scale = float(image.width) / float(engine::Screen::Width());
        const int cx = int(screen.x * scale), cy = image.height - 1 - int(screen.y * scale);
        float sum[3] = {0, 0, 0};
        int n = 0;
        for (int y = std::max(0, cy - half); y <= std::min(image.height - 1, cy + half); ++y)
            for (int x = std::max(0, cx - half); x <= std::min(image.width - 1, cx + half); ++x) {
                const uint8_t* p = image.Pixel(x, y);
                for (int c = 0; c < 3; ++c) sum[c] += p[c];
                ++n;
            }
        return n ? engine::Color{sum[0] / n / 255, sum[1] / n / 255, sum[2] / n / 255, 1}
                 : engine::Color{};
    }
};

TEST_P(GuidesWindow, AMergeFromTheSavedBoardShowsTheNewBlockAndItsButtonClosesIt) {
    GameDataZentak record;
    record.MaxFoundBlockIndex = 3;  // 16 so far
    ASSERT_TRUE(SaveStorage::Save(SaveIds::GameDataZentak, record, SaveIds::GameDataZentakEncrypt));
    const std::vector<BlockData> board = {BlockData({-0.49f, 0.5f, 8}, 3),
                                          BlockData({0.49f, 0.5f, 8}, 3)};
    ASSERT_TRUE(
        SaveStorage::Save(SaveIds::ZentakBlocksData, board, SaveIds::ZentakBlocksDataEncrypt));
    OpenMerge();

    auto* panel = _app.World().FindComponent<NewBlockPanel>(true);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(RunUntil([&] { return panel->Owner().ActiveSelf(); }, 300))
        << "the two 16s merge into the run's first 32";
    Run(0.5f);  // zoomed in, the block drawn into the panel
    const engine::SceneObject* shown = Find("NewBlockShowingBlock");
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(shown->GetComponent<Block>(), nullptr);
    EXPECT_EQ(shown->GetComponent<Block>()->Index(), 4) << "a block of 32";
    EXPECT_TRUE(GamePause::IsPaused());
    const engine::Bitmap open = Picture("new-block");
    ExpectTheRule("new-value panel");

    // The block's own colour shows in the middle of the panel, over the card.
    engine::SceneObject* view = Find("ShowingBlock");
    ASSERT_NE(view, nullptr);
    const engine::UiRect viewRect = view->GetComponent<engine::RectTransform>()->ScreenRect();
    const engine::Color face = SkinManager::Instance()->Skin().ColorOf(4);
    const auto offFace = [&](const engine::Bitmap& picture) {
        const engine::Color middle = MeanAround(picture, viewRect.Center(), 6);
        return std::max({std::abs(middle.r - face.r), std::abs(middle.g - face.g),
                         std::abs(middle.b - face.b)});
    };
    EXPECT_LT(offFace(open), 0.4f) << "the display block is drawn in the value's colour";

    Click("Continue");
    ASSERT_TRUE(RunUntil([&] { return !panel->Owner().ActiveSelf(); }, 120));
    EXPECT_FALSE(GamePause::IsPaused());
    Picture("closed");

    // Closed, its stage gave its target back; opened again, the block shows as before.
    panel->ShowFoundNewBlock(4);
    Run(0.5f);
    EXPECT_LT(offFace(Picture("new-block-again")), 0.4f) << "the second opening shows it too";
}

TEST_P(GuidesWindow, TheHowToPlayStepsAndTheEmptyBlockHint) {
    OpenMerge();
    Run(2.5f);
    auto* tutorial = _app.World().FindComponent<Tutorial>(true);
    ASSERT_NE(tutorial, nullptr);
    EXPECT_FALSE(tutorial->IsRunning()) << "only a first visit is offered the steps";
    SettingsActions::HowToPlay.Raise();  // what the settings panel's row does
    ASSERT_TRUE(RunUntil([&] { return Find("TutorialPopUp") != nullptr; }, 60));
    Run(0.4f);
    Picture("tutorial-1");
    ExpectTheRule("tutorial step 1");
    Click("Tutorial Next");
    ASSERT_TRUE(
        RunUntil([&] { return tutorial->CurrentStep() == 2 && Find("TutorialPopUp"); }, 60));
    Run(0.4f);
    Picture("tutorial-2");
    Press(Key::Escape);
    EXPECT_FALSE(tutorial->IsRunning());
    EXPECT_EQ(Find("TutorialPopUp"), nullptr);
    EXPECT_FALSE(GamePause::IsPaused());

    auto* arrow = _app.World().FindComponent<UI_Arrow>(true);
    ASSERT_NE(arrow, nullptr);
    Spawner::SpawnedFirstEmptyBlockEvent.Raise();  // an empty block was shot
    Run(0.6f);
    EXPECT_TRUE(arrow->IsShown());
    Picture("hint");
    ExpectTheRule("empty-block hint");
}

const Shape kShapes[] = {{"portrait_phone", 390, 844}, {"desktop", 1280, 720}};
INSTANTIATE_TEST_SUITE_P(Shapes, GuidesWindow, ::testing::ValuesIn(kShapes),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
