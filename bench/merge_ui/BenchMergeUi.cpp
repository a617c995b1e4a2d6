// The merge scene's frame with its progress, effects and interface on, against the same
// board without effects and interface and against the bare solver, plus a frame in which
// every frame brings a merge (explosion, score counter, combo pop-up). Pin it to one core:
//   taskset -c 0 build/release/bench/merge_ui/bench_merge_ui
// After the table it prints "ratio merge_ui <full / raw CPU time>", the time of one full
// frame and what the effects and the interface add to it.
#include <benchmark/benchmark.h>

#include "bench/common/BenchMain.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench/merge/RawMergeScene.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/scene/AudioWorld.h"
#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/scene/PhysicsSystem.h"
#include "engine/render/Camera.h"
#include "engine/tween/scene/TweenSystem.h"
#include "game/foundation/save/SaveStorage.h"
#include "game/merge/Block.h"
#include "game/merge/Skin.h"
#include "game/merge/Spawner.h"
#include "game/merge/fx/FXSpawner.h"
#include "game/merge/progress/Combo.h"
#include "game/scenes/merge/MergeScene.h"
#include "game/shell/sounds/GameSounds.h"

namespace {

using engine::Vec3;

constexpr int kFrames = 600;  // 10 s of 1/60 s frames
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kLaunchPeriod = 60;  // frames between launches
constexpr int kSlideFrames = 8;    // frames the finger slides the block before letting go

// WithoutInterface turns the effects off too, so its gap to NoEffects is the interface alone, and
// its gap to Full is both together. MergeEveryFrame is Full plus one raised merge event per frame.
enum class Variant { Full, WithoutInterface, MergeEveryFrame, NoEffects };

scenes::MergeSceneDef Def(bool withHud) {
    scenes::MergeSceneDef def = scenes::CrowdedBoardDef();
    // The finger lets go at phase 9, and the delay is 60 - 8 - 1 = 51 frames (0.85 s), which ends
    // at frame 60, the next press.
    def.spawner.spawnDelay = float(kLaunchPeriod - kSlideFrames - 1) * kFrame;
    def.withHud = withHud;
    return def;
}

// The lanes repeat after seven launches, so launch 7 is back at -1.8. The ten launches of a run
// use the first three lanes twice.
float Lane(int launch) {
    static constexpr float kLanes[] = {-1.8f, -0.6f, 0.6f, 1.8f, 0.0f, -1.2f, 1.2f};
    return kLanes[launch % int(std::size(kLanes))];
}

// Plays the real scene from a script of pointer events. The constructor builds the same full scene
// for each variant and then switches parts off, so variants differ only in what runs. It ends with
// a settling second, which stays out of the timing because Run builds scenes while the clock is
// paused.
class GameScene {
public:
    explicit GameScene(Variant variant) : _variant(variant) {
        // Input, the random state and the combo are shared by the whole process and outlive a
        // scene. Resetting them gives every iteration the same start, whatever ran before it.
        engine::Input::Reset();
        engine::Screen::SetSize(1280, 720);
        engine::Random::InitState(3);
        Combo::Reset();
        _world.AddSystem<engine::PhysicsSystem>();
        _world.AddSystem<engine::TweenSystem>();
        _world.AddSystem<engine::AudioWorld>(std::make_unique<engine::NullAudioDevice>(),
                                             sounds::BuildGameSoundBank());
        scenes::BuildMergeSceneWith(Def(true));
        if (variant == Variant::WithoutInterface || variant == Variant::NoEffects)
            _world.FindComponent<FXSpawner>()->SetEnabled(false);
        // Without the interface: only the touch panel that takes the board's presses stays.
        if (variant == Variant::WithoutInterface)
            for (engine::Transform* child : _world.Find("HUD")->GetTransform().Children())
                if (child->Owner().Name() != "TouchPanel") child->Owner().SetActive(false);
        _spawner = _world.FindComponent<Spawner>();
        for (const BlockPositionIndex& b : scenes::CrowdedBoardBlocks())
            _spawner->CreateBlockFromSave(BlockData(b.Position, b.Index));
        // Frame 30 lies past the release phase, so these 60 ticks send no pointer events and
        // launch nothing. In MergeEveryFrame they do raise merges.
        for (int i = 0; i < 60; ++i) Frame(kLaunchPeriod / 2);
    }
    // Phase 0 presses, 1 to 8 move, 9 releases and the rest of the period sends nothing. Frame 69,
    // for example, is phase 9 of launch 1 and lets go at lane -0.6. The events go in after
    // NewFrame and before the tick, so that same tick sees them.
    void Frame(int f) {
        engine::Input::NewFrame();
        const int phase = f % kLaunchPeriod;
        if (phase <= kSlideFrames + 1) {
            // The pointer works in screen coordinates, so the lane's point on the board is
            // projected through the camera anew each frame. The lane holds for the whole press, as
            // f / 60 changes only at the next one.
            const Vec3 s =
                engine::Camera::Main()->WorldToScreenPoint({Lane(f / kLaunchPeriod), 0, -0.6f});
            const engine::Vec2 p(s.x, s.y);
            if (phase == 0)
                engine::Input::PointerDown(0, p);
            else if (phase <= kSlideFrames)
                engine::Input::PointerMove(0, p);
            else
                engine::Input::PointerUp(0, p);
        }
        // The highest index makes no block: the board stays as it is, the rest runs.
        if (_variant == Variant::MergeEveryFrame)
            Block::BlocksCollidedEvent.Raise(kNumbersCount - 1, {Lane(f), 0.5f, 6});
        _world.Tick(kFrame);
    }

private:
    Variant _variant;
    engine::World _world;
    Spawner* _spawner = nullptr;
};

// Offers the same Frame(int) as GameScene, so Run can time either, and settles for the same 60
// frames.
struct RawScene {
    bench_merge::RawMergeScene physics{Def(false), scenes::CrowdedBoardBlocks()};
    RawScene() {
        for (int i = 0; i < 60; ++i) physics.Frame(kFrame);
    }
    void Frame(int f) {
        // Launches on the frame where GameScene releases its finger: 9, 69 and so on up to 549,
        // ten in a run.
        if (f % kLaunchPeriod == kSlideFrames + 1) physics.Launch(Lane(f / kLaunchPeriod));
        physics.Frame(kFrame);
    }
};

// One iteration is 600 frames on a fresh scene, so launched blocks never carry over into the next.
// `make` must return an owning pointer to something with Frame(int).
template <class Make>
void Run(benchmark::State& state, Make make) {
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = make();
        state.ResumeTiming();
        for (int f = 0; f < kFrames; ++f) scene->Frame(f);
        state.PauseTiming();
        // Destroyed by hand while the clock is paused; left to the end of the loop body, the
        // teardown would fall after ResumeTiming and be counted.
        scene.reset();
        state.ResumeTiming();
    }
    // The rate is frames per second over all iterations, and inverting it gives seconds per frame:
    // an iteration of 90 ms shows as 0.15 ms.
    state.counters["per_frame"] = benchmark::Counter(
        kFrames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetEnabled(false);
    engine::Application::SetHeadless(true);
    const auto saves = std::filesystem::temp_directory_path() / "zentak-bench-merge-ui";
    // Clears what an earlier run left, since the folder name is the same each time.
    std::filesystem::remove_all(saves);
    std::filesystem::create_directories(saves);
    SaveStorage::Configure({.folder = saves});

    // Wraps a variant as a benchmark function. The variant is captured by value because the
    // library keeps the callable and runs it long after this call has returned.
    const auto game = [](Variant v) {
        return [v](benchmark::State& s) { Run(s, [v] { return std::make_unique<GameScene>(v); }); };
    };
    for (auto* b : {benchmark::RegisterBenchmark("merge_ui/full", game(Variant::Full)),
                    benchmark::RegisterBenchmark("merge_ui/without_interface",
                                                 game(Variant::WithoutInterface)),
                    benchmark::RegisterBenchmark("merge_ui/merge_every_frame",
                                                 game(Variant::MergeEveryFrame)),
                    benchmark::RegisterBenchmark("merge_ui/no_effects", game(Variant::NoEffects)),
                    benchmark::RegisterBenchmark("merge_ui/raw", [](benchmark::State& s) {
                        Run(s, [] { return std::make_unique<RawScene>(); });
                    })})
        bench::Repeat(b, 0.3, 7);
    if (!bench::Initialize(argc, argv)) return 1;
    bench::RatioReporter reporter;
    // Gives 0 for a benchmark that did not run, for instance one left out by a command-line
    // filter, and the checks below then skip the lines that need it.
    const auto time = [&](const std::string& name) {
        return reporter.times.count(name) ? reporter.times.at(name) : 0.0;
    };
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double full = time("merge_ui/full"), bare = time("merge_ui/without_interface"),
                 noEffects = time("merge_ui/no_effects"),
                 every = time("merge_ui/merge_every_frame"), raw = time("merge_ui/raw");
    if (full > 0 && raw > 0) {
        // Times are milliseconds per iteration of 600 frames: 90 for full and 30 for raw print a
        // ratio of 3.00 and a frame of 0.150 ms.
        std::printf("ratio merge_ui %s\n", engine::FormatFixed(full / raw, 2).c_str());
        std::printf("frame merge_ui %s ms\n", engine::FormatFixed(full / kFrames, 3).c_str());
        // What the effects and the interface add to a frame (within the noise when near 0).
        std::printf("interface_cost merge_ui %s ms\n",
                    engine::FormatFixed((full - bare) / kFrames, 3).c_str());
        std::printf("effects_cost merge_ui %s ms\n",
                    engine::FormatFixed((full - noEffects) / kFrames, 3).c_str());
    }
    // Stands apart from the block above, so this figure prints even when full or raw was filtered
    // out.
    if (every > 0)
        std::printf("frame merge_every_frame %s ms\n",
                    engine::FormatFixed(every / kFrames, 3).c_str());
    benchmark::Shutdown();
    std::filesystem::remove_all(saves);
    return 0;
}
