// A whole visit in a real window under a virtual display, driven by the window system's own
// input events: menu, the merge game, a few shots, pause, resume, leave, menu again. A
// picture is kept at each step (in the test's temporary folder, "zentak-visit") and the
// pictures are checked to change where the step should change them. The interface is also
// checked to fit and stay readable at other window shapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include "app/CommandLine.h"
#include "app/Composition.h"
#include "engine/core/AppConfig.h"
#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/NumberText.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/platform/sdl/SdlTesting.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/services/RemoteConfigService.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/merge/Block.h"
#include "game/merge/Spawner.h"
#include "game/merge/Storage.h"
#include "game/merge/progress/Combo.h"
#include "game/merge/progress/GameProgress.h"
#include "game/shell/GameLogic.h"
#include "game/shell/MainMenu.h"
#include "game/shell/ShellStyle.h"
#include "tests/support/Services.h"
#include "tests/support/app/AppWindowTest.h"
#include "tests/support/window/VirtualDisplay.h"
#include "tests/support/window/WindowRig.h"

namespace {

// One window shape to run a test at. The name ends up in the test's own name through the lambda at
// the instantiation, so it has to be unique within its list and made of letters, digits or
// underscores.
struct WindowCase {
    const char* name;
    int width, height;  // window size, points
};

// Mean brightness (0..255) of a square of pixels around a point of the picture.
double Brightness(const engine::Bitmap& image, engine::Vec2 screen, int half = 12) {
    // Picture pixels per screen unit. The bitmap may be denser than the window's points, so screen
    // positions are scaled before a pixel is looked up.
    const float scale = float(image.width) / float(engine::Screen::Width());
    // Screen y grows upwards from the bottom edge while bitmap rows grow downwards from the top,
    // hence the flip: in a 720-row picture at scale 1, y = 0 is row 719 and y = 719 is row 0.
    const int cx = int(screen.x * scale), cy = image.height - 1 - int(screen.y * scale);
    double sum = 0;
    int n = 0;
    // The square is 2 * half + 1 picture pixels wide, 25 by default, and is cut off at the
    // picture's borders. The half size is not scaled with the window.
    for (int y = std::max(0, cy - half); y <= std::min(image.height - 1, cy + half); ++y)
        for (int x = std::max(0, cx - half); x <= std::min(image.width - 1, cx + half); ++x) {
            const uint8_t* p = image.Pixel(x, y);
            sum += (p[0] + p[1] + p[2]) / 3.0;
            ++n;
        }
    // A point too far outside the picture leaves no pixels to average; it reads as black instead
    // of dividing by zero.
    return n ? sum / n : 0;
}

// Share of the pixels that differ by more than a little inside a screen rectangle.
double Changed(const engine::Bitmap& a, const engine::Bitmap& b, engine::UiRect screen) {
    // Pictures of different sizes cannot be compared pixel by pixel and count as wholly changed.
    if (a.width != b.width || a.height != b.height) return 1;
    const float scale = float(a.width) / float(engine::Screen::Width());
    // The ranges are half open and clipped to the picture, so a rectangle partly off screen is
    // judged by its visible part.
    const int x0 = std::max(0, int(screen.x * scale)),
              x1 = std::min(a.width, int((screen.x + screen.width) * scale));
    // The rectangle's top edge gives the first row. At scale 1 in a 720-row picture, y = 100 with
    // a height of 50 covers rows 570 up to, but not including, 620.
    const int y0 = std::max(0, a.height - int((screen.y + screen.height) * scale)),
              y1 = std::min(a.height, a.height - int(screen.y * scale));
    int changed = 0, n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t *p = a.Pixel(x, y), *q = b.Pixel(x, y);
            // A pixel counts as changed when its most different channel moved by more than 24 of
            // 255; a shift of exactly 24 still counts as equal.
            changed +=
                std::max({std::abs(p[0] - q[0]), std::abs(p[1] - q[1]), std::abs(p[2] - q[2])}) > 24
                    ? 1
                    : 0;
            ++n;
        }
    // An empty rectangle gives 0, so a check that something changed fails on it rather than
    // passing by accident.
    return n ? double(changed) / n : 0;
}

