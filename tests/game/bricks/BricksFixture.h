#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/scene/AudioWorld.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/scene/PhysicsSystem.h"
#include "engine/render/Camera.h"
#include "engine/tween/scene/TweenSystem.h"
#include "engine/ui/EventSystem.h"
#include "game/bricks/Ball.h"
#include "game/bricks/BallsSpawner.h"
#include "game/bricks/GameLogicBricksBreaker.h"
#include "game/bricks/GameProgressBricksBreaker.h"
#include "game/bricks/RaycastMover.h"
#include "game/bricks/fx/FX.h"
#include "game/bricks/input/TouchInput.h"
#include "game/bricks/item/AlongZMover.h"
#include "game/bricks/item/Cube.h"
#include "game/bricks/item/ItemsGenerator.h"
#include "game/bricks/ui/UIManager.h"
#include "game/bricks/ui/UIViewer.h"
#include "game/bricks/ui/UIViewerGame.h"
#include "game/foundation/save/SaveIds.h"
#include "game/foundation/save/SaveStorage.h"
#include "game/foundation/utils/RandomExtensions.h"
#include "game/scenes/bricks/BricksLayout.h"
#include "game/scenes/bricks/BricksScene.h"
#include "game/shell/sounds/GameSounds.h"
#include "tests/support/Frames.h"

namespace brickstest {

using testsupport::kFrameStep;

// A folder of its own per test, removed afterwards.
inline std::filesystem::path FreshFolder(const std::string& name) {
    auto folder = std::filesystem::temp_directory_path() /
                  ("bricks-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// A fresh folder whose saves already hold `record` (and `items`, when given).
inline std::filesystem::path FolderWithSave(const std::string& name,
                                            const GameDataBricksBreaker& record,
                                            const std::vector<ItemData>* items = nullptr) {
    const auto folder = FreshFolder(name);
    SaveStorage::Configure({.folder = folder});
    EXPECT_TRUE(SaveStorage::Save(SaveIds::GameDataBricksBreaker, record,
                                  SaveIds::GameDataBricksBreakerEncrypt));
    if (items) {
        EXPECT_TRUE(SaveStorage::Save(SaveIds::BricksBreakerItemData, *items));
    }
    return folder;
}

// The shared shuffle generator draws from the engine's source when first made: made before
// the seeding, so a run replays the same whatever ran before it in the process.
inline void Seed(uint64_t seed) {
    RandomExtensions::rng();
    engine::Random::InitState(seed);
    RandomExtensions::rng().Seed(seed);
}

// A world with physics, tweens, a silent audio device and the interface, as the app runs
// it headless.
class GameWorld {
public:
    GameWorld() {
        engine::Input::Reset();
        world.AddSystem<engine::PhysicsSystem>();
        world.AddSystem<engine::TweenSystem>();
        auto device = std::make_unique<engine::NullAudioDevice>();
        audio = device.get();
        world.AddSystem<engine::AudioWorld>(std::move(device), sounds::BuildGameSoundBank());
        engine::EventSystem::Install(world);
    }
    ~GameWorld() { engine::Time::SetTimeScale(1); }

    engine::World world;
    engine::NullAudioDevice* audio = nullptr;

    void Frames(int n) {
        testsupport::RunFrames(n, [this] { Frame(); });
    }
    // One frame as the headless runner runs it. Input fed between two calls reaches the
    // next frame, as the runner's script and bot feed it after ageing the last frame's.
    void Frame() {
        if (beforeFrame) beforeFrame(world);
        world.Tick(testsupport::kFrameStep);
        engine::Input::NewFrame();
    }
    void Run(float seconds) { Frames(testsupport::FramesIn(seconds)); }
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        return testsupport::RunUntil(done, seconds, [this] { Frame(); });
    }

    std::function<void(engine::World&)> beforeFrame;
};

// The bricks scene loaded into a GameWorld, with its data folder.
class BricksScene : public GameWorld {
public:
    explicit BricksScene(const std::filesystem::path& folder, uint64_t seed = 7) {
        SaveStorage::Configure({.folder = folder});
        Seed(seed);
        world.SetBuildList({{"BricksBreaker", scenes::BuildBricksScene}});
        world.LoadScene(0);
        Frame();  // the round loop starts: ball, save or first layout
    }

    BricksBreaker::GameLogicBricksBreaker& Logic() const {
        return *Find<BricksBreaker::GameLogicBricksBreaker>();
    }
    BricksBreaker::GameProgressBricksBreaker& Progress() const {
        return *Find<BricksBreaker::GameProgressBricksBreaker>();
    }
    BricksBreaker::BallsSpawner& Spawner() const { return *Find<BricksBreaker::BallsSpawner>(); }
    BricksBreaker::ItemsGenerator& Generator() const {
        return *Find<BricksBreaker::ItemsGenerator>();
    }
    UI::BricksBreaker::UIManager& Ui() const { return *Find<UI::BricksBreaker::UIManager>(); }
    engine::SceneObject& TouchPanel() const { return *Find<TouchInput>()->TouchPanel(); }
    engine::Camera& Camera() const { return *engine::Camera::Main(); }

    std::vector<BricksBreaker::Item*> Items() const { return Generator().GetActiveItemsList(); }
    std::vector<BricksBreaker::Ball*> FlyingBalls() const {
        std::vector<BricksBreaker::Ball*> out;
        for (BricksBreaker::Ball* b : Spawner().BallPool().SpawnedItems())
            if (b->IsShot()) out.push_back(b);
        return out;
    }
    // Clears the board, leaving only what the test places.
    void ClearBoard() {
        for (IPool* pool : Generator().Pools()) pool->DespawnAll();
    }

    // Screen pixels of a world point.
    engine::Vec2 ScreenOf(engine::Vec3 point) const {
        const engine::Vec3 s = Camera().WorldToScreenPoint(point);
        return {s.x, s.y};
    }
    // Presses the touch panel over `aim`, holds a frame, releases: a shot through the real
    // input path.
    void ShootAt(engine::Vec3 aim) {
        const engine::Vec2 at = ScreenOf(aim);
        engine::Input::MouseButton(0, true, at);
        Frame();
        engine::Input::MouseButton(0, false, at);
        Frame();
    }
    // Fires the waiting ball's stream along `direction` (horizontal, pointing up the board)
    // by aiming at a point ahead of the ball.
    void ShootAlong(engine::Vec3 direction) {
        const engine::Vec3 from = Spawner().CurrentBall()->GetTransform().Position();
        ShootAt(from + glm::normalize(direction) * 4.0f);
    }
    // Puts the launch point (and a fresh waiting ball) at column x.
    void LaunchFrom(float x) {
        Spawner().GetTransform().SetPosition({x, 0, 0});
        Spawner().SpawnBall();
    }
    BricksBreaker::Item* Place(ItemType type, engine::Vec3 at, int health) {
        Generator().SpawnFromData(ItemData(type, at, health));
        BricksBreaker::Item* placed = nullptr;
        for (BricksBreaker::Item* item : Items())
            if (item->Type() == type && glm::distance(item->GetTransform().Position(), at) < 1e-4f)
                placed = item;
        return placed;
    }

    // Waits until the stream is fired and every ball is back (or `limit` seconds).
    bool UntilAllBack(float limit = 60) {
        return RunUntil(
            [&] {
                return Spawner().CurrentBall() && !Spawner().IsShooting() &&
                       !Logic().IsNewRoundRunning();
            },
            limit);
    }

    template <class T>
    T* Find() const {
        return world.FindComponent<T>(true);
    }
};

}  // namespace brickstest
