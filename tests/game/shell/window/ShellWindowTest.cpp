// The shell's screens in a real window under a virtual display: loading screen, menu, a
// game with the settings button, the settings panel, at several window shapes. The
// pictures are kept in the test's temporary folder ("zentak-shell").
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/core/Input.h"
#include "engine/platform/Platform.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/platform/sdl/SdlTesting.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/shell/MainMenu.h"
#include "game/shell/ShellStyle.h"
#include "tests/game/shell/ShellTestKit.h"
#include "tests/support/window/NoSystemUrls.h"
#include "tests/support/window/VirtualDisplay.h"
#include "tests/support/window/WindowRig.h"

namespace shelltest {
namespace {

// Drives the booted shell through a real SDL window, one run per entry of kWindows, and judges it
// by pixels read back from the renderer and by the screen rectangles of its elements. SetUp
// acquires the display, then the platform, then starts the world, and TearDown undoes the last two
// in a set order. The test walks loading, menu, game and settings in sequence with injected mouse
// events, so each step relies on the one before having left its screen up.
struct WindowCase {
    const char* name;
    int width, height;
    // Passed to StartWorld; the test lets the second menu button be absent because one case has a
    // single game.
    int games;
};
const WindowCase kWindows[] = {
    // name       window size (points)  games in the build list
    {"Reference", 1280, 720, 2},
    {"Wide", 1600, 640, 1},
    {"Narrow", 720, 960, 2},
};

using testsupport::WindowRig;

class ShellWindow : public ShellFixture, public ::testing::WithParamInterface<WindowCase> {
protected:
    void SetUp() override {
        std::string why;
        // The display is larger than the widest case (1600) and the tallest (960), so each window
        // fits on it.
        _display = testsupport::VirtualDisplay::Acquire(why, 1700, 1000);
        if (!_display) GTEST_SKIP() << "no virtual display could be started: " << why;
        engine::Input::Reset();
        _platform =
            engine::CreateSdlPlatform({.width = GetParam().width, .height = GetParam().height});
        // A missing window is a skip only when Started() is false; otherwise the assertion below
        // turns it into a failure.
        if (!_platform && !_display->Started())
            GTEST_SKIP() << "the display " << _display->Name() << " offers no OpenGL 3.3 window";
        ASSERT_NE(_platform, nullptr);
        ConfigureServices();
        beforeBoot = [this](engine::World& w) {
            _renderer = &_platform->Install(w);
            testsupport::RefuseSystemUrls();
        };
        StartWorld(GetParam().games);
    }
    void TearDown() override {
        // GoogleTest calls TearDown even after a skip or fatal failure in SetUp, so the platform
        // may be null. The world is inherited and would outlive this class's members, so it is
        // reset by hand between Uninstall, which still has a live world, and the platform's
        // destruction.
        if (_platform) _platform->Uninstall();
        world.reset();
        _platform.reset();
    }

    void Frame() {
        engine::Input::NewFrame();
        _platform->PumpEvents(*world);
        world->Tick(kFrameStep);
    }
    // The next frame's picture, also written out as `step`.png.
    engine::Bitmap Picture(const char* step) {
        // The picture is read before Present, because OpenGL leaves the back buffer undefined
        // after a swap; this is why Frame itself does not present.
        Frame();
        engine::Bitmap image = _renderer->ReadScreen();
        _platform->Present();
        const auto dir = std::filesystem::path(::testing::TempDir()) / "zentak-shell";
        engine::WritePngFile(dir / (std::string(GetParam().name) + "-" + step + ".png"), image);
        return image;
    }
    bool FramesUntilShown(std::string_view view) {
        for (int i = 0; i < 300; ++i) {
            if (Visible(view)) return true;
            Frame();
            _platform->Present();
        }
        return false;
    }
    // A pixel just inside the left edge of an element, halfway up (clear of its label).
    static const uint8_t* InsideLeft(const engine::Bitmap& image,
                                     const engine::SceneObject& element) {
        const engine::UiRect r = element.GetComponent<engine::RectTransform>()->ScreenRect();
        const int x = static_cast<int>(r.x + std::min(14.0f, r.width * 0.1f));
        // The rectangle's y counts up from the bottom and the picture's rows count down from the
        // top. In a picture 720 high, an element with y 300 and height 60 has its middle at 330,
        // which is row 719 - 330 = 389.
        const int y = image.height - 1 - static_cast<int>(r.y + r.height * 0.5f);
        return image.Pixel(std::clamp(x, 0, image.width - 1), std::clamp(y, 0, image.height - 1));
    }
    // Whether the element lies wholly on screen.
    static bool OnScreen(const engine::SceneObject& element) {
        const engine::UiRect r = element.GetComponent<engine::RectTransform>()->ScreenRect();
        // The far edges get half a pixel of slack: in a window 1280 wide, a right edge at 1280.4
        // passes and one at 1280.6 does not.
        return r.x >= 0 && r.y >= 0 && r.x + r.width <= engine::Screen::Width() + 0.5f &&
               r.y + r.height <= engine::Screen::Height() + 0.5f;
    }
    void Click(const engine::SceneObject& element) {
        const engine::Vec2 at =
            element.GetComponent<engine::RectTransform>()->ScreenRect().Center();
        // Press and release go in separate frames, so the interface sees the button held for a
        // frame before it is let go.
        engine::sdl::testing::PushMouseButton(*_platform, at, true);
        Frame();
        engine::sdl::testing::PushMouseButton(*_platform, at, false);
        Frame();
    }

