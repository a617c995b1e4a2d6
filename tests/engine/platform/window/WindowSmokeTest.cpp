// The real window under a virtual display with Mesa's software renderer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <stdexcept>

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/platform/sdl/SdlTesting.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/Renderer.h"
#include "engine/services/Vibration.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/demo/DemoScene.h"
#include "tests/support/window/AppEventRecorder.h"
#include "tests/support/window/VirtualDisplay.h"

namespace engine {
namespace {

struct Rgb {
    int r, g, b;
};

Rgb At(const Bitmap& image, Vec3 screen) {
    // Screen points run bottom-up, picture rows top-down.
    const int x = std::clamp(static_cast<int>(screen.x), 0, image.width - 1);
    // The clamp makes a point on or past the edge read the border pixel instead of memory outside
    // the picture. With a height of 360, screen y 358 reads row 1, and y 0 reads row 359.
    const int y = std::clamp(image.height - 1 - static_cast<int>(screen.y), 0, image.height - 1);
    const uint8_t* p = image.Pixel(x, y);
    return {p[0], p[1], p[2]};
}

size_t DistinctColours(const Bitmap& image) {
    std::set<uint32_t> seen;
    // A pixel takes four bytes, so a step of 16 samples every fourth pixel. The result is a lower
    // bound on the colours in the picture.
    for (size_t i = 0; i < image.rgba.size(); i += 16)
        seen.insert(uint32_t{image.rgba[i]} << 16 | uint32_t{image.rgba[i + 1]} << 8 |
                    image.rgba[i + 2]);
    return seen.size();
}

// Sets up a window, a world with the renderer installed and the demo scene. Tests queue events,
// run a frame, and then look at Input, at the scene or at the pixels drawn.
class WindowSmoke : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        _display = testsupport::VirtualDisplay::Acquire(why);
        if (!_display) GTEST_SKIP() << "no virtual display could be started: " << why;
        Input::Reset();
        // The level belongs to Application and outlives a window, so every test starts from the
        // same one.
        Application::SetQualityLevel(1);
        _platform = CreateSdlPlatform({.width = 640, .height = 360});
        // A real display may lack the needed OpenGL, which is a reason to skip. The virtual one is
        // expected to have it, so there a missing window is a failure.
        if (!_platform && !_display->Virtual())
            GTEST_SKIP() << "the display " << _display->Name() << " offers no OpenGL 3.3 window";
        ASSERT_NE(_platform, nullptr) << "no window on the virtual display " << _display->Name();
        _world = std::make_unique<World>();
        _renderer = &_platform->Install(*_world);
        _scene = testsupport::demo::BuildDemoScene(*_world);
    }
    void TearDown() override {
        // Uninstall needs the world it was installed on, so it comes before the world goes, and
        // the platform goes last. The platform is null when SetUp skipped. After a test that ran
        // RunWindowLoop this is a second Uninstall, so the backend has to accept one.
        if (_platform) _platform->Uninstall();
        _world.reset();
        _platform.reset();
    }

    // One frame as the loop runs it, without showing it, so the back buffer can be read.
    void Frame() {
        Input::NewFrame();
        _platform->PumpEvents(*_world);
        _world->Tick(1.0f / 60.0f);
    }
    Bitmap Picture() {
        Frame();
        // Read before Present, since the contents of the back buffer are undefined once it has
        // been swapped.
        Bitmap image = _renderer->ReadScreen();
        _platform->Present();
        return image;
    }

    std::unique_ptr<testsupport::VirtualDisplay> _display;
    std::unique_ptr<PlatformBackend> _platform;
    std::unique_ptr<World> _world;
    Renderer* _renderer = nullptr;
    testsupport::demo::DemoScene _scene;
};

TEST_F(WindowSmoke, DrawsTheDemoSceneWithBlocksWhereTheCameraPutsThem) {
    Bitmap image = Picture();
    ASSERT_EQ(image.width, Screen::Width());
    ASSERT_EQ(image.height, Screen::Height());
    const auto file = std::filesystem::path(::testing::TempDir()) / "zentak-smoke" / "demo.png";
    ASSERT_TRUE(WritePngFile(file, image));
    const auto back = ReadPngFile(file);
    ASSERT_TRUE(back.has_value());
    // PNG is lossless, so the picture has to come back byte for byte.
    EXPECT_EQ(back->rgba, image.rgba);

    EXPECT_GT(DistinctColours(image), 200u) << "the picture is nearly uniform; see " << file;
    // The first block is red; a corner of its top face, clear of the number, shows it.
    const Camera& camera = *_scene.camera;
    const Vec3 corner = _scene.blocks[0]->GetTransform().Position() + Vec3(0.33f, 0.5f, -0.33f);
    const Rgb red = At(image, camera.WorldToScreenPoint(corner));
    EXPECT_GT(red.r, 110);
    // A ratio leaves room for shading: 120, 50, 50 passes, while 120, 70, 50 fails because twice
    // 70 is 140.
    EXPECT_GT(red.r, red.g * 2);
    EXPECT_GT(red.r, red.b * 2);
    // The top row is the sky (the clear colour): the picture is upright.
    const Rgb sky = At(image, {Screen::Width() * 0.8f, Screen::Height() - 2.0f, 0});
    EXPECT_NEAR(sky.r, 107, 4);
    EXPECT_NEAR(sky.g, 158, 4);
    EXPECT_NEAR(sky.b, 217, 4);
    EXPECT_GT(_renderer->LastFrame().glyphs, 0);
    EXPECT_GT(_renderer->LastFrame().uiQuads, 0);
}

