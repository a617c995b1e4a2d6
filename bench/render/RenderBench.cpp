// Cost of one rendered frame at 1280x720: 80 numbered blocks, 100 particles and a full
// canvas, on the software renderer under a virtual display (started here if needed).
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/Renderer.h"
#include "tests/support/demo/DemoScene.h"
#include "tests/support/window/VirtualDisplay.h"

namespace {

std::unique_ptr<engine::PlatformBackend> g_platform;

// Where the process's memory is, read while a workload is on screen.
struct MemoryFigures {
    double rss = 0;       // MB resident
    double files = 0;     // MB resident from mapped files: program, GL driver, libraries
    double gpu = 0;       // MB of textures and targets the renderer holds
    double heap = 0;      // MB in use from the allocator: ours and the software driver's
    double driver = 0;    // MB left: the driver's own mappings, compiled shaders, surfaces
    double heapFree = 0;  // MB the allocator holds but nothing uses
};

// Rss and Anonymous of /proc/self/smaps_rollup, kB.
void ResidentKb(double& rss, double& anonymous) {
    rss = anonymous = 0;
    std::ifstream in("/proc/self/smaps_rollup");
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string key;
        double value = 0;
        if (!(fields >> key >> value)) continue;
        if (key == "Rss:") rss = value;
        if (key == "Anonymous:") anonymous = value;
    }
}

MemoryFigures MeasureMemory(const engine::FrameStats& stats) {
    MemoryFigures m;
    double rss = 0, anonymous = 0;
    ResidentKb(rss, anonymous);
    const struct mallinfo2 heap = mallinfo2();
    constexpr double kMb = 1024.0 * 1024.0;
    m.rss = rss / 1024;
    m.files = (rss - anonymous) / 1024;
    m.gpu = static_cast<double>(stats.gpuBytes) / kMb;
    m.heap = static_cast<double>(heap.uordblks + heap.hblkhd) / kMb;
    m.heapFree = static_cast<double>(heap.fordblks) / kMb;
    // On a software driver the GPU objects live in the heap too.
    m.driver = std::max(0.0, m.rss - m.files - m.heap);
    return m;
}

// Per quality level: milliseconds of a whole frame (tick and present), its draw calls and
// the memory at its end.
struct FrameFigures {
    double ms = 0;
    int drawCalls = 0;
    MemoryFigures memory;
};
std::map<int, FrameFigures> g_figures;

double HeapInUseMb() {
    const struct mallinfo2 heap = mallinfo2();
    return static_cast<double>(heap.uordblks + heap.hblkhd) / (1024.0 * 1024.0);
}

constexpr testsupport::demo::DemoSceneDef kWorkload{
    .columns = 8, .rows = 10, .burstParticles = 100, .interface = true, .fullCanvas = true};

// What the workload allocates of ours: the same world run without a GPU. Shared things
// made on first use (the glyph atlas) stay and are counted.
double OurAllocationsMb() {
    const double before = HeapInUseMb();
    engine::World world;
    world.AddSystem<engine::Renderer>(world);
    testsupport::demo::BuildDemoScene(world, kWorkload).burst->Play();
    for (int i = 0; i < 30; ++i) world.Tick(1.0f / 60.0f);
    return HeapInUseMb() - before;
}

void BM_Frame(benchmark::State& state) {
    engine::Application::SetQualityLevel(static_cast<int>(state.range(0)));
    engine::Application::SetVSync(false);
    engine::Application::SetTargetFrameRate(0);
    engine::World world;
    engine::Renderer& renderer = g_platform->Install(world);
    const testsupport::demo::DemoScene scene = testsupport::demo::BuildDemoScene(world, kWorkload);
    scene.burst->MutableSettings().lifetime = 60;
    scene.burst->MutableSettings().lifetimeJitter = 0;
    scene.burst->MutableSettings().gravity = 0;
    scene.burst->MutableSettings().speed = 0.5f;
    scene.burst->Play();
    for (int i = 0; i < 5; ++i) {
        engine::Input::NewFrame();
        g_platform->PumpEvents(world);
        world.Tick(1.0f / 60.0f);
        g_platform->Present();
    }
    double tickSeconds = 0, presentSeconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        engine::Input::NewFrame();
        g_platform->PumpEvents(world);
        world.Tick(1.0f / 60.0f);
        const auto t1 = std::chrono::steady_clock::now();
        g_platform->Present();
        const auto t2 = std::chrono::steady_clock::now();
        tickSeconds += std::chrono::duration<double>(t1 - t0).count();
        presentSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.counters["frame_ms"] = tickSeconds / n * 1e3;
    state.counters["present_ms"] = presentSeconds / n * 1e3;
    // ZENTAK_BENCH_FRAME=<file.png> keeps a picture of the workload for a look.
    if (const char* file = std::getenv("ZENTAK_BENCH_FRAME"); file && *file) {
        engine::Input::NewFrame();
        world.Tick(1.0f / 60.0f);
        engine::WritePngFile(std::string(file) + "-" + std::to_string(state.range(0)) + ".png",
                             renderer.ReadScreen());
        g_platform->Present();
    }
    const engine::FrameStats& stats = renderer.LastFrame();
    state.counters["meshes"] = stats.meshes;
    state.counters["glyphs"] = stats.glyphs;
    state.counters["particles"] = stats.particles;
    state.counters["ui_quads"] = stats.uiQuads;
    state.counters["draw_calls"] = stats.drawCalls;
    g_figures[static_cast<int>(state.range(0))] = {(tickSeconds + presentSeconds) / n * 1e3,
                                                   stats.drawCalls, MeasureMemory(stats)};
    state.SetLabel(engine::Application::QualityLevelNames()[static_cast<size_t>(state.range(0))]);
    g_platform->Uninstall();
}
BENCHMARK(BM_Frame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::string why;
    auto display = testsupport::VirtualDisplay::Acquire(why);
    if (!display) {
        std::printf("bench_render skipped: no display (%s)\n", why.c_str());
        return 0;
    }
    engine::Log::SetEnabled(false);
    g_platform = engine::CreateSdlPlatform(
        {.width = 1280, .height = 720, .resizable = false, .highDpi = false});
    if (!g_platform) {
        std::printf("bench_render skipped: no OpenGL 3.3 window on %s\n", display->Name().c_str());
        return 0;
    }
    const int defaultQuality = engine::Application::QualityLevel();
    const double ours = OurAllocationsMb();
    benchmark::ConsoleReporter reporter(benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto names = engine::Application::QualityLevelNames();
    for (const auto& [level, f] : g_figures) {
        const std::string name(names[static_cast<size_t>(level)]);
        std::printf("frame render %s %s ms\n", name.c_str(), engine::FormatFixed(f.ms, 2).c_str());
        std::printf("draw_calls render %s %d\n", name.c_str(), f.drawCalls);
    }
    // The default quality's figures under the plain names.
    if (const auto it = g_figures.find(defaultQuality); it != g_figures.end()) {
        std::printf("frame render %s ms\n", engine::FormatFixed(it->second.ms, 2).c_str());
        std::printf("draw_calls render %d\n", it->second.drawCalls);
        const MemoryFigures& m = it->second.memory;
        const auto line = [](const char* what, double mb) {
            std::printf("memory render %s %s MB\n", what, engine::FormatFixed(mb, 1).c_str());
        };
        line("rss", m.rss);
        line("ours", ours);
        line("heap", m.heap);
        line("textures_targets", m.gpu);
        line("driver", m.driver);
        line("mapped_files", m.files);
        line("heap_free", m.heapFree);
    }
    benchmark::Shutdown();
    g_platform.reset();
    return 0;
}
