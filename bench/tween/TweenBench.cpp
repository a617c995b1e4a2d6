// Frame cost of the tween manager: many running tweens, sequences, and churn of short
// delayed calls as a busy board makes them.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/tween/TweenManager.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;  // seconds

void BM_ValueTweens(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    TweenManager tweens;
    // Sized once and not grown afterwards, because the getters and setters below hold pointers
    // into it; a reallocation would leave them dangling.
    std::vector<Vec3> values(count);
    for (int i = 0; i < count; ++i) {
        Vec3* v = &values[i];
        // Endless loops keep every tween running however many frames the benchmark takes, so each
        // timed Update handles the same load.
        tweens.Move([v] { return *v; }, [v](Vec3 x) { *v = x; }, {1, 2, 3}, 1.0f)
            .SetLoops(-1, LoopType::Yoyo)
            .SetEase(Ease::InOutSine);
    }
    for (auto _ : state) {
        tweens.Update(kFrame, kFrame);
        benchmark::DoNotOptimize(values.data());
    }
    // Counts one item per tween per frame: 100 tweens over 1000 frames give 100000 items, which
    // makes the rates of the two sizes comparable.
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ValueTweens)->Arg(100)->Arg(1000);

void BM_Sequences(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    TweenManager tweens;
    std::vector<Vec3> scales(count, Vec3(1));
    int calls = 0;
    for (int i = 0; i < count; ++i) {
        Vec3* s = &scales[i];
        auto get = [s] { return *s; };
        auto set = [s](Vec3 x) { *s = x; };
        Sequence seq = tweens.CreateSequence();
        // One pass is 0.4 s, then two yoyo legs of 0.4 s, about 1.2 s or 72 frames, before the
        // callback and the restart.
        seq.Append(tweens.Scale(get, set, 1.0f, 0.4f))
            .Append(tweens.Scale(get, set, 1.1f, 0.4f).SetLoops(2, LoopType::Yoyo))
            .AppendCallback([&calls] { ++calls; })
            .SetLoops(-1);
    }
    for (auto _ : state) {
        tweens.Update(kFrame, kFrame);
        benchmark::DoNotOptimize(scales.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_Sequences)->Arg(200);

void BM_DelayedCallChurn(benchmark::State& state) {
    TweenManager tweens;
    int fired = 0;
    for (auto _ : state) {
        // 0.05 s is three frames at 60 per second, so with 20 new calls a frame about 60 are
        // waiting once the load settles.
        for (int i = 0; i < 20; ++i) tweens.DelayedCall(0.05f, [&fired] { ++fired; });
        tweens.Update(kFrame, kFrame);
    }
    benchmark::DoNotOptimize(fired);
    state.SetItemsProcessed(state.iterations() * 20);
}
BENCHMARK(BM_DelayedCallChurn);

}  // namespace

BENCHMARK_MAIN();