TEST_F(WindowSmoke, ATexturedQuadShowsItsPictureUpright) {
    // Top row red, green; bottom row blue, white.
    Bitmap pixels = Bitmap::Filled(2, 2, 255, 255, 255);
    const uint8_t colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    // Pixel takes column then row, so i = 2 gives column 0, row 1, the blue one at the bottom
    // left.
    for (int i = 0; i < 4; ++i) std::copy(colours[i], colours[i] + 3, pixels.Pixel(i % 2, i / 2));
    SceneObject& quad = _world->CreateObject("Picture");
    const Transform& eye = _scene.camera->GetTransform();
    const Vec3 centre = eye.Position() + eye.Forward() * 4.0f;
    quad.GetTransform().SetPosition(centre);
    // Turned the way the camera looks, the quad lies parallel to the picture, so the camera's
    // right and up are also the directions across the quad.
    quad.GetTransform().SetRotation(glm::quatLookAtLH(eye.Forward(), eye.Up()));
    // Without light and with nearest filtering the four colours reach the screen unshaded and
    // unblended, so they can be compared with the source.
    quad.AddComponent<MeshRenderer>(
        PrimitiveShape::Quad,
        Material{.lit = false, .texture = Texture::Create(pixels, TextureFilter::Nearest)});
    const Bitmap image = Picture();
    // Steps from the quad's centre along the camera's axes; a quarter unit each way lands inside
    // one of the four coloured areas.
    const auto seen = [&](float right, float up) {
        return At(image,
                  _scene.camera->WorldToScreenPoint(centre + eye.Right() * right + eye.Up() * up));
    };
    struct Case {
        float right, up;
        Rgb expected;
    };
    const Case cases[] = {{-0.25f, 0.25f, {255, 0, 0}},
                          {0.25f, 0.25f, {0, 255, 0}},
                          {-0.25f, -0.25f, {0, 0, 255}},
                          {0.25f, -0.25f, {255, 255, 255}}};
    for (const Case& c : cases) {
        const Rgb got = seen(c.right, c.up);
        EXPECT_NEAR(got.r, c.expected.r, 8) << c.right << "," << c.up;
        EXPECT_NEAR(got.g, c.expected.g, 8) << c.right << "," << c.up;
        EXPECT_NEAR(got.b, c.expected.b, 8) << c.right << "," << c.up;
    }
}

TEST_F(WindowSmoke, AnInjectedClickOnTheButtonFiresItsClick) {
    Frame();
    const Vec2 centre = _scene.button->GetComponent<RectTransform>()->ScreenRect().Center();
    // The call list is static, so it is emptied to make sure that the last entry comes from this
    // click.
    Vibration::ClearCalls();
    ASSERT_TRUE(sdl::testing::PushMouseButton(*_platform, centre, true));
    Frame();
    ASSERT_TRUE(sdl::testing::PushMouseButton(*_platform, centre, false));
    Frame();
    EXPECT_EQ(*_scene.clicks, 1);
    EXPECT_TRUE(_scene.burst->IsPlaying());
    ASSERT_FALSE(Vibration::Calls().empty());
    EXPECT_EQ(Vibration::Calls().back().kind, Vibration::Kind::Pop);

    // A press that leaves the button before the release is no click.
    ASSERT_TRUE(sdl::testing::PushMouseButton(*_platform, centre, true));
    Frame();
    // Screen points start at the bottom left, so this release is in that corner, away from the
    // button. The count must stay at 1.
    ASSERT_TRUE(sdl::testing::PushMouseButton(*_platform, {5, 5}, false));
    Frame();
    EXPECT_EQ(*_scene.clicks, 1);
}

TEST_F(WindowSmoke, KeysReachInputThroughTheWindow) {
    Frame();
    // Makes sure that the burst seen below was started by the key.
    ASSERT_FALSE(_scene.burst->IsPlaying());
    ASSERT_TRUE(sdl::testing::PushKey(Key::Space, true));
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(Key::Space));
    EXPECT_TRUE(_scene.burst->IsPlaying());
    // A release and a press in one frame: neither may hide the other.
    ASSERT_TRUE(sdl::testing::PushKey(Key::Space, false));
    ASSERT_TRUE(sdl::testing::PushKey(Key::G, true));
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(Key::Space));
    EXPECT_TRUE(Input::GetKey(Key::G));
}

