// The merge game's interface keeps the one layout rule at every window shape the app is
// checked at: the calm board, everything the HUD can show at once, the game-over panel and
// the pause panel. The rule's check itself is tested first, on layouts that break it.
#include <gtest/gtest.h>

#include <numeric>

#include "engine/core/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiBuilders.h"
#include "game/merge/DeadZone.h"
#include "game/merge_ui/PopUpEnabler.h"
#include "game/shell/GamePause.h"
#include "game/shell/HudLayout.h"
#include "game/shell/PauseMenu.h"
#include "tests/support/Layout.h"
#include "tests/support/merge/MergeSceneTestBase.h"

namespace {

namespace ui = engine::ui;
using testsupport::LayoutRules;

// The rule at the current window size: the short side is 720 canvas units, and the shell's
// settings button owns its top-left slot.
LayoutRules RulesNow() {
    const float w = float(engine::Screen::Width()), h = float(engine::Screen::Height());
    // Pixels per canvas unit, taken from the shorter side: 1 at 1280 x 720 and at 720 x 960, about
    // 0.89 at 1600 x 640.
    const float scale = std::min(w, h) / HudLayout::kShortSide;
    const engine::Vec2 size = HudLayout::kSettingsButtonSize * scale;
    const engine::Vec2 offset = HudLayout::kSettingsButtonOffset * scale;
    // The reserved rectangles are in pixels measured from the bottom left. The button's offset
    // counts from the top edge, so its lower edge is at h + offset.y - size.y.
    return {.minTextPixels = HudLayout::kMinTextPixels,
            .minFontUnits = HudLayout::kMinFontSize,
            .marginUnits = HudLayout::kSafeMargin,
            .reserved = {{"Open Settings", {offset.x, h + offset.y - size.y, size.x, size.y}},
                         // the ad banner's strip along the bottom edge
                         {"Banner", {0, 0, w, HudLayout::kBannerHeight * scale}}}};
}

std::string Lines(const std::vector<std::string>& problems) {
    // Puts each report on an indented line of its own below the failure message; no reports give
    // an empty string.
    return std::accumulate(problems.begin(), problems.end(), std::string(),
                           [](std::string all, const std::string& p) { return all + "\n  " + p; });
}

// The check finds what breaks the rule, and leaves alone what keeps it.
struct BrokenCase {
    const char* name;
    // Fills the empty canvas with the case's layout.
    std::function<void(engine::Transform& root)> build;
    // Has to begin with the name of the object at fault followed by a space, as the test cuts the
    // name out of it.
    const char* found;  // a part of the one report expected; null for none
};
void PrintTo(const BrokenCase& c, std::ostream* os) {
    *os << c.name;
}
// The screen size is global, so the fixture sets it for the case and puts the same size back for
// the tests that follow.
class LayoutCheck : public ::testing::TestWithParam<BrokenCase> {
protected:
    LayoutCheck() { engine::Screen::SetSize(1280, 720); }
    ~LayoutCheck() override { engine::Screen::SetSize(1280, 720); }
    engine::World world;
};

TEST_P(LayoutCheck, ReportsWhatBreaksTheRuleAndNothingElse) {
    // Scaled by height alone: with 720 units on a window 720 high, one canvas unit is one pixel,
    // and sizes in the cases can be read as pixels.
    engine::Canvas& canvas = ui::CreateCanvas(
        world, {.name = "Canvas",
                .scaling = {.referenceResolution = {720, 720}, .matchWidthOrHeight = 1}});
    GetParam().build(canvas.GetTransform());
    const auto problems = testsupport::CheckLayout(world, RulesNow());
    // A case without an expected report has to produce none at all.
    if (!GetParam().found) {
        EXPECT_TRUE(problems.empty()) << Lines(problems);
        return;
    }
    // Every report names the one object at fault; one says what is wrong with it.
    ASSERT_FALSE(problems.empty());
    // The part up to the first space: "A overlaps B" gives "A", and "Canvas/Small has a font of
    // 20" gives "Canvas/Small".
    const std::string culprit =
        std::string(GetParam().found).substr(0, std::string(GetParam().found).find(' '));
    bool said = false;
    for (const std::string& p : problems) {
        // Searching backwards from position 0 can only match at the start, so this asks whether
        // the report begins with the culprit. One layout may break several rules, but the blame
        // has to stay with that one object.
        EXPECT_EQ(p.rfind(culprit, 0), 0u) << p;
        said = said || p.find(GetParam().found) != std::string::npos;
    }
    EXPECT_TRUE(said) << Lines(problems);
}

// A button of 200 x 80 units with a font of 30. Without a label it has no text to be checked,
// which keeps a case down to the one rule it is about.
engine::Button& MakeButton(engine::Transform& root, const char* name, engine::Vec2 anchor,
                           engine::Vec2 offset, const char* label = "") {
    return ui::CreateButton(root, {.name = name,
                                   .layout = ui::Pinned(anchor, {200, 80}, offset),
                                   .label = label,
                                   .fontSize = 30});
}

// The tests are called Case0, Case1 and so on, because the cases' own names contain spaces, which
// GoogleTest does not accept in a test name.
INSTANTIATE_TEST_SUITE_P(
    Layouts, LayoutCheck,
    ::testing::Values(BrokenCase{"apart",
                                 [](engine::Transform& r) {
                                     // Centres 300 apart with buttons 200 wide leave a gap of 100
                                     // between them.
                                     MakeButton(r, "A", {0.5f, 0.5f}, {-150, 0}, "OK");
                                     MakeButton(r, "B", {0.5f, 0.5f}, {150, 0}, "OK");
                                 },
                                 nullptr},
                      BrokenCase{"two controls overlap",
                                 [](engine::Transform& r) {
                                     // Centres only 100 apart: A reaches to 50 and B begins at
                                     // -50, so they share a strip 100 wide.
                                     MakeButton(r, "A", {0.5f, 0.5f}, {-50, 0});
                                     MakeButton(r, "B", {0.5f, 0.5f}, {50, 0});
                                 },
                                 "A overlaps B"},
                      BrokenCase{"a label over a control",
                                 [](engine::Transform& r) {
                                     MakeButton(r, "A", {0.5f, 0.5f}, {0, 0});
                                     // The note spans 0 to 120 across and 0 to 40 up from the
                                     // centre, partly on the button, which reaches to 100 and 40.
                                     ui::CreateText(r, {.name = "Note",
                                                        .layout = ui::Centered({120, 40}, {60, 20}),
                                                        .text = "HI",
                                                        .fontSize = 30});
                                 },
                                 "A overlaps Canvas/Note"},
                      BrokenCase{"at the edge",
                                 [](engine::Transform& r) {
                                     // Only 4 units from the left edge of the canvas.
                                     MakeButton(r, "Edge", {0, 0}, {4, 30});
                                 },
                                 "Edge is closer than the margin"},
                      BrokenCase{"tiny text",
                                 [](engine::Transform& r) {
                                     // At one pixel per unit this is drawn 10 pixels high. A font
                                     // of 10 is also under the smallest font size, as 20 already
                                     // is, so more than one report is fine here.
                                     ui::CreateText(r, {.name = "Small",
                                                        .layout = ui::Centered({200, 40}),
                                                        .text = "tiny",
                                                        .fontSize = 10});
                                 },
                                 "Canvas/Small is drawn 10"},
                      BrokenCase{"a font below the smallest size",
                                 [](engine::Transform& r) {
                                     ui::CreateText(r, {.name = "Small",
                                                        .layout = ui::Centered({200, 40}),
                                                        .text = "small",
                                                        .fontSize = 20});
                                 },
                                 "Canvas/Small has a font of 20"},
                      BrokenCase{"text wider than its box",
                                 [](engine::Transform& r) {
                                     // Twelve capital letters at size 30 need far more than the
                                     // 100 units of the box.
                                     ui::CreateText(r, {.name = "Long",
                                                        .layout = ui::Centered({100, 40}),
                                                        .text = "LEADERBOARDS",
                                                        .fontSize = 30});
                                 },
                                 "Canvas/Long \"LEADERBOARDS\" does not fit its box"},
                      BrokenCase{"in the settings slot",
                                 [](engine::Transform& r) {
                                     // Placed 20 units in from the top left corner, where the
                                     // shell's settings button has its slot.
                                     MakeButton(r, "Corner", {0, 1}, {20, -20});
                                 },
                                 "Corner is in the slot of Open Settings"},
                      BrokenCase{"a faint decoration behind a control",
                                 [](engine::Transform& r) {
                                     // Larger than the button and right behind it, but at an
                                     // opacity of 0.2 it counts as decoration and not as a label
                                     // in the way.
                                     ui::CreateText(r, {.name = "Faint",
                                                        .layout = ui::Centered({300, 120}),
                                                        .text = "512",
                                                        .fontSize = 60,
                                                        .color = {1, 1, 1, 0.2f}});
                                     MakeButton(r, "A", {0.5f, 0.5f}, {0, 0}, "OK");
                                 },
                                 nullptr},
                      BrokenCase{"under a full-screen dim",
                                 [](engine::Transform& r) {
                                     MakeButton(r, "Below", {0.5f, 0.5f}, {0, 0});
                                     // Later elements are drawn over earlier ones, so this image
                                     // covers the first button but not the second. What lies under
                                     // a full-screen image is not held against what stands on top,
                                     // even at the same place.
                                     ui::CreateImage(r, {.name = "Dim", .layout = ui::Stretch()});
                                     MakeButton(r, "Above", {0.5f, 0.5f}, {0, 0}, "OK");
                                 },
                                 nullptr}),
    [](const auto& p) { return "Case" + std::to_string(p.index); });

// The merge scene with its interface, at one of the checked window shapes.
class HudLayoutTest : public testsupport::MergeSceneTestBase,
                      public ::testing::WithParamInterface<HudLayout::Shape> {
protected:
    HudLayoutTest() : MergeSceneTestBase(31) {
        // The pause state is shared between tests, so it is cleared before the scene is built and
        // again at the end.
        GamePause::Reset();
        // Has to come before the scene is built, so that the interface is laid out for this window
        // shape from the start.
        engine::Screen::SetSize(GetParam().width, GetParam().height);
        scenes::BuildMergeSceneWith(QuietDef());
        spawner = world.FindComponent<Spawner>();
        Run(0.5f);  // canvases fitted, the services buttons shown, the notices parked
    }
    ~HudLayoutTest() override {
        engine::Screen::SetSize(1280, 720);
        GamePause::Reset();
    }
    // Checks the whole scene against the rule for the current window size; the state's name and
    // the shape tell failures apart.
    void ExpectTheRule(const char* state) {
        const auto problems = testsupport::CheckLayout(world, RulesNow());
        EXPECT_TRUE(problems.empty()) << GetParam().name << ", " << state << ":" << Lines(problems);
    }
    // How many elements the layout check gets to see.
    size_t Shown() { return testsupport::CollectLayout(world).size(); }
};

TEST_P(HudLayoutTest, CalmBoard) {
    // An interface with nothing on it would keep every rule, so the test first makes sure there is
    // something to check.
    ASSERT_GT(Shown(), 10u) << "the HUD is up";
    ExpectTheRule("calm");
}

TEST_P(HudLayoutTest, EverythingTheHudShowsAtOnce) {
    // A block left in the dead zone brings the danger bar; gains, a combo and both notices.
    Place({-1.8f, 0.5f, 1.6f}, 4);
    PopUpEnabler* popUps = PopUpEnabler::Instance();
    ASSERT_NE(popUps, nullptr);
    // These are called directly, since the game itself would hardly bring all of them up in the
    // same moment.
    popUps->ShowDynamitePopUp(5);
    popUps->ShowUniquePopUp(1);
    popUps->ShowCombo(1500);
    popUps->ShowAdsErrorPopUp();
    popUps->ShowTestPopUp("Signed in");
    spawner->SetDynamiteAtStart();  // the armed look
    Run(1.2f);
    // Makes sure the danger bar, the combo and the armed look are really up, or the check would
    // pass without having looked at them.
    ASSERT_NE(world.Find("DangerBar"), nullptr);
    ASSERT_NE(world.Find("ComboNumber"), nullptr);
    ASSERT_NE(world.Find("Dynamite Armed"), nullptr);
    ExpectTheRule("everything showing");
}

TEST_P(HudLayoutTest, GameOverPanel) {
    Place({1.8f, 0.5f, 1.6f}, 6);
    // The block left in the dead zone has to run the countdown out first; 9 s is the most the test
    // waits for that.
    ASSERT_TRUE(RunUntil([&] { return world.Find("GameOverPanel") != nullptr; }, 9.0f));
    Run(2.6f);  // the restart button is up too
    ASSERT_NE(world.Find("Restart"), nullptr);
    ExpectTheRule("game over");
}

TEST_P(HudLayoutTest, PausePanel) {
    Click("Pause Button");
    Run(1.6f);  // restart and leave are up too
    // The leave button is among the last to appear, so its presence shows that the panel is
    // complete when it is checked.
    ASSERT_NE(world.Find("Main Menu"), nullptr);
    ExpectTheRule("paused");
}

// Takes the shapes from the HudLayout table itself, so one added there is tested here without
// further work.
INSTANTIATE_TEST_SUITE_P(Shapes, HudLayoutTest, ::testing::ValuesIn(HudLayout::kShapes),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