// Opens the real window at the parameter's size and adds the helpers both tests in this file
// share: finding a rectangle, shooting an item and checking the labels.
class VisitWindow : public testsupport::AppWindowTest<WindowCase> {
protected:
    VisitWindow() : AppWindowTest("zentak-visit") {}
    void SetUp() override {
        // Open hands back a reason when the window cannot be had, and the test is then skipped
        // with that reason instead of failing.
        if (auto skip = _app.Open(GetParam().width, GetParam().height, 1700, 1000))
            GTEST_SKIP() << *skip;
        // A fatal assertion inside Boot only leaves Boot. The wrapper turns it into a fatal
        // failure of SetUp, which keeps the test body from running on a half-started app.
        ASSERT_NO_FATAL_FAILURE(_app.Boot(9));
    }
    // A name that is not found is reported as a failure but does not stop the test. The empty
    // rectangle returned then makes Changed give 0.
    engine::UiRect RectOf(const char* name) const {
        engine::SceneObject* o = Find(name);
        EXPECT_NE(o, nullptr) << name;
        return o ? o->GetComponent<engine::RectTransform>()->ScreenRect() : engine::UiRect{};
    }
    // Drags the waiting item to `x` on the board and lets go, through the window's events.
    void Shoot(float x) {
        // A floor point up the lane, clear of the waiting block and of the buttons below it.
        const engine::Vec3 aim = engine::Camera::Main()->WorldToScreenPoint({x, 0, 1.5f});
        const engine::Vec2 to{aim.x, aim.y};
        // Press and release are each followed by a frame of their own, so the game sees them as
        // separate steps of one drag.
        engine::sdl::testing::PushMouseButton(_app.Rig().Platform(), to, true);
        Frame();
        // The button stays down at the aim point for 25 more frames before the release.
        for (int i = 0; i < 25; ++i) {
            engine::sdl::testing::PushMouseButton(_app.Rig().Platform(), to, true);
            Frame();
        }
        engine::sdl::testing::PushMouseButton(_app.Rig().Platform(), to, false);
        Frame();
        Run(1.2f);  // the next item is in place
    }
    // Every label of the HUD and its panels that is up: wholly on screen and big enough to read.
    void ExpectReadable(const char* when) {
        const float w = float(engine::Screen::Width()), h = float(engine::Screen::Height());
        // Both canvases have to exist. A missing one ends this helper with a fatal failure, since
        // there would be no labels to look at.
        for (const char* canvas : {"HUD", "MergePanels"}) {
            engine::SceneObject* root = Find(canvas);
            ASSERT_NE(root, nullptr) << canvas;
            for (const engine::Text* text : root->GetComponentsInChildren<engine::Text>()) {
                if (text->GetText().empty()) continue;
                const engine::RectTransform& rect = text->Rect();
                const engine::UiRect r = rect.ScreenRect();
                // Names the moment and the label's words in a failure message, because the loop
                // goes through many labels with the same checks.
                const std::string what = std::string(when) + ": \"" + text->GetText() + "\"";
                // A notice waiting beyond a screen edge is out of sight by design.
                if (r.x + r.width <= 0 || r.y + r.height <= 0 || r.x >= w || r.y >= h) continue;
                // Half a pixel of slack on each side absorbs rounding in the layout. A label that
                // is partly outside fails here; one wholly outside was passed over above.
                EXPECT_GE(r.x, -0.5f) << what;
                EXPECT_GE(r.y, -0.5f) << what;
                EXPECT_LE(r.x + r.width, w + 0.5f) << what;
                EXPECT_LE(r.y + r.height, h + 0.5f) << what;
                // The font size is in canvas units and is turned into real pixels first: a font of
                // 24 at half a pixel per unit is drawn 12 pixels high and just passes.
                EXPECT_GE(text->FontSize() * rect.PixelsPerUnit(), 12.0f)
                    << what << " is too small to read";
            }
        }
    }
    // The comparisons are strict, so rectangles that merely share an edge do not overlap: 0 to 100
    // and 100 to 200 are apart.
    static bool Overlap(engine::UiRect a, engine::UiRect b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
               b.y < a.y + a.height;
    }
};

