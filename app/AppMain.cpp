#include "app/AppMain.h"

#include <csignal>
#include <iostream>
#include <random>

#include "app/CommandLine.h"
#include "app/Composition.h"
#include "engine/core/AppConfig.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/platform/headless/HeadlessLoop.h"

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

int RunHeadless(const CommandLine& cmd, engine::World& world) {
    // Before the boot: the shell keeps the log on in headless runs.
    engine::Application::SetHeadless(true);
    engine::HeadlessOptions options;
    options.frames = cmd.frames;
    options.seconds = cmd.seconds;
    options.dumpPath = cmd.dumpState;
    if (!cmd.script.empty()) {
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
    return engine::RunHeadless(world, options);
}

}  // namespace

int Main(const std::vector<std::string>& args, const Backends& backends) {
    const ParseResult parsed = ParseCommandLine(args);
    if (!parsed.command) {
        std::cerr << "zentak: " << parsed.error << "\n\n" << Usage();
        return 2;
    }
    const CommandLine& cmd = *parsed.command;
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
    engine::Application::SetDataFolder(folder);
    engine::Application::SetDeveloperBuild(cmd.developer);
    const engine::AppConfig config = engine::AppConfig::Load(folder);
    ConfigureServices(folder, config);

    if (cmd.mode == CommandLine::Mode::SaveTool) return RunSaveTool(cmd.toolArgs);

    // A given seed replays a run exactly; otherwise every launch plays differently.
    engine::Random::InitState(
        cmd.seed ? *cmd.seed : (uint64_t(std::random_device{}()) << 32) ^ std::random_device{}());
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
                status = RunHeadless(cmd, world);
            }
        } else {
            status = RunHeadless(cmd, world);
        }
    }
    engine::Prefs::Close();
    return status;
}

}  // namespace app
