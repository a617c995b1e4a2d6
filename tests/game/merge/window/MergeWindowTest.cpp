// The merge scene in a real window under a virtual display: the board, its start layout
// and a drag-and-release through the window system's own mouse events. The pictures are
// kept in the test's temporary folder ("zentak-merge").
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/scene/PhysicsSystem.h"
#include "engine/platform/Platform.h"
#include "engine/platform/sdl/SdlTesting.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/tween/scene/TweenSystem.h"
#include "game/merge/Block.h"
#include "game/merge/Skin.h"
#include "game/merge/SkinManager.h"
#include "game/merge/Spawner.h"
#include "game/scenes/merge/MergeScene.h"
#include "tests/support/window/VirtualDisplay.h"
#include "tests/support/window/WindowRig.h"

namespace {

using testsupport::WindowRig;

class MergeWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (auto skip = _rig.Open()) GTEST_SKIP() << *skip;
        engine::Input::Reset();
        engine::Prefs::DeleteAll();
        engine::Random::InitState(5);
        _world = std::make_unique<engine::World>();
        _world->AddSystem<engine::PhysicsSystem>();
        _world->AddSystem<engine::TweenSystem>();
        _rig.Install(*_world);
        scenes::BuildMergeSceneWith(scenes::MergeSceneDef{});
        _spawner = _world->FindComponent<Spawner>();
    }
    void TearDown() override {
        _rig.Close();
        _world.reset();
        engine::Prefs::DeleteAll();
    }
    void Frame() { _rig.Frame(*_world); }
    void Run(float seconds) { _rig.Run(*_world, seconds); }
    engine::Bitmap Picture(const char* step) { return _rig.Picture(*_world, "zentak-merge", step); }
    static const uint8_t* PixelAt(const engine::Bitmap& image, engine::Vec3 world) {
        return WindowRig::PixelAt(image, world);
    }
    static int Distance(const uint8_t* p, engine::Color c) { return WindowRig::Distance(p, c); }

    WindowRig _rig;
    std::unique_ptr<engine::World> _world;
    Spawner* _spawner = nullptr;
};

TEST_F(MergeWindow, ShowsTheBoardAndPlaysADragThroughTheWindow) {
    Run(2.5f);  // the start layout has dropped in
    ASSERT_NE(_spawner->CurrentBlock(), nullptr);
    const engine::Bitmap start = Picture("start");
    ASSERT_FALSE(start.Empty());
    const auto& skinManager = *SkinManager::Instance();
    // The board shows between the dead-zone line and the layout, in the skin's board look.
    const uint8_t* board = PixelAt(start, {-2.0f, 0.0f, 6.0f});
    EXPECT_GT(int(board[0]) + board[1] + board[2], 150) << "the board is lit";
    // The waiting block shows its value's colour on top.
    auto* waiting = dynamic_cast<Block*>(_spawner->CurrentBlock());
    ASSERT_NE(waiting, nullptr);
    const engine::Vec3 at = waiting->GetTransform().Position();
    const engine::Color colour = waiting->IsEmptyBlock()
                                     ? skinManager.Skin().EmptyBlockColor()
                                     : skinManager.Skin().ColorOf(waiting->Index());
    EXPECT_LE(Distance(PixelAt(start, at + engine::Vec3(0.3f, 0.5f, 0.3f)), colour), 90);

    // Press behind the launch line, drag to the right, let go: through SDL's event queue.
    const engine::Vec3 aim = engine::Camera::Main()->WorldToScreenPoint({1.5f, 0, -0.6f});
    const engine::Vec2 from{aim.x - 200, aim.y}, to{aim.x, aim.y};
    engine::sdl::testing::PushMouseButton(_rig.Platform(), from, true);
    Frame();
    for (int i = 0; i < 20; ++i) {
        engine::sdl::testing::PushMouseButton(_rig.Platform(), to, true);
        Frame();
    }
    EXPECT_NEAR(waiting->GetTransform().Position().x, 1.5f, 0.05f);
    engine::sdl::testing::PushMouseButton(_rig.Platform(), to, false);
    Frame();
    EXPECT_EQ(_spawner->CurrentBlock(), nullptr);
    Run(0.5f);
    EXPECT_GT(waiting->GetTransform().Position().z, 3.0f);
    const engine::Bitmap shot = Picture("shot");
    EXPECT_NE(shot.rgba, start.rgba);
}

}  // namespace