// The steps build on each other, and each picture is compared with an earlier one, so their order
// matters. Conditions that later steps rely on use ASSERT to stop the visit early.
TEST_P(VisitWindow, MenuGameShotsPauseResumeLeaveMenu) {
    ASSERT_TRUE(RunUntil([&] { return State() == GameLogic::State::MainMenu; }));
    // Used twice: the game has to differ from it, and the menu after leaving has to match it.
    const engine::Bitmap menu = Picture("1-menu");
    engine::Button* merge = _app.World().FindComponent<MainMenu>()->ButtonFor(1);
    ASSERT_NE(merge, nullptr);
    const engine::Vec2 at =
        merge->Owner().GetComponent<engine::RectTransform>()->ScreenRect().Center();
    // The click goes in as window events at the button's centre. The frame in between separates
    // press from release; the release is handled while RunUntil steps on.
    engine::sdl::testing::PushMouseButton(_app.Rig().Platform(), at, true);
    Frame();
    engine::sdl::testing::PushMouseButton(_app.Rig().Platform(), at, false);
    ASSERT_TRUE(RunUntil([&] { return State() == GameLogic::State::InGame; }));
    Run(2.5f);  // the start layout lands, the score counts in
    const engine::Bitmap game = Picture("2-game");
    const engine::Vec2 middle(engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.5f);
    EXPECT_GT(Changed(menu, game,
                      {0, 0, float(engine::Screen::Width()), float(engine::Screen::Height())}),
              0.3)
        << "the board replaced the menu";
    ExpectReadable("in game");
    // Comparing the names as strings takes each pair once and leaves out a name against itself:
    // the 6 names give 15 pairs out of 36 combinations.
    for (const char* a :
         {"ScoreCard", "Dynamite", "Wildcard", "Pause Button", "Skin", "Open Settings"})
        for (const char* b :
             {"ScoreCard", "Dynamite", "Wildcard", "Pause Button", "Skin", "Open Settings"})
            if (std::string(a) < b) {
                EXPECT_FALSE(Overlap(RectOf(a), RectOf(b))) << a << " and " << b;
            }

    GameProgress* progress = GameProgress::Agent();
    ASSERT_NE(progress, nullptr);
    Spawner* spawner = Storage::Link()->Spawner();
    for (const float x : {-1.2f, 0.6f, 1.5f}) Shoot(x);
    // Shoot aims at z = 1.5, so a block beyond z = 3 has travelled up the board and is not just
    // sitting where it was released.
    size_t shot = 0;
    for (const Block* b : _app.World().FindComponents<Block>())
        shot += b->GetTransform().Position().z > 3 ? 1 : 0;
    EXPECT_GE(shot, 3u) << "three blocks went up the board";
    ASSERT_NE(spawner->CurrentBlock(), nullptr);
    const engine::Bitmap shots = Picture("3-shots");
    // Two floor points on the board's centre line are projected to the screen to find how high the
    // board reaches in this window shape. The far one lies higher on screen, which keeps the
    // rectangle's height positive.
    const engine::Vec3 near = engine::Camera::Main()->WorldToScreenPoint({0, 0, 2});
    const engine::Vec3 far = engine::Camera::Main()->WorldToScreenPoint({0, 0, 12});
    // A fifth of the window to each side of the middle: at 1280 wide that is 256, so the strip
    // runs from 384 to 896.
    const float boardWidth = engine::Screen::Width() * 0.2f;
    const engine::UiRect board{middle.x - boardWidth, near.y, 2 * boardWidth, far.y - near.y};
    EXPECT_GT(Changed(game, shots, board), 0.01) << "the shot blocks show on the board";

    Click("Pause Button");
    ASSERT_NE(Find("PausePanel"), nullptr);
    // Pausing holds game time. The panel's later buttons still have to appear during the run
    // below, so they cannot depend on it.
    EXPECT_EQ(engine::Time::TimeScale(), 0);
    Run(1.6f);  // leave and restart appear
    const engine::Bitmap paused = Picture("4-paused");
    // The same spot, just inside the strip's left edge and halfway up, is sampled in both
    // pictures. It has to be more than 40 of 255 darker, so 120 would have to fall below 80.
    EXPECT_LT(Brightness(paused, {board.x + 8, board.y + board.height * 0.5f}),
              Brightness(shots, {board.x + 8, board.y + board.height * 0.5f}) - 40)
        << "the board is dimmed";
    ExpectReadable("paused");
    // Read while paused, so that a later reading above it shows the clock is running again.
    const double frozen = engine::Time::Now();

    Click("Resume");
    EXPECT_EQ(Find("PausePanel"), nullptr);
    EXPECT_EQ(engine::Time::TimeScale(), 1);
    Run(0.5f);
    EXPECT_GT(engine::Time::Now(), frozen);
    const engine::Bitmap resumed = Picture("5-resumed");
    EXPECT_GT(Brightness(resumed, {board.x + 8, board.y + board.height * 0.5f}),
              Brightness(paused, {board.x + 8, board.y + board.height * 0.5f}) + 40)
        << "the dim is gone";

    Click("Pause Button");
    Run(1.6f);
    Click("Main Menu");
    // Waits for the state and for the game's progress object to be gone, so the menu picture is
    // not taken while the game is still being torn down.
    ASSERT_TRUE(
        RunUntil([&] { return State() == GameLogic::State::MainMenu && !GameProgress::Agent(); }));
    Run(0.3f);
    const engine::Bitmap back = Picture("6-menu");
    // At most 2 percent of the window may differ, so anything of the game or its dim left over the
    // menu would show up.
    EXPECT_LT(Changed(menu, back,
                      {0, 0, float(engine::Screen::Width()), float(engine::Screen::Height())}),
              0.02)
        << "the same menu as before";
    // The game was left from the pause panel, with game time held; the menu has to get a running
    // clock back.
    EXPECT_EQ(engine::Time::TimeScale(), 1);
}

