// Physics workloads, each beside the same work done on the bare solver library in the same
// run. For steady figures pin it to one core:
//   taskset -c 0 build/release/bench/physics/bench_physics
// After the table it prints "ratio <workload> <ours / raw CPU time>" per workload and how
// well our sphere casts agree with the solver's generic sweep.
#include <benchmark/benchmark.h>
#include <sched.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "RawWorlds.h"
#include "bench/common/BenchMain.h"
#include "engine/core/NumberText.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/scene/Collider.h"
#include "engine/physics/scene/PhysicsSystem.h"
#include "engine/physics/scene/Rigidbody.h"
#include "tests/support/physics/Scenes.h"

namespace {

using namespace engine;
using namespace testsupport::physics;

constexpr int kMergeSteps = 500;  // 10 simulated seconds: 10 launches
constexpr int kBallFrames = 120;  // 2 s of 1/60 s frames
constexpr int kBalls = 200;

// Times kMergeSteps steps of a fresh board per iteration; building and tearing down the
// board are left out. `make()` builds one, `step(board, step, poses)` runs one step.
template <class Make, class StepFn>
void RunMergeBoard(benchmark::State& state, const char* counter, Make make, StepFn step) {
    std::vector<BodyPose> poses;
    int64_t counted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto board = make();
        state.ResumeTiming();
        for (int i = 0; i < kMergeSteps; ++i) counted += step(*board, i, poses);
        benchmark::DoNotOptimize(poses.data());
        state.PauseTiming();
        board.reset();
        state.ResumeTiming();
    }
    state.counters[counter] =
        benchmark::Counter(double(counted), benchmark::Counter::kAvgIterations);
    state.counters["per_step"] = benchmark::Counter(
        kMergeSteps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

struct OurBoard {
    PhysicsWorld world;
    MergeBoard board;
};

void MergeBoardOurs(benchmark::State& state) {
    const MergeBoardLayout layout = MakeMergeBoardLayout();
    RunMergeBoard(
        state, "contacts_begun",
        [&] {
            auto ours = std::make_unique<OurBoard>();
            ours->board = BuildMergeBoard(ours->world, layout);
            return ours;
        },
        [&](OurBoard& ours, int step, std::vector<BodyPose>& poses) {
            return StepMergeBoard(ours.world, ours.board, layout, step, poses);
        });
}

// The same board as scene objects: a world with the physics system, a rigid body, a
// collider and a component with per-frame and contact calls on every box. One frame per
// fixed step, so each iteration is the full frame: life cycle, mirroring, the step and
// the dispatch of new contacts to both sides.
class BoxListener : public Component {
public:
    int contacts = 0;
    int frames = 0;

protected:
    void OnFrame() override { ++frames; }
    void OnContact(const ContactInfo&) override { ++contacts; }
};

struct SceneBoard {
    World world;
    std::vector<Rigidbody*> boxes;
    std::vector<BoxListener*> listeners;
    explicit SceneBoard(const MergeBoardLayout& layout) {
        world.AddSystem<PhysicsSystem>();
        for (const StaticBox& s : layout.statics) {
            auto& wall = world.CreateObject("static");
            wall.GetTransform().SetPositionAndRotation(s.center, Yaw(s.yawDegrees));
            wall.AddComponent<Collider>(Collider::Settings{
                .shape = BoxShape{.halfExtents = s.halfExtents}, .friction = layout.friction});
        }
        for (const Vec3& at : layout.boxes) {
            auto& box = world.CreateObject("box");
            box.GetTransform().SetPosition(at);
            boxes.push_back(box.AddComponent<Rigidbody>(
                Rigidbody::Settings{.mass = layout.boxMass, .angularDrag = layout.angularDrag}));
            box.AddComponent<Collider>(
                Collider::Settings{.shape = BoxShape{.halfExtents = layout.boxHalfExtents},
                                   .friction = layout.friction});
            listeners.push_back(box.AddComponent<BoxListener>());
        }
        world.GetTime().maximumDeltaTime = 1.0f;
    }
    int Step(const MergeBoardLayout& layout, int step) {
        const int launched = LaunchedBoxAt(layout, step);
        if (launched >= 0)
            boxes[static_cast<size_t>(launched)]->AddForce(layout.launchImpulse,
                                                           ForceMode::Impulse);
        world.Tick(layout.dt);
        return listeners.front()->contacts;
    }
};

void MergeFrameOurs(benchmark::State& state) {
    const MergeBoardLayout layout = MakeMergeBoardLayout();
    RunMergeBoard(
        state, "contacts_begun", [&] { return std::make_unique<SceneBoard>(layout); },
        [&](SceneBoard& board, int step, std::vector<BodyPose>&) {
            return board.Step(layout, step);
        });
}

// Counts the touching pairs of each step (a bare solver has no notion of new ones).
void MergeBoardRaw(benchmark::State& state) {
    const MergeBoardLayout layout = MakeMergeBoardLayout();
    RunMergeBoard(
        state, "pair_steps", [&] { return std::make_unique<bench_physics::RawMergeBoard>(layout); },
        [](bench_physics::RawMergeBoard& raw, int step, std::vector<BodyPose>& poses) {
            return raw.Step(step, poses);
        });
}

template <class CastFn>
void RunBallStream(benchmark::State& state, const BallStreamLayout& layout, CastFn&& cast) {
    int64_t bounces = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<Ball> balls = StartBalls(layout);
        state.ResumeTiming();
        for (int frame = 0; frame < kBallFrames; ++frame)
            bounces += AdvanceBalls(balls, layout, cast);
        benchmark::DoNotOptimize(balls.data());
    }
    state.counters["bounces"] =
        benchmark::Counter(double(bounces), benchmark::Counter::kAvgIterations);
    state.counters["per_frame"] = benchmark::Counter(
        kBallFrames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BallStreamOurs(benchmark::State& state) {
    const BallStreamLayout layout = MakeBallStreamLayout(kBalls);
    PhysicsWorld world;
    BuildBallStream(world, layout);
    const uint32_t mask = LayerBit(layout.layer);
    RunBallStream(
        state, layout, [&](Vec3 origin, Vec3 direction, float reach) -> std::optional<BallHit> {
            const auto hit = world.SphereCast(origin, layout.ballRadius, direction, reach, mask);
            if (!hit) return std::nullopt;
            return BallHit{hit->distance, hit->normal};
        });
}

void BallStreamRaw(benchmark::State& state) {
    const BallStreamLayout layout = MakeBallStreamLayout(kBalls);
    const bench_physics::RawBallWorld raw(layout);
    RunBallStream(state, layout, [&](Vec3 origin, Vec3 direction, float reach) {
        return raw.Cast(origin, direction, reach);
    });
}

// Drives the stream with our casts and asks the solver's sweep the same questions.
void ReportAgreement() {
    const BallStreamLayout layout = MakeBallStreamLayout(kBalls);
    PhysicsWorld world;
    BuildBallStream(world, layout);
    const bench_physics::RawBallWorld raw(layout);
    std::vector<Ball> balls = StartBalls(layout);
    int casts = 0, same = 0, starts = 0, grazes = 0, ends = 0;
    for (int frame = 0; frame < kBallFrames; ++frame) {
        AdvanceBalls(
            balls, layout, [&](Vec3 origin, Vec3 direction, float reach) -> std::optional<BallHit> {
                const auto ours = world.SphereCast(origin, layout.ballRadius, direction, reach,
                                                   LayerBit(layout.layer));
                const auto theirs = raw.Cast(origin, direction, reach);
                ++casts;
                auto slant = [&](const auto& hit) {
                    return hit ? -glm::dot(direction, hit->normal) : 1.0f;
                };
                if ((!ours && !theirs) ||
                    (ours && theirs && std::fabs(ours->distance - theirs->distance) < 0.01f &&
                     glm::dot(ours->normal, theirs->normal) > 0.99f)) {
                    ++same;
                } else if (ours && ours->distance == 0) {
                    ++starts;  // within the contact skin and moving in: ours reads 0 by design
                } else if (std::min(slant(ours), slant(theirs)) < 0.1f) {
                    ++grazes;  // a surface only grazed, inside either side's tolerance
                } else if ((ours && ours->distance > reach - 0.005f) ||
                           (theirs && theirs->distance > reach - 0.005f)) {
                    ++ends;  // a touch just at the end of the cast, inside the generic sweep's
                             // tolerance
                }
                if (!ours) return std::nullopt;
                return BallHit{ours->distance, ours->normal};
            });
    }
    std::printf(
        "agree ball_stream %d of %d casts the same, %d starting in contact, %d grazing, %d at the "
        "reach, "
        "%d other\n",
        same, casts, starts, grazes, ends, casts - same - starts - grazes - ends);
}

void PrintRatio(const bench::RatioReporter& reporter, const std::string& workload) {
    const auto ours = reporter.times.find(workload + "/ours"),
               raw = reporter.times.find(workload + "/raw");
    if (ours == reporter.times.end() || raw == reporter.times.end() || raw->second <= 0) return;
    std::printf("ratio %s %s\n", workload.c_str(),
                FormatFixed(ours->second / raw->second, 2).c_str());
}

}  // namespace

int main(int argc, char** argv) {
    const std::pair<const char*, void (*)(benchmark::State&)> workloads[] = {
        {"merge_board/ours", MergeBoardOurs}, {"merge_board/raw", MergeBoardRaw},
        {"merge_frame/ours", MergeFrameOurs}, {"merge_frame/raw", MergeBoardRaw},
        {"ball_stream/ours", BallStreamOurs}, {"ball_stream/raw", BallStreamRaw},
    };
    for (const auto& [name, run] : workloads)
        bench::Repeat(benchmark::RegisterBenchmark(name, run), 0.2, 7);
    if (!bench::Initialize(argc, argv)) return 1;
    cpu_set_t cpus;
    if (sched_getaffinity(0, sizeof(cpus), &cpus) == 0 && CPU_COUNT(&cpus) > 1)
        std::printf("note: %d cores allowed; pin with taskset -c 0 for steady figures\n",
                    CPU_COUNT(&cpus));
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintRatio(reporter, "merge_board");
    PrintRatio(reporter, "merge_frame");
    PrintRatio(reporter, "ball_stream");
    ReportAgreement();
    benchmark::Shutdown();
    return 0;
}