TEST_F(WindowSmoke, FingersAreTouchesBesideTheMouse) {
    using sdl::testing::FingerPhase;
    Frame();
    ASSERT_TRUE(sdl::testing::PushMouseButton(*_platform, {100, 100}, true));
    // The system's finger id can be any large number, while the engine hands out small ones, with
    // 0 kept for the mouse. SDL carries finger positions as fractions of the window, hence the
    // tolerance of one pixel.
    ASSERT_TRUE(sdl::testing::PushFinger(*_platform, 987654321, {300, 200}, FingerPhase::Down));
    Frame();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);  // the mouse
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);  // the first real finger
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    EXPECT_NEAR(Input::GetTouch(1).position.x, 300, 1);
    EXPECT_NEAR(Input::GetTouch(1).position.y, 200, 1);
    ASSERT_TRUE(sdl::testing::PushFinger(*_platform, 987654321, {320, 180}, FingerPhase::Move));
    Frame();
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
    // From x 300 to 320 since the last frame.
    EXPECT_NEAR(Input::GetTouch(1).deltaPosition.x, 20, 1);
    ASSERT_TRUE(sdl::testing::PushFinger(*_platform, 987654321, {320, 180}, FingerPhase::Up));
    ASSERT_TRUE(sdl::testing::PushMouseButton(*_platform, {100, 100}, false));
    Frame();
    // An ended touch stays readable for the frame of its release and is gone in the next one.
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(WindowSmoke, QualityLevelsSwitchWhileRunningAndKeepThePicture) {
    const Vec3 corner = _scene.blocks[0]->GetTransform().Position() + Vec3(0.33f, 0.5f, -0.33f);
    // SetUp chose level 1, so 0, 2, 1 makes each step a real change, up as well as down.
    for (int level : {0, 2, 1}) {
        Application::SetQualityLevel(level);
        // Checked before a frame is drawn: the renderer has to follow the call itself.
        EXPECT_EQ(_renderer->QualityIndex(), level);
        const Bitmap image = Picture();
        const Rgb red = At(image, _scene.camera->WorldToScreenPoint(corner));
        EXPECT_GT(red.r, red.g * 2) << "level " << level;
        EXPECT_GT(DistinctColours(image), 100u) << "level " << level;
    }
}

TEST_F(WindowSmoke, ACameraDrawsIntoARenderTextureReadUpright) {
    auto target = RenderTexture::Create({.width = 96, .height = 64});
    _scene.camera->SetTargetTexture(target);
    int rendered = 0;
    // The event is shared by all cameras, so only this one is counted; the comparison adds 1 or 0.
    auto sub =
        Camera::RenderedEvent().Subscribe([&](Camera& c) { rendered += &c == _scene.camera; });
    Frame();
    EXPECT_EQ(rendered, 1);
    const Bitmap image = _renderer->ReadPixels(*target);
    ASSERT_EQ(image.width, 96);
    ASSERT_EQ(image.height, 64);
    // Row 0 is the top of the picture and byte 2 is blue, here the 217 of the sky colour.
    const uint8_t* top = image.Pixel(80, 0);
    EXPECT_NEAR(top[2], 217, 4);  // sky at the top
    EXPECT_GT(DistinctColours(image), 20u);
}

