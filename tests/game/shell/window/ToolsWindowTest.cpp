// The developer screenshot of a camera and the rate-us pop-ups in a real window under a
// virtual display. Pictures of the pop-ups are kept in the test's temporary folder
// ("zentak-rate-us").
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/platform/sdl/SdlTesting.h"
#include "engine/render/Bitmap.h"
#include "engine/render/Camera.h"
#include "engine/services/ReviewDialog.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/analytics/RateUsManager.h"
#include "game/shell/FPS.h"
#include "game/shell/GamePause.h"
#include "game/shell/RateUsPopUps.h"
#include "game/shell/ScreenshotHandler.h"
#include "game/shell/SettingsActions.h"
#include "tests/game/shell/ShellTestKit.h"
#include "tests/support/Services.h"
#include "tests/support/demo/DemoScene.h"
#include "tests/support/window/VirtualDisplay.h"
#include "tests/support/window/WindowRig.h"

namespace fs = std::filesystem;

namespace {

// Two fixtures test tools that need a rendered window. CameraScreenshot puts a ScreenshotHandler
// on the camera of a demo scene, requests pictures and lets frames run, then reads the file, the
// log and the camera's target to see what a request did. RateUsWindow boots the shell and presses
// through the rate-us pop-ups with injected mouse events, waiting between steps for the next
// dialog to appear. Both use process-wide settings, such as the data folder or the review
// presenter, which TearDown sets again.
class CameraScreenshot : public ::testing::Test {
protected:
    void SetUp() override {
        if (auto why = _rig.Open(640, 400)) GTEST_SKIP() << *why;
        _previous = engine::Application::DataFolder();
        // Screenshots are written below the data folder, so pointing it at a temporary one gives
        // each test a start without a Screenshots folder.
        engine::Application::SetDataFolder(_data.Path());
        _world = std::make_unique<engine::World>();
        _rig.Install(*_world);
        _scene = testsupport::demo::BuildDemoScene(*_world, {.interface = false});
        _handler = _scene.camera->Owner().AddComponent<ScreenshotHandler>();
    }
    void TearDown() override {
        _rig.Close();
        _world.reset();
        engine::Application::SetDataFolder(_previous);
    }

    testsupport::WindowRig _rig;
    testsupport::TempFolder _data;
    fs::path _previous;
    std::unique_ptr<engine::World> _world;
    testsupport::demo::DemoScene _scene;
    ScreenshotHandler* _handler = nullptr;
};

TEST_F(CameraScreenshot, TwoRequestsWriteOneSquareUprightFileInANewFolder) {
    // A frame without a request runs first, to show that rendering alone does not create the
    // folder.
    _rig.Frame(*_world);
    ASSERT_FALSE(fs::exists(_data.Path() / "Screenshots"));
    // The static call and the handler's own method share one pending request: the first is
    // accepted, so the second, made before any frame has run, is refused.
    EXPECT_TRUE(ScreenshotHandler::TakeScreenshot_Static(ScreenshotHandler::kSize,
                                                         ScreenshotHandler::kSize));
    EXPECT_FALSE(_handler->TakeScreenshot(ScreenshotHandler::kSize, ScreenshotHandler::kSize))
        << "one is pending";
    engine::LogCapture log;
    _rig.Frame(*_world);
    // The second frame would save again if the request were not used up by the first; the log
    // count below has to stay at one.
    _rig.Frame(*_world);
    EXPECT_EQ(log.Count("Saved CameraScreenshot.png"), 1);
    EXPECT_FALSE(_handler->Pending());
    EXPECT_EQ(_scene.camera->TargetTexture(), nullptr) << "back on the screen";

    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(_data.Path() / "Screenshots"))
        ++files;
    EXPECT_EQ(files, 1);
    const auto picture = engine::ReadPngFile(ScreenshotHandler::File());
    ASSERT_TRUE(picture);
    // Kept for a look by hand.
    const fs::path look = fs::path(::testing::TempDir()) / "zentak-screenshot";
    fs::create_directories(look);
    fs::copy_file(ScreenshotHandler::File(), look / "CameraScreenshot.png",
                  fs::copy_options::overwrite_existing);
    EXPECT_EQ(picture->width, ScreenshotHandler::kSize);
    EXPECT_EQ(picture->height, ScreenshotHandler::kSize);
    // Upright: the white board is in the lower part, the blue backdrop above it.
    const auto grey = [&](int x, int y) {
        const uint8_t* p = picture->Pixel(x, y);
        return (p[0] + p[1] + p[2]) / 3;
    };
    const int x = picture->width / 2;
    // The two samples mirror each other about the middle: in a picture 100 rows high they are rows
    // 78 and 22. A picture saved upside down would swap them, so the board would come out darker
    // and the check fail.
    const int board = grey(x, picture->height * 78 / 100);
    const int mirrored = grey(x, picture->height * 22 / 100);
    EXPECT_GT(board, mirrored + 40) << "the light board below, the backdrop above";
    EXPECT_GT(picture->Pixel(x, 2)[2], picture->Pixel(x, 2)[0] + 40) << "blue on top";
}

