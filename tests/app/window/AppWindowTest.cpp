// The app's window choices and developer tools on a real window under a virtual display.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <regex>
#include <set>
#include <vector>

#include "app/DeveloperTools.h"
#include "app/WindowSettings.h"
#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/platform/sdl/SdlTesting.h"
#include "engine/render/Bitmap.h"
#include "engine/render/Renderer.h"
#include "tests/support/Services.h"
#include "tests/support/demo/DemoScene.h"
#include "tests/support/window/VirtualDisplay.h"

namespace fs = std::filesystem;
using engine::Key;
using engine::sdl::testing::PushKey;

namespace {

// Runs the app's window on a virtual display, with preferences and data in a temporary folder. A
// test calls Start before Press or Frame, since both need _platform; calling Start again plays the
// part of the next launch, as the folder and its preferences stay.
class AppWindow : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        _display = testsupport::VirtualDisplay::Acquire(why);
        // Skipping here still leads to TearDown, which therefore has to cope with a _platform that
        // was never made.
        if (!_display) GTEST_SKIP() << "no virtual display could be started: " << why;
        engine::Input::Reset();
        engine::Application::SetDataFolder(_data.Path());
        ASSERT_TRUE(engine::Prefs::Open(_data.Path()));
    }
    void TearDown() override {
        // Listening stops before the window closes, so nothing the closing does to the fullscreen
        // state can overwrite the stored choice.
        _remember.Reset();
        _platform.reset();
        engine::Prefs::Close();
    }
    // Opens the window as the app does, at a given size; false when the display has none.
    bool Start(int width = 640, int height = 480) {
        _remember.Reset();
        _platform.reset();
        // Built anew on each start, because this is where the stored fullscreen choice is read.
        // Only the size and visibility are replaced below; the minimum size and the fullscreen
        // flag stay the app's own.
        engine::WindowDef def = app::MakeWindowDef();
        def.width = width;
        def.height = height;
        def.hidden = true;
        _platform = engine::CreateSdlPlatform(def);
        if (!_platform) return false;
        _remember = app::RememberFullscreen(*_platform);
        return true;
    }
    void Press(Key key, bool alt = false) {
        // Down and up are both queued before the one frame that handles them, so a press takes a
        // single frame.
        ASSERT_TRUE(PushKey(key, true, alt));
        ASSERT_TRUE(PushKey(key, false, alt));
        Frame();
    }
    // One turn of the loop by hand: events, the hook before the frame, the world's step, the hook
    // after it, then the picture is presented. The step is a fixed 1/60 s, so the world's time
    // does not depend on the machine's speed. The hooks run only if something has set them in
    // _options.
    void Frame() {
        engine::Input::NewFrame();
        _platform->PumpEvents(_world);
        if (_options.beforeFrame) _options.beforeFrame(_world);
        _world.Tick(1.0f / 60.0f);
        if (_options.afterFrame) _options.afterFrame(_world);
        _platform->Present();
    }

    testsupport::TempFolder _data;
    // Declared before _platform, so it is destroyed after it and the display outlasts its window.
    std::unique_ptr<testsupport::VirtualDisplay> _display;
    engine::World _world;
    std::unique_ptr<engine::PlatformBackend> _platform;
    engine::Subscription _remember;
    engine::WindowLoopOptions _options;
};

// A macro because GTEST_SKIP returns from the function it stands in, and that has to be the test
// itself.
#define START_OR_SKIP(...) \
    if (!Start(__VA_ARGS__)) GTEST_SKIP() << "the display " << _display->Name() << " has no window"

TEST_F(AppWindow, TheFullscreenChoiceIsStoredAndReappliedAtTheNextStart) {
    START_OR_SKIP();
    EXPECT_FALSE(_platform->IsFullscreen()) << "a first start opens a window";
    Press(Key::F11);
    EXPECT_TRUE(_platform->IsFullscreen());
    EXPECT_EQ(engine::Prefs::GetInt(app::kFullscreenKey, -1), 1);

    START_OR_SKIP();
    EXPECT_TRUE(_platform->IsFullscreen()) << "the choice is applied when the window opens";
    Press(Key::Return, true);
    EXPECT_FALSE(_platform->IsFullscreen());
    EXPECT_EQ(engine::Prefs::GetInt(app::kFullscreenKey, -1), 0);

    START_OR_SKIP();
    EXPECT_FALSE(_platform->IsFullscreen());
}

