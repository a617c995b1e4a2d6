// Main-thread cost of streamed music: making one frame's samples of each loop (what a
// refill spends per frame on average), one device buffer's (a refilling frame), and the
// device's whole update with a loop playing on the silent output driver.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/SoundSynth.h"
#include "engine/audio/openal/OpenALAudioDevice.h"
#include "game/shell/sounds/GameSounds.h"

using namespace engine;

namespace {

constexpr size_t kFrameSamples = 44100 / 60;   // one frame at 60 fps
constexpr size_t kBufferSamples = 44100 / 10;  // one device buffer of 0.1 s

AudioClipPtr Music(int index) {
    const std::string_view names[] = {sounds::kMusicLoop, sounds::kMusicMerge,
                                      sounds::kMusicBricks};
    for (const SoundDef& def : sounds::GameSoundDefs())
        if (def.name == names[index]) return SoundSynth::Stream(def);
    return nullptr;
}

void BM_MusicSamples(benchmark::State& state) {
    const AudioClipPtr clip = Music(static_cast<int>(state.range(0)));
    const auto piece = static_cast<size_t>(state.range(1));
    auto reader = clip->OpenReader(0);
    std::vector<int16_t> out(piece);
    for (auto _ : state) {
        reader->Read(out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel(clip->Name());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(piece));
}
BENCHMARK(BM_MusicSamples)
    ->ArgsProduct({{0, 1, 2}, {kFrameSamples, kBufferSamples}})
    ->Unit(benchmark::kMicrosecond);

// A frame of 1/60 s passes (untimed) between updates, so the output plays and the queue
// is refilled as in the app.
void BM_DeviceUpdateWithMusic(benchmark::State& state) {
    setenv("ALSOFT_DRIVERS", "null", 0);  // no sound from a benchmark
    std::string error;
    auto device = OpenALAudioDevice::Open({}, error);
    if (!device) {
        state.SkipWithError(("no audio output: " + error).c_str());
        return;
    }
    const VoiceId id = device->Start({.clip = Music(1), .loop = true});
    const auto start = std::chrono::steady_clock::now();
    double worst = 0;  // µs of the slowest update
    for (auto _ : state) {
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::microseconds(16667));
        state.ResumeTiming();
        const auto before = std::chrono::steady_clock::now();
        device->Update(1.0f / 60.0f);
        worst = std::max(worst, std::chrono::duration<double, std::micro>(
                                    std::chrono::steady_clock::now() - before)
                                    .count());
    }
    state.counters["worst_us"] = worst;
    // The frames are as long as the sleeps turned out, so this many samples were made a frame.
    const std::chrono::duration<double> played = std::chrono::steady_clock::now() - start;
    state.counters["samples_a_frame"] =
        played.count() * 44100 / static_cast<double>(state.iterations());
    if (!device->IsPlaying(id)) state.SkipWithError("the music stopped");
}
BENCHMARK(BM_DeviceUpdateWithMusic)->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
