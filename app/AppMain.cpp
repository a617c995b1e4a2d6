#include "app/AppMain.h"

#include <atomic>
#include <csignal>
#include <iostream>
#include <random>

#include "app/CommandLine.h"
#include "app/Composition.h"
#include "app/Recording.h"
#include "app/ServicesCommand.h"
#include "engine/core/AppConfig.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/platform/headless/HeadlessLoop.h"
#include "engine/services/LocalAnalyticsService.h"
#include "engine/services/RemoteConfigService.h"
#include "game/report/ReportCommand.h"

namespace app {
namespace {

// A terminal's Ctrl+C, a session logout or a service stop: leave like a closed window,
// so the game gets its pause and quit calls and saves.
void InstallQuitSignals() {
    struct sigaction action {};
    action.sa_handler = [](int) { engine::World::RequestQuitFromSignal(); };
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

// SIGUSR1 sends a headless run to the background, SIGUSR2 brings it back (soak runs).
std::atomic<bool> g_backgrounded{false};

void InstallBackgroundSignals() {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = [](int) { g_backgrounded.store(true); };
    sigaction(SIGUSR1, &action, nullptr);
    action.sa_handler = [](int) { g_backgrounded.store(false); };
    sigaction(SIGUSR2, &action, nullptr);
}

// Analytics lines of a headless run carry its simulated time from a fixed start
// (2026-01-01T00:00:00Z), so a seeded run logs the same every time.
class SimulatedAnalyticsClock {
public:
    explicit SimulatedAnalyticsClock(const engine::World& world) {
        engine::LocalAnalyticsService::Instance().SetClock([&world] {
            using namespace std::chrono;
            return system_clock::time_point(seconds(1767225600)) +
                   duration_cast<system_clock::duration>(
                       duration<double>(world.GetTime().unscaledTime));
        });
    }
    ~SimulatedAnalyticsClock() { engine::LocalAnalyticsService::Instance().SetClock({}); }
    SimulatedAnalyticsClock(const SimulatedAnalyticsClock&) = delete;
    SimulatedAnalyticsClock& operator=(const SimulatedAnalyticsClock&) = delete;
};

// Remote-configuration answers of a headless run land at moments of its simulated clock,
// so a seeded run takes them on the same frame every time.
class SimulatedServicesClock {
public:
    explicit SimulatedServicesClock(const engine::World& world) {
        engine::RemoteConfigService::Default().SetSimulatedClock(
            [&world] { return world.GetTime().unscaledTime; });
    }
    ~SimulatedServicesClock() { engine::RemoteConfigService::Default().SetSimulatedClock({}); }
    SimulatedServicesClock(const SimulatedServicesClock&) = delete;
    SimulatedServicesClock& operator=(const SimulatedServicesClock&) = delete;
};

int RunHeadless(const CommandLine& cmd, engine::World& world,
                std::optional<engine::InputScript> script) {
    // Before the boot: the shell keeps the log on in headless runs.
    engine::Application::SetHeadless(true);
    const SimulatedAnalyticsClock clock(world);
    const SimulatedServicesClock servicesClock(world);
    engine::HeadlessOptions options;
    options.frames = cmd.frames;
    options.seconds = cmd.seconds;
    options.dumpPath = cmd.dumpState;
    options.script = std::move(script);
    g_backgrounded.store(false);
    InstallBackgroundSignals();
    options.backgrounded = [] { return g_backgrounded.load(); };
    if (!options.script && !cmd.script.empty()) {
        std::string error;
        options.script = engine::InputScript::Load(cmd.script, error);
        if (!options.script) {
            std::cerr << "zentak: " << error << "\n\n" << Usage();
            return 2;
        }
    }
    std::string error;
    if (!StartGame(world, cmd, options.beforeFrame, error)) {
        std::cerr << "zentak: " << error << "\n\n" << Usage();
        return 2;
    }
    SessionRecording recording(cmd);
    recording.Attach(options.beforeFrame, options.afterFrame);
    const int status = engine::RunHeadless(world, options);
    return recording.Finish(world, status);
}

}  // namespace

int Main(const std::vector<std::string>& args, const Backends& backends) {
    const ParseResult parsed = ParseCommandLine(args);
    if (!parsed.command) {
        std::cerr << "zentak: " << parsed.error << "\n\n" << Usage();
        return 2;
    }
    CommandLine cmd = *parsed.command;
    if (cmd.mode == CommandLine::Mode::Help) {
        std::cout << Usage();
        return 0;
    }

    const auto folder = ResolveDataFolder(cmd.dataDir);
    std::string error;
    if (!PrepareDataFolder(folder, error)) {
        std::cerr << "zentak: " << error << "\n";
        return 1;
    }
    // Reads the game services' file as it is, before the services open (and make) it.
    if (cmd.mode == CommandLine::Mode::Services)
        return RunServicesCommand(cmd.toolArgs, folder, std::cout, std::cerr);
    engine::Application::SetDataFolder(folder);
    engine::Application::SetDeveloperBuild(cmd.developer);
    const engine::AppConfig config = engine::AppConfig::Load(folder);
    ConfigureServices(folder, config);

    if (cmd.mode == CommandLine::Mode::SaveTool) return RunSaveTool(cmd.toolArgs);
    if (cmd.mode == CommandLine::Mode::Report)
        return report::RunReportCommand(cmd.toolArgs, folder, std::cout, std::cerr);

    // A replay starts as its recording did: same seed, same game, same length.
    std::optional<engine::InputScript> replay;
    if (!cmd.replay.empty()) {
        replay = engine::InputScript::Load(cmd.replay, error);
        if (!replay) {
            std::cerr << "zentak: " << error << "\n\n" << Usage();
            return 2;
        }
        const engine::ScriptRun& run = replay->Run();
        cmd.seed = run.seed;
        cmd.game = run.game;
        cmd.scene = run.scene;
        if (cmd.frames < 0 && cmd.seconds < 0 && run.seconds) cmd.seconds = *run.seconds;
    }
    // A given seed replays a run exactly; otherwise every launch plays differently (and a
    // recording keeps the seed it drew).
    if (!cmd.seed) cmd.seed = (uint64_t(std::random_device{}()) << 32) ^ std::random_device{}();
    engine::Random::InitState(*cmd.seed);
    engine::Prefs::Open(folder);
    InstallQuitSignals();
    int status = 0;
    {
        engine::World world;
        InstallSystems(world, cmd, backends);
        if (cmd.mode == CommandLine::Mode::Window) {
            if (auto window = RunWindow(world, cmd, backends)) {
                status = *window;
            } else {
                std::cerr << "zentak: no display could be opened; running headless\n";
                status = RunHeadless(cmd, world, std::nullopt);
            }
        } else {
            status = RunHeadless(cmd, world, std::move(replay));
        }
    }
    engine::Prefs::Close();
    return status;
}

}  // namespace app