TEST_F(AppWindow, TheWindowKeepsTheLayoutsMinimumSize) {
    START_OR_SKIP(200, 120);
    // Both sides asked for, 200 and 120, lie under the minimum, so both must come out at 360.
    const auto size = engine::sdl::testing::SizeOf(*_platform);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 360);
    EXPECT_EQ(size->height, 360);
}

// Pixels of the picture inside a screen rectangle (origin bottom-left).
std::vector<const uint8_t*> PixelsIn(const engine::Bitmap& image, engine::UiRect r) {
    std::vector<const uint8_t*> out;
    // The rectangle counts rows from the bottom and the bitmap from the top: in a picture 480
    // high, y = 0 reads row 479. Parts of the rectangle outside the picture are left out. The
    // pointers lead into the picture, so it must outlive the list.
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x)
            if (x >= 0 && y >= 0 && x < image.width && y < image.height)
                out.push_back(image.Pixel(x, image.height - 1 - y));
    return out;
}

TEST_F(AppWindow, F12SavesTheFrameWithTheReadoutUnderTheDataFolder) {
    START_OR_SKIP();
    engine::Renderer& renderer = _platform->Install(_world);
    testsupport::demo::BuildDemoScene(_world, {.interface = false});
    // Fills in _options, whose hooks Frame then calls around each step.
    app::InstallDeveloperTools(_world, renderer, _options);
    engine::LogCapture log;
    // Two presses before a frame is drawn make one file.
    Press(Key::F12);
    // Gives the overlay time to replace its placeholder with measured figures, which the second
    // picture has to show.
    for (int i = 0; i < 40; ++i) Frame();
    const auto* overlay = _world.FindComponent<app::FrameRateOverlay>();
    ASSERT_NE(overlay, nullptr);
    const engine::UiRect box = overlay->ScreenRect();
    const std::string shown = overlay->Shown();
    Press(Key::F12);

    const fs::path folder = _data.Path() / "Screenshots";
    std::set<fs::path> files;
    for (const auto& e : fs::directory_iterator(folder)) files.insert(e.path());
    ASSERT_EQ(files.size(), 2u);
    // The optional number at the end allows for two pictures saved within the same second.
    const std::regex name(R"(zentak-\d{8}-\d{6}(-\d+)?\.png)");
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        EXPECT_TRUE(std::regex_match(file.filename().string(), name));
        EXPECT_EQ(log.Count("Saved " + file.string()), 1);
        const auto picture = engine::ReadPngFile(file);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->width, engine::Screen::Width());
        EXPECT_EQ(picture->height, engine::Screen::Height());
        // Upright: the demo's sky is the top row.
        const uint8_t* sky = picture->Pixel(picture->width - 4, 1);
        // The third channel may be off by 6 either way, so 211 to 223 passes.
        EXPECT_NEAR(sky[2], 217, 6);
    }

    // The later picture shows the measured readout: a dark box with light text.
    EXPECT_NE(shown, "-- fps\n-- ms");
    std::vector<std::string> saved;
    // The log gives the order of saving, which the sorted set of paths need not. The six
    // characters cut off are "Saved " with its space.
    for (const auto& line : log.Lines())
        if (line.text.starts_with("Saved ")) saved.push_back(line.text.substr(6));
    ASSERT_EQ(saved.size(), 2u);
    const auto picture = engine::ReadPngFile(saved[1]);
    ASSERT_TRUE(picture);
    int dark = 0, light = 0;
    const auto pixels = PixelsIn(*picture, box);
    for (const uint8_t* p : pixels) {
        // Dark means that even the strongest channel is under 90, light that even the weakest is
        // over 200. A strong colour such as 0, 0, 217 is therefore neither.
        dark += std::max({p[0], p[1], p[2]}) < 90;
        light += std::min({p[0], p[1], p[2]}) > 200;
    }
    // Also fails when the box lies wholly outside the picture, since 0 is not greater than 0.
    EXPECT_GT(dark, static_cast<int>(pixels.size()) / 2);
    EXPECT_GT(light, 20);
}

}  // namespace