// Three quite different proportions, 16:9, 5:2 and 3:4, so that a layout tuned to one of them is
// caught at the others.
INSTANTIATE_TEST_SUITE_P(Sizes, VisitWindow,
                         ::testing::Values(WindowCase{"Reference", 1280, 720},
                                           WindowCase{"Wide", 1600, 640},
                                           WindowCase{"Narrow", 720, 960}),
                         [](const auto& p) { return std::string(p.param.name); });

// The pop-ups, the danger bar and the game-over panel as they look at the reference size.
class PanelsWindow : public VisitWindow {};

TEST_P(PanelsWindow, GainsDangerAndGameOverShowAndRead) {
    ASSERT_TRUE(RunUntil([&] { return State() == GameLogic::State::MainMenu; }));
    // Loads the game directly; the way through the menu's button is covered by the visit test.
    ASSERT_TRUE(GameLogic::Instance()->LoadGame(1));
    ASSERT_TRUE(RunUntil([&] { return State() == GameLogic::State::InGame; }));
    Run(2.5f);
    // The baseline has to be taken before the gains and the block below, because the pop-up and
    // the bar are found by their difference from it.
    const engine::Bitmap calm = Picture("1-calm");
    GameProgress::Agent()->ChangeDynamiteCount(3);
    GameProgress::Agent()->ChangeUniqueBlockCount(1);
    // A block left in the dead zone starts the countdown.
    Storage::Link()->Spawner()->CreateBlockFromSave(BlockData({-1.8f, 0.5f, 1.6f}, 4));
    // Long enough for the pop-up and the bar to be up, yet well inside the 2 s the pop-up stays.
    Run(0.6f);
    const engine::Bitmap gains = Picture("2-gains-and-danger");
    ASSERT_NE(Find("DynamitePopUp"), nullptr);
    ASSERT_NE(Find("DangerBar"), nullptr);
    EXPECT_GT(Changed(calm, gains, RectOf("DynamitePopUp")), 0.3) << "the dynamite pop-up shows";
    EXPECT_GT(Changed(calm, gains, RectOf("DangerBar")), 0.3) << "the danger bar shows";
    ExpectReadable("gains");
    // Together with the 0.6 s above this is 2.6 s after the gain, past the pop-up's 2 s.
    Run(2.0f);
    EXPECT_EQ(Find("DynamitePopUp"), nullptr) << "gone by itself after 2 s";

    ASSERT_TRUE(RunUntil([&] { return Find("GameOverPanel") != nullptr; }, 60 * 8));
    // The restart button comes later than the panel itself, so the picture waits for it.
    Run(2.6f);
    const engine::Bitmap over = Picture("3-game-over");
    ASSERT_NE(Find("Restart"), nullptr);
    EXPECT_GT(Changed(gains, over, RectOf("Continue")), 0.3);
    ExpectReadable("game over");
    engine::SceneObject* score = Find("SCORE Value");
    ASSERT_NE(score, nullptr);
    // The label has to show the final score with grouped digits, not a number still on its way
    // there.
    EXPECT_EQ(score->GetComponent<engine::Text>()->GetText(),
              engine::FormatGrouped(GameProgress::Agent()->Score()));
    // CONTINUE is a rewarded ad; the zone clears once it has been watched through.
    Click("Continue");
    ASSERT_TRUE(RunUntil([&] { return Find("GameOverPanel") == nullptr; }, 60 * 12))
        << "the game over ends when the ad has run";
    Run(0.5f);
    const engine::Bitmap continued = Picture("4-continued");
    // A spot 250 left of and 250 below the score card's centre, compared before and after the ad;
    // it has to become more than 30 of 255 brighter.
    EXPECT_GT(Brightness(continued, RectOf("ScoreCard").Center() - engine::Vec2(250, 250)),
              Brightness(over, RectOf("ScoreCard").Center() - engine::Vec2(250, 250)) + 30)
        << "the dim is gone";
}

// PanelsWindow is a class of its own so that its test runs at this one size and not at the three
// sizes of VisitWindow.
INSTANTIATE_TEST_SUITE_P(Reference, PanelsWindow,
                         ::testing::Values(WindowCase{"Panels", 1280, 720}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
