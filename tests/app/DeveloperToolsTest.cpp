/*
 * Tests the on-screen frame rate readout and the screenshot key. The meter is fed plain time
 * stamps and the placement function plain rectangles, so both are checked by arithmetic alone; the
 * overlay tests then join the two in a ticking world with a game canvas under the readout. The
 * screenshot tests cover how a free file name is found and what happens to a request when there is
 * no screen to read. Expected values in the tables are worked out by hand from the inputs beside
 * them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <vector>

#include "app/DeveloperTools.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiBuilders.h"
#include "game/shell/CanvasFit.h"
#include "game/shell/HudLayout.h"
#include "tests/support/Frames.h"
#include "tests/support/Services.h"

namespace fs = std::filesystem;
using engine::UiRect;
using engine::Vec2;

namespace {

struct MeterCase {
    const char* name;
    double start;                // s of real time when counting starts
    std::vector<double> frames;  // s of real time of each frame
    int closes;                  // intervals closed by these frames
    const char* shown;
};

class Meter : public ::testing::TestWithParam<MeterCase> {};

// An interval closes on the first frame more than 0.5 s after its start, and the figures come from
// the real length, not from 0.5. In thirty_in_0.6s the 29 frames at 0.5 s close nothing; the one
// at 0.6 s does, giving 30 / 0.6 = 50 fps and 600 / 30 = 20.0 ms.
TEST_P(Meter, CountsFramesOverHalfSecondsOfRealTime) {
    app::FrameRateMeter meter;
    meter.Start(GetParam().start);
    int closes = 0;
    // Frame returns true only for a frame that closes an interval, so the sum counts the closes.
    for (double t : GetParam().frames) closes += meter.Frame(t) ? 1 : 0;
    EXPECT_EQ(closes, GetParam().closes);
    // Text keeps the figures of the last closed interval, or dashes before the first. In
    // second_interval the first closes at 31/60 = 0.5167 s, and the single frame at 1.2 s makes a
    // second one of 0.6833 s: 683.3 ms, and 1.46 fps shown as 1.
    EXPECT_EQ(meter.Text(), GetParam().shown);
}

// The first time is one step after from, because the start itself is not a frame. Multiplying
// instead of adding up keeps rounding errors from piling up, which matters for the case that must
// land exactly on 0.5 s.
std::vector<double> Evenly(int count, double step, double from = 0) {
    std::vector<double> times;
    for (int i = 1; i <= count; ++i) times.push_back(from + i * step);
    return times;
}

// Takes the list by value, so the caller's list stays as it was.
std::vector<double> Then(std::vector<double> times, double last) {
    times.push_back(last);
    return times;
}

// name                 start  frames (s)                        closes  shown
const MeterCase kMeter[] = {
    {"thirty_in_0.6s", 0, Then(std::vector<double>(29, 0.5), 0.6), 1, "50 fps\n20.0 ms"},
    {"sixty_per_second", 0, Evenly(31, 1.0 / 60), 1, "60 fps\n16.7 ms"},
    {"later_start", 100, Evenly(31, 1.0 / 60, 100), 1, "60 fps\n16.7 ms"},
    {"exactly_the_interval", 0, Evenly(10, 0.05), 0, "-- fps\n-- ms"},
    {"no_frames", 0, {}, 0, "-- fps\n-- ms"},
    {"half_rounds_up", 0, {0.3, 0.8}, 1, "3 fps\n400.0 ms"},
    {"one_slow_frame", 0, {2.0}, 1, "1 fps\n2000.0 ms"},
    {"second_interval", 0, Then(Evenly(31, 1.0 / 60), 1.2), 2, "1 fps\n683.3 ms"},
};

INSTANTIATE_TEST_SUITE_P(Cases, Meter, ::testing::ValuesIn(kMeter), [](const auto& p) {
    std::string name = p.param.name;
    // GoogleTest allows only letters, digits and underscores in parameter names, so thirty_in_0.6s
    // becomes thirty_in_0_6s.
    std::replace(name.begin(), name.end(), '.', '_');
    return name;
});

struct SpotCase {
    const char* name;
    std::vector<UiRect> obstacles;
    Vec2 spot;
};

class Spot : public ::testing::TestWithParam<SpotCase> {};

// A 400 x 800 screen, a 100 x 40 box, 10 pixels of margin.
TEST_P(Spot, IsTheLowestClearPlaceOnTheLeftEdge) {
    // y grows upwards from the bottom edge. A covered box moves to the obstacle's top plus the
    // margin: over a button from 10 to 70 it goes to 80, where a label from 75 to 105 covers it
    // again, so it ends at 115. Edges that merely touch do not count. If nothing fits, as when 760
    // + 10 + 40 exceeds 800, the answer is the plain corner.
    const Vec2 spot = app::ClearSpotOnLeftEdge({400, 800}, {100, 40}, 10, GetParam().obstacles);
    EXPECT_FLOAT_EQ(spot.x, GetParam().spot.x);
    EXPECT_FLOAT_EQ(spot.y, GetParam().spot.y);
}

// name                 obstacles (x, y, width, height)                 spot
const SpotCase kSpots[] = {
    {"empty_screen", {}, {10, 10}},
    {"only_on_the_right", {{300, 10, 90, 60}}, {10, 10}},
    {"button_in_the_corner", {{10, 10, 150, 60}}, {10, 80}},
    {"label_above_the_button", {{10, 10, 150, 60}, {0, 75, 50, 30}}, {10, 115}},
    {"given_in_any_order", {{0, 75, 50, 30}, {10, 10, 150, 60}}, {10, 115}},
    {"touching_is_not_covering", {{110, 10, 50, 50}, {10, 50, 60, 20}}, {10, 10}},
    {"left_column_full", {{0, 0, 200, 800}}, {10, 10}},
    {"no_room_left_above", {{0, 0, 200, 760}}, {10, 10}},
};

INSTANTIATE_TEST_SUITE_P(Cases, Spot, ::testing::ValuesIn(kSpots),
                         [](const auto& p) { return std::string(p.param.name); });

// The readout in a world without a GPU, over a portrait phone screen, with something in
// the bottom-left corner on a game canvas.
struct CornerCase {
    const char* name;
    // Returns the rectangle of what it built, so the test can measure it and later switch it off.
    std::function<engine::RectTransform&(engine::Transform& canvas)> build;
    bool raised;  // the readout moves above it
};

class Overlay : public ::testing::TestWithParam<CornerCase> {
protected:
    void SetUp() override { engine::Screen::SetSize(390, 844); }
    void Frames(int count) {
        testsupport::RunFrames(count, [&] { _world.Tick(testsupport::kFrameStep); });
    }
    engine::World _world;
};

// Overlaps the place the readout takes by default, so whatever is built here is a candidate for
// raising it.
const engine::RectLayout kCorner = engine::ui::Pinned({0, 0}, {300, 110}, {16, 16});

engine::RectTransform& Rect(engine::Component& c) {
    return *c.GetComponent<engine::RectTransform>();
}

// name                what is in the corner                                         raised
const CornerCase kCorners[] = {
    {"button",
     [](engine::Transform& t) -> engine::RectTransform& {
         return Rect(engine::ui::CreateButton(t, {.layout = kCorner, .label = "DYNAMITE"}));
     },
     true},
    {"label",
     [](engine::Transform& t) -> engine::RectTransform& {
         return Rect(engine::ui::CreateText(t, {.layout = kCorner, .text = "ROUND 3"}));
     },
     true},
    {"faint_label",
     [](engine::Transform& t) -> engine::RectTransform& {
         // Same place and kind as the label case; only the alpha of 0.2 differs, and it must be
         // enough to leave the readout where it is.
         return Rect(engine::ui::CreateText(
             t, {.layout = kCorner, .text = "32", .color = {1, 1, 1, 0.2f}}));
     },
     false},
    {"picture",
     [](engine::Transform& t) -> engine::RectTransform& {
         return Rect(engine::ui::CreateImage(t, {.layout = kCorner}));
     },
     false},
    {"full_screen_touch_area",
     [](engine::Transform& t) -> engine::RectTransform& {
         engine::Image& area = engine::ui::CreateImage(t, {.layout = engine::ui::Stretch()});
         // The Selectable makes the picture a control that covers the whole screen. No spot would
         // be clear of it, so the readout must stay in the corner.
         area.Owner().AddComponent<engine::Selectable>();
         return Rect(area);
     },
     false},
    {"inactive_button",
     [](engine::Transform& t) -> engine::RectTransform& {
         engine::Button& b = engine::ui::CreateButton(t, {.layout = kCorner, .label = "AD"});
         b.Owner().SetActive(false);
         return Rect(b);
     },
     false},
};

TEST_P(Overlay, SitsInTheCornerUnlessAControlOrLabelIsThere) {
    engine::Canvas& game = CreateShellCanvas(_world, "Game", 0);
    engine::RectTransform& thing = GetParam().build(game.Owner().GetTransform());
    app::FrameRateOverlay& overlay = app::FrameRateOverlay::Create(_world);
    // One frame cannot fill half a second, so the dashes are still up.
    Frames(1);
    EXPECT_EQ(overlay.Shown(), "-- fps\n-- ms");
    // 40 frames of 1/60 s are about 0.67 s, enough to close the first interval.
    Frames(40);
    // Simulated frames of 1/60 s; the first half second also counts the starting frame.
    EXPECT_NE(overlay.Shown(), "-- fps\n-- ms");
    EXPECT_EQ(overlay.Shown(), overlay.Meter().Text());
    // The extra starting frame gives about 32 frames in 31/60 s, or 62 fps, hence the tolerance of
    // 3.
    EXPECT_NEAR(overlay.Meter().FramesPerSecond(), 60, 3);
    EXPECT_NEAR(overlay.Meter().FrameMilliseconds(), 1000.0f / 60, 1);

    // Layout sizes are in canvas units while ScreenRect is in pixels, so the expected values are
    // scaled first.
    const float scale = game.ScaleFactor();
    const float margin = HudLayout::kSafeMargin * scale;
    const UiRect box = overlay.ScreenRect();
    EXPECT_NEAR(box.x, margin, 0.5f);
    EXPECT_NEAR(box.width, app::FrameRateOverlay::kBoxSize.x * scale, 0.5f);
    const UiRect taken = thing.ScreenRect();
    if (GetParam().raised) {
        EXPECT_NEAR(box.y, taken.y + taken.height + margin, 0.5f);
        // Once the corner is free, the readout goes back to it with the next figures.
        thing.Owner().SetActive(false);
        // 31 frames last about 0.517 s, so an interval closes among them wherever the current one
        // began.
        Frames(31);
        EXPECT_NEAR(overlay.ScreenRect().y, margin, 0.5f);
    } else {
        EXPECT_NEAR(box.y, margin, 0.5f);
    }
}

INSTANTIATE_TEST_SUITE_P(Corners, Overlay, ::testing::ValuesIn(kCorners),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(ScreenshotName, IsTheLocalTimeAndNeverAnOlderFile) {
    testsupport::TempFolder folder;
    std::tm when{};
    // std::tm counts years from 1900 and months from 0, so month 2 is March and shows as 03 in the
    // name.
    when.tm_year = 2024 - 1900;
    when.tm_mon = 2;
    when.tm_mday = 7;
    when.tm_hour = 9;
    when.tm_min = 5;
    when.tm_sec = 2;
    const fs::path first = app::ScreenshotPath(folder.Path(), when);
    EXPECT_EQ(first, folder.Path() / "zentak-20240307-090502.png");
    // ScreenshotPath only picks a name and creates nothing; the file has to be written before the
    // next call moves on to -2.
    testsupport::WriteText(first, "x");
    const fs::path second = app::ScreenshotPath(folder.Path(), when);
    EXPECT_EQ(second, folder.Path() / "zentak-20240307-090502-2.png");
    testsupport::WriteText(second, "x");
    EXPECT_EQ(app::ScreenshotPath(folder.Path(), when),
              folder.Path() / "zentak-20240307-090502-3.png");
    // A folder that does not exist yet takes the plain name.
    EXPECT_EQ(app::ScreenshotPath(folder.Path() / "Screenshots", when).filename(),
              "zentak-20240307-090502.png");
}

// Two requests before a frame count as one. AfterFrame clears the request even when it fails, so
// the error is logged once and not again on every later frame, and the target folder is not
// created for a picture that never comes.
TEST(ScreenshotKeyWithoutScreen, DropsTheRequestWithOneErrorAndNoFile) {
    testsupport::TempFolder folder;
    engine::World world;
    engine::Renderer renderer(world);
    app::ScreenshotKey key(folder.Path() / "Screenshots");
    engine::LogCapture log;
    EXPECT_FALSE(key.AfterFrame(renderer)) << "nothing asked, nothing written";
    EXPECT_EQ(log.Count("screenshot"), 0);
    key.Request();
    key.Request();
    EXPECT_TRUE(key.Pending());
    EXPECT_FALSE(key.AfterFrame(renderer));
    EXPECT_FALSE(key.Pending());
    EXPECT_EQ(log.Count("screenshot", engine::LogLevel::Error), 1);
    EXPECT_FALSE(fs::exists(folder.Path() / "Screenshots"));
}

}  // namespace
