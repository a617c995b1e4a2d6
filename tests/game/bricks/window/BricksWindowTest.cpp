// The bricks-breaker scene in a real window under a virtual display: the board, the HUD,
// the aiming line while a press is held and a stream fired through the window system's
// own mouse events. The pictures are kept in the test's temporary folder ("zentak-bricks").
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/scene/AudioWorld.h"
#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/scene/PhysicsSystem.h"
#include "engine/platform/Platform.h"
#include "engine/platform/sdl/SdlTesting.h"
#include "engine/render/Bitmap.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/tween/scene/TweenSystem.h"
#include "engine/ui/EventSystem.h"
#include "game/bricks/Ball.h"
#include "game/bricks/BallsSpawner.h"
#include "game/bricks/item/ItemsGenerator.h"
#include "game/foundation/save/SaveStorage.h"
#include "game/foundation/utils/RandomExtensions.h"
#include "game/scenes/bricks/BricksLayout.h"
#include "game/scenes/bricks/BricksScene.h"
#include "game/shell/sounds/GameSounds.h"
#include "tests/support/window/VirtualDisplay.h"
#include "tests/support/window/WindowRig.h"

namespace {

using testsupport::WindowRig;

// Each test gets its own world, holding the one bricks scene, and its own save folder. The world
// runs physics, tweens and audio as in play, but the audio goes to a null device, so no sound
// hardware is needed. Input and frames pass through the window rig.
class BricksWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // Open returns a reason when no window can be had. The skip leaves SetUp at once, so
        // nothing below is built.
        if (auto skip = _rig.Open()) GTEST_SKIP() << *skip;
        _folder = std::filesystem::temp_directory_path() /
                  ("bricks-window-" + std::to_string(::getpid()));
        // Process ids are reused, so a folder left by an earlier run could hold an old save.
        // Storage has to point here before the scene loads, or the scene would not start from an
        // empty save.
        std::filesystem::remove_all(_folder);
        std::filesystem::create_directories(_folder);
        SaveStorage::Configure({.folder = _folder});
        engine::Input::Reset();
        // Two separate random sources are seeded, the engine's and the game's, so that both repeat
        // the same draws on each run.
        engine::Random::InitState(5);
        RandomExtensions::rng().Seed(5);
        _world = std::make_unique<engine::World>();
        _world->AddSystem<engine::PhysicsSystem>();
        _world->AddSystem<engine::TweenSystem>();
        _world->AddSystem<engine::AudioWorld>(std::make_unique<engine::NullAudioDevice>(),
                                              sounds::BuildGameSoundBank());
        engine::EventSystem::Install(*_world);
        _rig.Install(*_world);
        _world->SetBuildList({{"BricksBreaker", scenes::BuildBricksScene}});
        _world->LoadScene(0);
        _spawner = _world->FindComponent<BricksBreaker::BallsSpawner>();
    }
    void TearDown() override {
        // The rig was installed in the world, so it closes while the world still exists. This also
        // runs after a skipped SetUp, when the world pointer is null and reset does nothing.
        _rig.Close();
        _world.reset();
        std::filesystem::remove_all(_folder);
    }
    void Frame() { _rig.Frame(*_world); }
    void Run(float seconds) { _rig.Run(*_world, seconds); }
    engine::Bitmap Picture(const char* step) {
        return _rig.Picture(*_world, "zentak-bricks", step);
    }
    static engine::Vec2 ScreenOf(engine::Vec3 world) { return WindowRig::ScreenOf(world); }
    static const uint8_t* PixelAt(const engine::Bitmap& image, engine::Vec3 world) {
        return WindowRig::PixelAt(image, world);
    }
    static int Distance(const uint8_t* p, engine::Color c) { return WindowRig::Distance(p, c); }

    std::filesystem::path _folder;
    WindowRig _rig;
    std::unique_ptr<engine::World> _world;
    // Not owned: the spawner belongs to the scene and is gone once the world is reset.
    BricksBreaker::BallsSpawner* _spawner = nullptr;
};

TEST_F(BricksWindow, ShowsTheBoardAimsAndFiresThroughTheWindow) {
    Run(0.5f);
    ASSERT_NE(_spawner->CurrentBall(), nullptr);
    const engine::Bitmap start = Picture("start");
    ASSERT_FALSE(start.Empty());
    // A cube of the first-game layout shows in its colour; the ball waits in white.
    const engine::MeshRenderer* cube = nullptr;
    // The cube is found by its exact place, (2, 0, 10). If the layout has no item there, the
    // pointer stays null and the assertion below stops the test before it is used.
    for (const BricksBreaker::Item* item :
         _world->FindComponent<BricksBreaker::ItemsGenerator>()->GetActiveItemsList())
        if (item->GetTransform().Position() == engine::Vec3(2, 0, 10))
            cube = item->Owner().GetComponentInChildren<engine::MeshRenderer>();
    ASSERT_NE(cube, nullptr);
    EXPECT_LE(Distance(PixelAt(start, {2.2f, 0.1f, 10.0f}), cube->GetMaterial().color), 110);
    const uint8_t* ball = PixelAt(
        start, _spawner->CurrentBall()->GetTransform().Position() + engine::Vec3(0, 0.25f, 0));
    // The three channels add up to at most 765, so a sum over 500 means an average above 166 per
    // channel.
    EXPECT_GT(int{ball[0]} + ball[1] + ball[2], 500) << "the waiting ball is bright";

    // Press over the board and hold: the aiming line is drawn.
    const engine::Vec2 aim = ScreenOf({5.5f, 0, 6.5f});
    // The press is only queued as a window event here; the game sees it when the next frame runs.
    engine::sdl::testing::PushMouseButton(_rig.Platform(), aim, true);
    Frame();
    Frame();
    EXPECT_GE(_rig.Renderer().LastFrame().lineSegments, 2);
    const engine::Bitmap aiming = Picture("aiming");
    // Any changed pixel satisfies this, so the count of line segments above is the real evidence
    // that the aiming line is drawn.
    EXPECT_NE(aiming.rgba, start.rgba);

    // The release fires: after one frame the launcher no longer holds a waiting ball.
    engine::sdl::testing::PushMouseButton(_rig.Platform(), aim, false);
    Frame();
    EXPECT_EQ(_spawner->CurrentBall(), nullptr);
    Run(0.3f);
    int flying = 0;
    // The pool's spawned balls may include one that has not been shot, so only those in flight are
    // counted. A first game has one ball, hence exactly 1.
    for (BricksBreaker::Ball* b : _spawner->BallPool().SpawnedItems())
        flying += b->IsShot() ? 1 : 0;
    EXPECT_EQ(flying, 1);
    Picture("flying");
    // Nothing is asserted after this run; it only gives the last picture time to show a later
    // state.
    Run(4);
    Picture("next-round");
}

}  // namespace
