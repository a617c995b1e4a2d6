// A headless frame of the bricks-breaker scene with 200 balls in flight among 60 items
// (the whole frame: life cycle, ball flight by sphere casts, contacts and damage, physics
// step, routines, tweens, effects, interface), beside the same sphere-cast work done with
// the solver library's generic convex sweep in the same run: the very casts of our frames,
// recorded, cast again through the same bodies. For steady figures pin it to one core:
//   taskset -c 0 build/release/bench/bricks/bench_bricks
// After the table it prints "ratio bricks_scene <ours / generic CPU time>" and the time of
// one of our frames in milliseconds (at normal and at double speed).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include "bench/common/BenchMain.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/scene/AudioWorld.h"
#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/scene/PhysicsSystem.h"
#include "engine/physics/testing/GenericSweep.h"
#include "engine/render/Camera.h"
#include "engine/tween/scene/TweenSystem.h"
#include "engine/ui/EventSystem.h"
#include "game/bricks/Ball.h"
#include "game/bricks/BallsSpawner.h"
#include "game/bricks/GameProgressBricksBreaker.h"
#include "game/bricks/Layers.h"
#include "game/bricks/RaycastMover.h"
#include "game/bricks/item/ItemsGenerator.h"
#include "game/foundation/save/SaveStorage.h"
#include "game/foundation/utils/RandomExtensions.h"
#include "game/scenes/bricks/BricksLayout.h"
#include "game/scenes/bricks/BricksScene.h"
#include "game/shell/sounds/GameSounds.h"

namespace {

using engine::Vec3;
namespace fs = std::filesystem;
namespace layout = scenes::bricks;
using BricksBreaker::RaycastMover;

constexpr int kBalls = 200;
constexpr int kItems = 60;
constexpr float kFrame = 1.0f / 60.0f;

// The scene with every ball of a 200-ball stream in flight among 60 tough items. The
// finish zone is switched off, so the balls keep flying for as long as the bench runs.
struct BricksBoard {
    fs::path folder =
        fs::temp_directory_path() / ("zentak-bench-bricks-" + std::to_string(::getpid()));
    engine::World world;

    BricksBoard() {
        fs::create_directories(folder);
        SaveStorage::Configure({.folder = folder});
        engine::Random::InitState(1);
        RandomExtensions::rng().Seed(1);
        world.AddSystem<engine::PhysicsSystem>();
        world.AddSystem<engine::TweenSystem>();
        world.AddSystem<engine::AudioWorld>(std::make_unique<engine::NullAudioDevice>(),
                                            sounds::BuildGameSoundBank());
        engine::EventSystem::Install(world);
        world.SetBuildList({{"BricksBreaker", scenes::BuildBricksScene}});
        world.LoadScene(0);
        Tick();
        world.Find("Finish Zone")->SetActive(false);

        auto* generator = world.FindComponent<BricksBreaker::ItemsGenerator>();
        for (IPool* pool : generator->Pools()) pool->DespawnAll();
        const ItemType kinds[] = {ItemType::Cube, ItemType::Triangle, ItemType::Cylinder};
        for (int i = 0; i < kItems; ++i) {
            const int row = i / 4, x = 2 * (i % 4) + row % 2;
            generator->SpawnFromData(ItemData(
                kinds[i % 3], {static_cast<float>(x), 0, static_cast<float>(2 + row)}, 1 << 28));
        }
        world.FindComponent<BricksBreaker::GameProgressBricksBreaker>()->AddBalls(kBalls - 1);

        // Fire the stream through the touch panel and let every ball leave.
        const engine::Vec3 s = engine::Camera::Main()->WorldToScreenPoint({5.2f, 0, 4});
        engine::Input::MouseButton(0, true, {s.x, s.y});
        Tick();
        engine::Input::MouseButton(0, false, {s.x, s.y});
        Tick();
        auto* spawner = world.FindComponent<BricksBreaker::BallsSpawner>();
        while (spawner->IsShooting()) Tick();
        engine::Time::SetTimeScale(1);
    }
    ~BricksBoard() { fs::remove_all(folder); }

