#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/scene/AudioSource.h"
#include "engine/audio/scene/AudioWorld.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/ScenePool.h"
#include "engine/core/World.h"
#include "engine/physics/scene/PhysicsSystem.h"
#include "engine/physics/scene/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/RecordingAnalyticsService.h"
#include "engine/services/RemoteConfigService.h"
#include "engine/tween/scene/TweenSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/save/SaveStorage.h"
#include "game/merge/Block.h"
#include "game/merge/DeadZone.h"
#include "game/merge/IGameProgress.h"
#include "game/merge/Skin.h"
#include "game/merge/SkinManager.h"
#include "game/merge/Spawner.h"
#include "game/merge/progress/Combo.h"
#include "game/merge/progress/GameProgress.h"
#include "game/scenes/merge/MergeScene.h"
#include "tests/engine/services/ServicesTestSupport.h"

inline constexpr float kFrame = 1.0f / 60.0f;

// A stand-in progress component whose record a test sets.
class FakeProgress : public engine::Component, public IGameProgress {
public:
    GameDataZentak record;
    int dynamiteChanges = 0;
    int uniqueChanges = 0;
    const GameDataZentak& ProgressData() const override { return record; }
    void ChangeDynamiteCount(int v) override {
        record.DynamiteCount += v;
        ++dynamiteChanges;
    }
    void ChangeUniqueBlockCount(int v) override {
        record.UniqueBlockCount += v;
        ++uniqueChanges;
    }
};

// A fresh world with physics and tweens, a 1280x720 screen, empty prefs, saves in a fresh
// folder, default remote values and a recording analytics service; Build() makes the merge
// scene in it.
class MergeTest : public ::testing::Test {
public:
    MergeTest() {
        engine::Input::Reset();
        engine::Screen::SetSize(1280, 720);
        engine::Prefs::DeleteAll();
        engine::RemoteConfigService::ResetDefault();
        previousAnalytics = engine::AnalyticsService::SetDefault(analytics);
        engine::Random::InitState(1234);
        SaveStorage::Configure({.folder = saves.Path()});
        Combo::Reset();
        world.AddSystem<engine::PhysicsSystem>();
        world.AddSystem<engine::TweenSystem>();
    }
    ~MergeTest() override {
        engine::AnalyticsService::SetDefault(previousAnalytics);
        engine::Input::Reset();
        engine::Prefs::DeleteAll();
    }

    // No start layout and no prewarmed clones unless a test asks: the board starts empty
    // with one block waiting.
    static scenes::MergeSceneDef QuietDef() {
        scenes::MergeSceneDef def;
        def.layouts = std::vector<StartBlockPlacementTemplate>{};
        def.prewarmBlocks = 0;
        return def;
    }
    void Build(const scenes::MergeSceneDef& def = QuietDef()) {
        scenes::BuildMergeSceneWith(def);
        spawner = world.FindObjectOfType<Spawner>();
        deadZone = world.FindObjectOfType<DeadZone>();
        progress = world.FindObjectOfType<GameProgress>();
        ASSERT_NE(spawner, nullptr);
        Frame();
    }
    void WithRemote(engine::RemoteConfigDefaults values) {
        engine::RemoteConfigService::Default().SetDefaultsAsync(values);
    }
    // Replaces the board's progress by a fake one the test controls.
    FakeProgress& UseFakeProgress(GameDataZentak record = {}) {
        auto* fake = world.CreateObject("FakeProgress").AddComponent<FakeProgress>();
        fake->record = record;
        spawner->SetGameProgress(fake);
        return *fake;
    }

    // One frame as the platform runs it: age the input, feed events, tick.
    void Frame(const std::function<void()>& feed = {}) {
        engine::Input::NewFrame();
        if (feed) feed();
        world.Tick(kFrame);
    }
    void Run(float seconds) {
        const int frames = static_cast<int>(seconds / kFrame + 0.5f);
        for (int i = 0; i < frames; ++i) Frame();
    }
    // Frames until `done` holds (true) or `seconds` pass (false).
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        const int frames = static_cast<int>(seconds / kFrame + 0.5f);
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }

    engine::Vec2 ScreenOf(engine::Vec3 point) const {
        const engine::Vec3 p = engine::Camera::Main()->WorldToScreenPoint(point);
        return {p.x, p.y};
    }
    // The floor point just behind the launch line at `x`, where the launcher's ray lands.
    engine::Vec2 AimAt(float x) const { return ScreenOf({x, 0, -0.6f}); }
    engine::Vec2 CenterOf(const char* name) const {
        return world.Find(name)->GetComponent<engine::RectTransform>()->ScreenRect().Center();
    }

    // Drags the waiting item to `x` on the touch panel and lets go.
    void DragAndShoot(float x, int holdFrames = 30) {
        const engine::Vec2 p = AimAt(x);
        Frame([&] { engine::Input::PointerDown(0, p); });
        for (int i = 0; i < holdFrames; ++i) Frame([&] { engine::Input::PointerMove(0, p); });
        Frame([&] { engine::Input::PointerUp(0, p); });
    }
    void Click(const char* name) {
        const engine::Vec2 p = CenterOf(name);
        Frame([&] { engine::Input::PointerDown(0, p); });
        Frame([&] { engine::Input::PointerUp(0, p); });
    }

    const ::Skin& CurrentSkin() const { return SkinManager::Instance()->Skin(); }
    // A block standing on the board (not on the launch position).
    Block* Place(engine::Vec3 position, int index) {
        return spawner->CreateBlockFromSave(BlockData(position, index));
    }
    Block* PlaceEmpty(engine::Vec3 position) {
        return spawner->CreateBlockFromSave(BlockData(position, engine::QuatIdentity(), 0, true, false));
    }
    // Active blocks on the board, the waiting one excluded.
    std::vector<Block*> BoardBlocks() const {
        std::vector<Block*> out;
        for (Block* b : world.FindObjectsOfType<Block>())
            if (b != spawner->CurrentBlock()) out.push_back(b);
        return out;
    }
    static bool IsOut(const engine::ScenePool& pool, const Item* item) {
        return item && pool.IsHandedOut(item->Owner());
    }

    servicestest::TempFolder saves;
    engine::World world;
    std::shared_ptr<engine::RecordingAnalyticsService> analytics =
        std::make_shared<engine::RecordingAnalyticsService>();
    std::shared_ptr<engine::AnalyticsService> previousAnalytics;
    Spawner* spawner = nullptr;
    DeadZone* deadZone = nullptr;
    GameProgress* progress = nullptr;
};
