// Boot to the main menu, headless, with no remote-configuration source: the boot scene is
// built, the services settle, the analytics session opens and the menu shows. Goal: 50 ms.
// Records go to $ZENTAK_BENCH_DIR or a temp folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/audio/AudioDeviceFactory.h"
#include "engine/audio/scene/AudioWorld.h"
#include "engine/core/AppConfig.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/World.h"
#include "engine/services/RemoteConfigService.h"
#include "engine/services/ServicesSetup.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/foundation/save/SaveIds.h"
#include "game/foundation/save/SaveStorage.h"
#include "game/scenes/boot/BootScene.h"
#include "game/shell/GameLogic.h"
#include "game/shell/sounds/GameSounds.h"

namespace fs = std::filesystem;

namespace {
constexpr float kFrame = 1.0f / 60.0f;  // s

struct Folder {
    Folder() {
        const char* env = std::getenv("ZENTAK_BENCH_DIR");
        path = fs::path(env ? env : fs::temp_directory_path().string()) /
               ("zentak_bench_boot_" + std::to_string(::getpid()));
        fs::create_directories(path);
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

// A returning player's data folder: the analytics record is there, nothing remote.
void PrepareServices(const fs::path& folder) {
    SaveStorage::Configure({.folder = folder});
    engine::ConfigureServices(engine::ServicesSettings::FromConfig(engine::AppConfig{}, folder));
    AnalyticsData returning;
    returning.SessionCount = 12;
    returning.TotalPlaytime = 345;
    returning.RegistrationDay = DateTimeUtc::Now();
    SaveStorage::Save(SaveIds::AnalyticsData, returning, SaveIds::AnalyticsDataEncrypt);
}

// Frames from the boot scene's load until the main menu is up.
int BootOnce(engine::World& world) {
    world.LoadScene(0);
    int frames = 0;
    while (GameLogic::Instance()->CurrentState() != GameLogic::State::MainMenu && frames < 600) {
        world.Tick(kFrame);
        ++frames;
    }
    return frames;
}

std::vector<engine::SceneDefinition> BuildList() {
    return {{"Boot", scenes::BuildBootScene}, {"Zentak", {}}};
}

void BM_BootToMainMenu(benchmark::State& state) {
    Folder folder;
    PrepareServices(folder.path);
    engine::Log::SetEnabled(false);
    int frames = 0;
    for (auto _ : state) {
        auto world = std::make_unique<engine::World>();
        world->SetBuildList(BuildList());
        frames = BootOnce(*world);
        state.PauseTiming();
        world.reset();
        engine::MainThreadQueue::Drain();
        state.ResumeTiming();
    }
    state.counters["frames"] = frames;
    engine::RemoteConfigService::ResetDefault();
}
BENCHMARK(BM_BootToMainMenu)->Unit(benchmark::kMillisecond);

// The same with the sound system the app installs first (its sound bank is made in code).
void BM_BootToMainMenuWithSound(benchmark::State& state) {
    Folder folder;
    PrepareServices(folder.path);
    engine::Log::SetEnabled(false);
    for (auto _ : state) {
        auto world = std::make_unique<engine::World>();
        world->AddSystem<engine::AudioWorld>(engine::CreateAudioDevice(false),
                                             sounds::BuildGameSoundBank());
        world->SetBuildList(BuildList());
        BootOnce(*world);
        state.PauseTiming();
        world.reset();
        engine::MainThreadQueue::Drain();
        state.ResumeTiming();
    }
    engine::RemoteConfigService::ResetDefault();
}
BENCHMARK(BM_BootToMainMenuWithSound)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