    void Tick() {
        world.Tick(kFrame);
        engine::Input::NewFrame();
    }
    int Flying() const {
        int n = 0;
        for (BricksBreaker::Ball* b :
             world.FindComponent<BricksBreaker::BallsSpawner>()->BallPool().SpawnedItems())
            n += b->IsShot() ? 1 : 0;
        return n;
    }
};

BricksBoard& Board() {
    static BricksBoard board;
    return board;
}

void Ours(benchmark::State& state, float timeScale) {
    BricksBoard& board = Board();
    for (auto _ : state) {
        engine::Time::SetTimeScale(timeScale);
        board.Tick();
    }
    engine::Time::SetTimeScale(1);
    state.counters["balls"] = board.Flying();
}

// The surface searches of our frames, recorded over a second of play, cast again one
// frame's worth at a time with the solver's generic convex sweep through the same bodies.
struct RecordedCasts {
    struct Cast {
        Vec3 origin, direction;
    };
    std::vector<std::vector<Cast>> frames;
    double perFrame = 0;
};

RecordedCasts& Casts() {
    static RecordedCasts casts = [] {
        RecordedCasts recorded;
        BricksBoard& board = Board();
        std::vector<RecordedCasts::Cast>* frame = nullptr;
        engine::Subscription listen =
            RaycastMover::SurfaceSearchEvent.Subscribe([&](Vec3 origin, Vec3 direction) {
                frame->push_back({origin, direction});
            });
        size_t total = 0;
        for (int i = 0; i < 60; ++i) {
            frame = &recorded.frames.emplace_back();
            board.Tick();
            total += frame->size();
        }
        recorded.perFrame =
            static_cast<double>(total) / static_cast<double>(recorded.frames.size());
        return recorded;
    }();
    return casts;
}

void Generic(benchmark::State& state) {
    const RecordedCasts& casts = Casts();
    const engine::PhysicsWorld& bodies = engine::PhysicsSystem::Current()->Bodies();
    size_t next = 0;
    int64_t hits = 0;
    for (auto _ : state) {
        for (const RecordedCasts::Cast& c : casts.frames[next]) {
            const auto hit = engine::physics_testing::GenericSphereSweep(
                bodies, c.origin, RaycastMover::kRadius, c.direction, RaycastMover::kMaxDistance,
                RaycastMover::kLayerMask);
            hits += hit ? 1 : 0;
        }
        next = (next + 1) % casts.frames.size();
    }
    benchmark::DoNotOptimize(hits);
    state.counters["casts"] = casts.perFrame;
}

// Keeps each workload's least CPU time per iteration over the repetitions.
}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetEnabled(false);
    engine::Application::SetHeadless(true);
    Board();
    Casts();
    for (auto* b : {benchmark::RegisterBenchmark("bricks_scene/ours", Ours, 1.0f),
                    benchmark::RegisterBenchmark("bricks_scene/ours_double_speed", Ours, 2.0f),
                    benchmark::RegisterBenchmark("bricks_scene/generic_sweep", Generic)})
        bench::Repeat(b, 0.3, 9);
    if (!bench::Initialize(argc, argv)) return 1;
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& t = reporter.times;
    const auto ours = t.find("bricks_scene/ours"), fast = t.find("bricks_scene/ours_double_speed"),
               generic = t.find("bricks_scene/generic_sweep");
    if (ours != t.end() && generic != t.end() && generic->second > 0) {
        std::printf("ratio bricks_scene %s\n",
                    engine::FormatFixed(ours->second / generic->second, 2).c_str());
        std::printf("frame bricks_scene %s ms\n", engine::FormatFixed(ours->second, 3).c_str());
    }
    if (fast != t.end())
        std::printf("frame bricks_scene double speed %s ms\n",
                    engine::FormatFixed(fast->second, 3).c_str());
    std::printf("balls in flight %d, surface searches per frame %s\n", Board().Flying(),
                engine::FormatFixed(Casts().perFrame, 1).c_str());
    benchmark::Shutdown();
    return 0;
}