TEST_F(CameraScreenshot, AFailedWriteIsLoggedAndTheCameraGoesBackToTheScreen) {
    // A plain file with the folder's name stops the folder from being created, which makes the
    // write fail.
    testsupport::WriteText(_data.Path() / "Screenshots", "a file where the folder should be");
    _rig.Frame(*_world);
    ASSERT_TRUE(_handler->TakeScreenshot(256, 256));
    engine::LogCapture log;
    _rig.Frame(*_world);
    EXPECT_GE(log.Count("", engine::LogLevel::Error), 1);
    EXPECT_EQ(log.Count("Saved CameraScreenshot.png"), 0);
    EXPECT_EQ(_scene.camera->TargetTexture(), nullptr);
    EXPECT_FALSE(_handler->Pending());
    const engine::Bitmap screen = _rig.Picture(*_world, "zentak-screenshot", "after-failure");
    const uint8_t* sky = screen.Pixel(screen.width / 2, 2);
    EXPECT_GT(sky[2], 100) << "the screen shows the scene again";
    // And a later request works once the folder can be made.
    fs::remove(_data.Path() / "Screenshots");
    // Being accepted again shows that the failed request did not stay pending, and one frame is
    // then enough to write the file.
    ASSERT_TRUE(_handler->TakeScreenshot(256, 256));
    _rig.Frame(*_world);
    EXPECT_TRUE(fs::exists(ScreenshotHandler::File()));
}

}  // namespace

