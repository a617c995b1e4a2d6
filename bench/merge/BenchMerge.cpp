// A headless frame of the merge scene with 80 blocks on the board and one launch per
// second (physics, merges, zone checks every 0.25 s, tweens, the launcher's input), beside
// the same physics done on the bare solver library in the same run. For steady figures pin
// it to one core:
//   taskset -c 0 build/release/bench/merge/bench_merge
// After the table it prints "ratio merge_scene <ours / raw CPU time>" and the time of one
// of our frames in milliseconds.
#include <benchmark/benchmark.h>

#include "bench/common/BenchMain.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "RawMergeScene.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/scene/AudioWorld.h"
#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/scene/PhysicsSystem.h"
#include "engine/render/Camera.h"
#include "engine/tween/scene/TweenSystem.h"
#include "game/foundation/save/SaveStorage.h"
#include "game/merge/Block.h"
#include "game/merge/Spawner.h"
#include "game/scenes/merge/MergeScene.h"
#include "game/shell/sounds/GameSounds.h"

namespace {

using engine::Vec2;
using engine::Vec3;

constexpr int kFrames = 600;  // 10 s of 1/60 s frames: 10 launches
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kLaunchEvery = 60;  // frames
constexpr int kHold = 8;          // frames the finger slides the block before letting go
constexpr float kLanes[] = {-1.8f, -0.6f, 0.6f, 1.8f, 0.0f, -1.2f, 1.2f};

scenes::MergeSceneDef BenchDef() {
    scenes::MergeSceneDef def = scenes::CrowdedBoardDef();
    // The next block is ready just as the next launch is due.
    def.spawner.spawnDelay = float(kLaunchEvery - kHold - 1) * kFrame;
    return def;
}

float LaneOf(int launch) {
    return kLanes[launch % int(std::size(kLanes))];
}

struct OurScene {
    engine::World world;
    Spawner* spawner = nullptr;
    engine::Camera* camera = nullptr;
    int merges = 0;
    engine::Subscription counted;

    OurScene() {
        engine::Input::Reset();
        engine::Screen::SetSize(1280, 720);
        engine::Random::InitState(1);
        world.AddSystem<engine::PhysicsSystem>();
        world.AddSystem<engine::TweenSystem>();
        world.AddSystem<engine::AudioWorld>(std::make_unique<engine::NullAudioDevice>(),
                                            sounds::BuildGameSoundBank());
        scenes::BuildMergeSceneWith(BenchDef());
        spawner = world.FindComponent<Spawner>();
        camera = engine::Camera::Main();
        for (const BlockPositionIndex& b : scenes::CrowdedBoardBlocks())
            spawner->CreateBlockFromSave(BlockData(b.Position, b.Index));
        counted = Block::BlocksCollidedEvent.Subscribe([this](int, Vec3) { ++merges; });
        for (int i = 0; i < 60; ++i) Frame(kLaunchEvery / 2);  // settle, between launches
    }
    Vec2 Aim(float x) const {
        const Vec3 p = camera->WorldToScreenPoint(Vec3(x, 0, -0.6f));
        return {p.x, p.y};
    }
    // Frame `f` of the run: a press, a short slide and a release every launch period.
    void Frame(int f) {
        engine::Input::NewFrame();
        const int phase = f % kLaunchEvery;
        if (phase <= kHold + 1) {
            const Vec2 p = Aim(LaneOf(f / kLaunchEvery));
            if (phase == 0)
                engine::Input::PointerDown(0, p);
            else if (phase <= kHold)
                engine::Input::PointerMove(0, p);
            else
                engine::Input::PointerUp(0, p);
        }
        world.Tick(kFrame);
    }
};

struct RawScene {
    bench_merge::RawMergeScene physics{BenchDef(), scenes::CrowdedBoardBlocks()};
    RawScene() {
        for (int i = 0; i < 60; ++i) physics.Frame(kFrame);
    }
    void Frame(int f) {
        if (f % kLaunchEvery == kHold + 1) physics.Launch(LaneOf(f / kLaunchEvery));
        physics.Frame(kFrame);
    }
};

template <class Scene>
void Run(benchmark::State& state) {
    int64_t merges = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Scene>();
        state.ResumeTiming();
        for (int f = 0; f < kFrames; ++f) scene->Frame(f);
        state.PauseTiming();
        if constexpr (requires { scene->merges; }) merges += scene->merges;
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["per_frame"] = benchmark::Counter(
        kFrames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    if (merges)
        state.counters["merges"] =
            benchmark::Counter(double(merges), benchmark::Counter::kAvgIterations);
}

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetEnabled(false);
    engine::Application::SetHeadless(true);
    // The scene saves its board: into a folder of its own, not where the bench was started.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("zentak-bench-merge-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    SaveStorage::Configure({.folder = folder});
    for (auto* b : {benchmark::RegisterBenchmark("merge_scene/ours", Run<OurScene>),
                    benchmark::RegisterBenchmark("merge_scene/raw", Run<RawScene>)})
        bench::Repeat(b, 0.3, 9);
    if (!bench::Initialize(argc, argv)) return 1;
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto ours = reporter.times.find("merge_scene/ours"),
               raw = reporter.times.find("merge_scene/raw");
    if (ours != reporter.times.end() && raw != reporter.times.end() && raw->second > 0) {
        std::printf("ratio merge_scene %s\n",
                    engine::FormatFixed(ours->second / raw->second, 2).c_str());
        std::printf("frame merge_scene %s ms\n",
                    engine::FormatFixed(ours->second / kFrames, 3).c_str());
    }
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