TEST_F(WindowSmoke, ACameraCaptureDrawsOnceIntoItsOwnTargetAndGivesTheCameraBack) {
    std::vector<Bitmap> pictures;
    // This only queues the capture. The next frame draws it and calls the handler, so the list is
    // still empty here.
    ASSERT_TRUE(_renderer->CaptureCamera(*_scene.camera, 64, 48,
                                         [&](const Bitmap& b) { pictures.push_back(b); }));
    {
        // In a block of its own, so this log capture ends before the one further down begins.
        LogCapture log;
        EXPECT_FALSE(
            _renderer->CaptureCamera(*_scene.camera, 64, 48, nullptr));  // one pending at a time
        EXPECT_EQ(log.Count("already pending", LogLevel::Warning), 1);
    }
    // This is the frame that carries out the capture; the window's own picture is kept for the
    // check below.
    const Bitmap screen = Picture();
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].width, 64);
    EXPECT_EQ(pictures[0].height, 48);
    EXPECT_NEAR(pictures[0].Pixel(50, 0)[2], 217, 4);  // upright: sky on top
    EXPECT_EQ(_scene.camera->TargetTexture(), nullptr);
    EXPECT_FALSE(_renderer->CapturePending(*_scene.camera));
    // In the capture frame the screen has no camera: where the red block is, it is black.
    const Vec3 corner = _scene.blocks[0]->GetTransform().Position() + Vec3(0.33f, 0.5f, -0.33f);
    const Rgb black = At(screen, _scene.camera->WorldToScreenPoint(corner));
    EXPECT_EQ(black.r + black.g + black.b, 0);
    // One more frame shows that the request was used up and does not repeat.
    Picture();
    EXPECT_EQ(pictures.size(), 1u);

    // A failing handler is logged and the camera still goes back to the screen.
    ASSERT_TRUE(_renderer->CaptureCamera(
        *_scene.camera, 32, 32, [](const Bitmap&) { throw std::runtime_error("disk full"); }));
    LogCapture log;
    // This Picture runs the frame in which the handler throws. Getting a picture back shows that
    // the exception did not escape from the frame.
    EXPECT_GT(DistinctColours(Picture()), 0u);
    EXPECT_EQ(log.Count("disk full", LogLevel::Error), 1);
    EXPECT_EQ(_scene.camera->TargetTexture(), nullptr);
    // With the camera on the screen again, the full scene is back.
    EXPECT_GT(DistinctColours(Picture()), 200u);
}

TEST_F(WindowSmoke, MinimisePausesCloseAsksToQuit) {
    auto* recorder = _world->CreateObject("Recorder").AddComponent<testsupport::AppEventRecorder>();
    Frame();
    // Minimising and restoring get a frame each, so that IsPaused can be read in between.
    ASSERT_TRUE(sdl::testing::PushMinimised(*_platform, true));
    Frame();
    EXPECT_TRUE(_platform->IsPaused());
    ASSERT_TRUE(sdl::testing::PushMinimised(*_platform, false));
    Frame();
    EXPECT_FALSE(_platform->IsPaused());
    EXPECT_EQ(recorder->pauses, (std::vector<bool>{true, false}));

    ASSERT_TRUE(sdl::testing::PushWindowClose(*_platform));
    // The queued close ends the loop; 600 frames is only the limit that stops the test if it
    // doesn't.
    EXPECT_EQ(RunWindowLoop(*_world, *_platform, {.maxFrames = 600}), 0);
    EXPECT_TRUE(_world->QuitRequested());
    // The loop uninstalls the backend on its way out, which takes the GPU from the renderer,
    // though the object can still be asked.
    EXPECT_FALSE(_renderer->HasGpu());
}

TEST(WindowFallback, AContextOlderThanNeededGivesNullAndOneLogLine) {
    std::string why;
    auto display = testsupport::VirtualDisplay::Acquire(why);
    if (!display) GTEST_SKIP() << "no virtual display could be started: " << why;
    // The limit set below is a Mesa variable, which another driver would ignore.
    if (!display->Virtual()) GTEST_SKIP() << "needs a software-rendered virtual display";
    // Mesa reads its version limit when the driver loads: check in a fresh process.
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    // The threadsafe style starts the program again and runs this test up to here in the child, so
    // the changed environment never reaches the parent. Failed expectations in the child would not
    // reach it either, so the checks are folded into the exit code. The last argument must match
    // the child's stderr, so the log line has to be written there even while LogCapture is
    // collecting.
    EXPECT_EXIT(
        {
            // Mesa then offers nothing newer than OpenGL 3.0.
            setenv("MESA_GL_VERSION_OVERRIDE", "3.0", 1);
            LogCapture log;
            auto platform = CreateSdlPlatform({.hidden = true});
            const bool ok = platform == nullptr && log.Count("no window", LogLevel::Error) == 1 &&
                            log.Lines().size() == 1;
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "no window: no OpenGL 3.3 core context");
}

TEST(WindowFallback, NoDisplayGivesNullAndOneLogLine) {
    const char* old = std::getenv("DISPLAY");
    // Copied because setenv may invalidate the pointer from getenv; after this, old only tells
    // whether the variable was set.
    const std::string saved = old ? old : "";
    setenv("DISPLAY", ":65000", 1);
    // Naming the driver keeps SDL from falling back to one that needs no X display.
    setenv("SDL_VIDEODRIVER", "x11", 1);
    LogCapture log;
    auto platform = CreateSdlPlatform({.hidden = true});
    // These checks don't stop the test on failure, so the lines that restore the environment for
    // later tests still run.
    EXPECT_EQ(platform, nullptr);
    EXPECT_EQ(log.Count("no window", LogLevel::Error), 1);
    EXPECT_EQ(log.Lines().size(), 1u);
    unsetenv("SDL_VIDEODRIVER");
    if (old)
        setenv("DISPLAY", saved.c_str(), 1);
    else
        unsetenv("DISPLAY");
}

}  // namespace
}  // namespace engine