namespace shelltest {
namespace {

struct ShapeCase {
    const char* name;
    int width, height;
};
const ShapeCase kShapes[] = {
    {"Phone", 390, 844},
    {"LandscapePhone", 844, 390},
    {"Desktop", 1280, 720},
};

// The real boot scene in a window: the pop-ups are pressed through with the mouse.
class RateUsWindow : public ShellFixture, public ::testing::WithParamInterface<ShapeCase> {
protected:
    void SetUp() override {
        std::string why;
        _display = testsupport::VirtualDisplay::Acquire(why, 1700, 1000);
        if (!_display) GTEST_SKIP() << "no virtual display could be started: " << why;
        engine::Input::Reset();
        _platform =
            engine::CreateSdlPlatform({.width = GetParam().width, .height = GetParam().height});
        if (!_platform && !_display->Started())
            GTEST_SKIP() << "the display " << _display->Name() << " offers no OpenGL 3.3 window";
        ASSERT_NE(_platform, nullptr);
        engine::Application::SetUrlOpener(nullptr);
        engine::ReviewManager::Configure({});
        // Set before the world starts, because the test expects the FPS readout to be visible once
        // the menu is up.
        engine::Prefs::SetInt(SettingsActions::kShowFpsKey, 1);
        ConfigureServices();
        beforeBoot = [this](engine::World& w) { _renderer = &_platform->Install(w); };
        StartWorld(1);
    }
    void TearDown() override {
        // The platform lets go of the world while both still exist, and the inherited world is
        // destroyed before the platform. The presenter and the pause state are static and would
        // otherwise carry over into the next test.
        if (_platform) _platform->Uninstall();
        world.reset();
        _platform.reset();
        engine::ReviewManager::SetPresenter(nullptr);
        GamePause::Reset();
    }
    void WindowFrame() {
        engine::Input::NewFrame();
        _platform->PumpEvents(*world);
        world->Tick(kFrameStep);
        _platform->Present();
    }
    bool Until(const std::function<bool()>& done) {
        // Checks before each frame and once more after the last, so the condition is evaluated
        // again after it has held and must not change anything. With no success it gives up after
        // 600 frames.
        for (int i = 0; i < 600 && !done(); ++i) WindowFrame();
        return done();
    }
    engine::Bitmap Picture(const char* step) {
        engine::Input::NewFrame();
        _platform->PumpEvents(*world);
        world->Tick(kFrameStep);
        // Same steps as WindowFrame, but the screen has to be read between Tick and Present, so
        // that method can't be reused here.
        engine::Bitmap image = _renderer->ReadScreen();
        _platform->Present();
        const auto dir = fs::path(::testing::TempDir()) / "zentak-rate-us";
        engine::WritePngFile(dir / (std::string(GetParam().name) + "-" + step + ".png"), image);
        return image;
    }
    void Click(const engine::SceneObject& element) {
        const engine::Vec2 at =
            element.GetComponent<engine::RectTransform>()->ScreenRect().Center();
        engine::sdl::testing::PushMouseButton(*_platform, at, true);
        WindowFrame();
        engine::sdl::testing::PushMouseButton(*_platform, at, false);
        WindowFrame();
    }
    static bool OnScreen(const engine::SceneObject& element) {
        const engine::UiRect r = element.GetComponent<engine::RectTransform>()->ScreenRect();
        return r.x >= 0 && r.y >= 0 && r.x + r.width <= engine::Screen::Width() + 0.5f &&
               r.y + r.height <= engine::Screen::Height() + 0.5f;
    }
    // Looks for the button inside one canvas, so equal names in other views do not matter. When
    // none matches it records a failure and returns the canvas, which keeps the reference valid
    // and lets the test run on.
    engine::SceneObject& In(std::string_view canvas, std::string_view name) {
        for (engine::Button* b : View(canvas).GetComponentsInChildren<engine::Button>(true))
            if (b->Owner().Name() == name) return b->Owner();
        ADD_FAILURE() << name << " not in " << canvas;
        return View(canvas);
    }

    // Members are destroyed in reverse order, so the display declared first outlives the platform.
    std::unique_ptr<testsupport::VirtualDisplay> _display;
    std::unique_ptr<engine::PlatformBackend> _platform;
    engine::Renderer* _renderer = nullptr;
};

TEST_P(RateUsWindow, ThePopUpsArePressedThroughWithTheMouse) {
    ASSERT_TRUE(Until([this] { return Logic().CurrentState() == GameLogic::State::MainMenu; }));
    // The fixture answered the ads' consent question; let the menu settle and the readout
    // close its first interval.
    for (int i = 0; i < 60; ++i) WindowFrame();
    EXPECT_TRUE(world->FindComponent<FPS>()->IsVisible());
    RateUsManager::Agent()->ShowRateUsPopUp();
    Picture("1-rate-us");
    for (const char* name : {"Star 1", "Star 5", "Later", "Refuse"})
        EXPECT_TRUE(OnScreen(In("Rate Us", name))) << name;

    Click(In("Rate Us", "Star 5"));
    EXPECT_FALSE(Visible("Rate Us"));
    ASSERT_TRUE(Until([] { return CurrentReviewDialog().root != nullptr; }));
    Picture("2-review");
    // Index 3 is the fourth star, as the array counts from zero.
    Click(CurrentReviewDialog().stars[3]->Owner());
    ASSERT_TRUE(Until([this] { return Visible("Rate Us Thanks"); }));
    Picture("3-thanks");
    Click(In("Rate Us Thanks", "Ok"));
    EXPECT_FALSE(Visible("Rate Us Thanks"));
    // With the last pop-up closed, nothing may hold the game paused.
    EXPECT_FALSE(GamePause::IsPaused());
    Picture("4-closed");
}

INSTANTIATE_TEST_SUITE_P(Shapes, RateUsWindow, ::testing::ValuesIn(kShapes),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace shelltest
