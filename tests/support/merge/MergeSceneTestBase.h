#pragma once
// What the merge game's scene tests share: a fresh world with physics and tweens, a
// 1280x720 screen, empty prefs, saves in a fresh folder, default remote values and a
// recording analytics service, plus the frame and pointer helpers that drive the scene
// through the real input path.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/scene/PhysicsSystem.h"
#include "engine/render/Camera.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/RecordingAnalyticsService.h"
#include "engine/services/RemoteConfigService.h"
#include "engine/tween/scene/TweenSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/save/BlockData.h"
#include "game/foundation/save/SaveStorage.h"
#include "game/merge/Block.h"
#include "game/merge/Spawner.h"
#include "game/merge/StartBlockPlacementTemplate.h"
#include "game/merge/progress/Combo.h"
#include "game/scenes/merge/MergeScene.h"
#include "tests/support/Frames.h"
#include "tests/support/Services.h"

namespace testsupport {

class MergeSceneTestBase : public ::testing::Test {
public:
    explicit MergeSceneTestBase(uint64_t seed) {
        engine::Input::Reset();
        engine::Screen::SetSize(1280, 720);
        engine::Prefs::DeleteAll();
        engine::RemoteConfigService::ResetDefault();
        previousAnalytics = engine::AnalyticsService::SetDefault(analytics);
        engine::Random::InitState(seed);
        SaveStorage::Configure({.folder = folder.Path()});
        Combo::Reset();
        world.AddSystem<engine::PhysicsSystem>();
        world.AddSystem<engine::TweenSystem>();
    }
    ~MergeSceneTestBase() override {
        engine::AnalyticsService::SetDefault(previousAnalytics);
        engine::Input::Reset();
        engine::Prefs::DeleteAll();
        engine::Time::SetTimeScale(1);
    }

    // No start layout and no prewarmed clones: the board starts empty with one block waiting.
    static scenes::MergeSceneDef QuietDef() {
        scenes::MergeSceneDef def;
        def.layouts = std::vector<StartBlockPlacementTemplate>{};
        def.prewarmBlocks = 0;
        return def;
    }

    // One frame as the platform runs it: age the input, feed events, tick.
    void Frame(const std::function<void()>& feed = {}) {
        engine::Input::NewFrame();
        if (feed) feed();
        world.Tick(kFrameStep);
    }
    void Run(float seconds) {
        RunFrames(FramesIn(seconds), [this] { Frame(); });
    }
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        return testsupport::RunUntil(done, seconds, [this] { Frame(); });
    }

    static engine::Vec2 ScreenOf(engine::Vec3 point) {
        const engine::Vec3 p = engine::Camera::Main()->WorldToScreenPoint(point);
        return {p.x, p.y};
    }
    // The floor point just behind the launch line at `x`, where the launcher's ray lands.
    static engine::Vec2 AimAt(float x) { return ScreenOf({x, 0, -0.6f}); }
    // Presses the board at `x`, holds, and lets go: the waiting item slides there and is shot.
    void ShootAt(float x, int holdFrames = 30) {
        const engine::Vec2 p = AimAt(x);
        Frame([&] { engine::Input::PointerDown(0, p); });
        for (int i = 0; i < holdFrames; ++i) Frame([&] { engine::Input::PointerMove(0, p); });
        Frame([&] { engine::Input::PointerUp(0, p); });
    }
    engine::Vec2 CenterOf(const char* name) const {
        engine::SceneObject* object = world.Find(name);
        EXPECT_NE(object, nullptr) << name;
        return object ? object->GetComponent<engine::RectTransform>()->ScreenRect().Center()
                      : engine::Vec2{};
    }
    void Click(const char* name) {
        ASSERT_NE(world.Find(name), nullptr) << name;
        const engine::Vec2 p = CenterOf(name);
        Frame([&] { engine::Input::PointerDown(0, p); });
        Frame([&] { engine::Input::PointerUp(0, p); });
    }
    // A block standing on the board (not on the launch position).
    Block* Place(engine::Vec3 position, int index) {
        return spawner->CreateBlockFromSave(BlockData(position, index));
    }

    testsupport::TempFolder folder;
    engine::World world;
    std::shared_ptr<engine::RecordingAnalyticsService> analytics =
        std::make_shared<engine::RecordingAnalyticsService>();
    std::shared_ptr<engine::AnalyticsService> previousAnalytics;
    Spawner* spawner = nullptr;
};

}  // namespace testsupport