    std::unique_ptr<testsupport::VirtualDisplay> _display;
    std::unique_ptr<engine::PlatformBackend> _platform;
    engine::Renderer* _renderer = nullptr;
};

TEST_P(ShellWindow, ShowsEachScreenInTurn) {
    const engine::Bitmap loading = Picture("loading");
    ASSERT_FALSE(loading.Empty());
    EXPECT_LE(WindowRig::Distance(loading.Pixel(4, 4), ShellStyle::kBackground), 6)
        << "the loading screen covers the window";
    EXPECT_TRUE(OnScreen(View("Track")));

    ASSERT_TRUE(FramesUntilShown("MainMenu"));
    const engine::Bitmap menu = Picture("menu");
    engine::Button* merge = world->FindComponent<MainMenu>()->ButtonFor(1);
    ASSERT_NE(merge, nullptr);
    EXPECT_LE(WindowRig::Distance(InsideLeft(menu, merge->Owner()), ShellStyle::kAccent), 12);
    EXPECT_TRUE(OnScreen(merge->Owner()));
    if (engine::Button* bricks = world->FindComponent<MainMenu>()->ButtonFor(2)) {
        EXPECT_TRUE(OnScreen(bricks->Owner()));
        EXPECT_LE(WindowRig::Distance(InsideLeft(menu, bricks->Owner()), ShellStyle::kAccentAlt),
                  12);
    }
    EXPECT_TRUE(OnScreen(View("Title")));
    EXPECT_NE(menu.rgba, loading.rgba);

    Click(merge->Owner());
    ASSERT_TRUE(FramesUntilShown("SettingsButton"));
    const engine::Bitmap game = Picture("game");
    engine::SceneObject& open = View("Open Settings");
    EXPECT_TRUE(OnScreen(open));
    EXPECT_LE(WindowRig::Distance(InsideLeft(game, open), ShellStyle::kAccent), 12);
    // Samples four rows above the bottom edge, midway across: a distance of 6 or less would mean
    // the plain background still shows there.
    EXPECT_GT(
        WindowRig::Distance(game.Pixel(game.width / 2, game.height - 4), ShellStyle::kBackground),
        6)
        << "the menu is gone";

    Click(open);
    ASSERT_TRUE(Visible("Panel"));
    const engine::Bitmap panel = Picture("settings");
    EXPECT_LE(WindowRig::Distance(InsideLeft(panel, View("Card")), ShellStyle::kCard), 12);
    // The rows scroll in a short window; the first ones and Close are always in view (the
    // settings rows test reaches the rest at every shape).
    for (const char* row : {"Music Slider", "Sound Slider", "Ads volume Slider", "Close"})
        EXPECT_TRUE(OnScreen(View(row))) << row;

    Click(View("Close"));
    EXPECT_FALSE(Visible("Panel"));
    EXPECT_NE(Picture("closed").rgba, panel.rgba);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ShellWindow, ::testing::ValuesIn(kWindows),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace shelltest
