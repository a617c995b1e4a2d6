/*
 * Joins the engine's systems, the services and the games into a runnable world. Main calls
 * ConfigureServices first, then InstallSystems on a fresh world, and then either RunWindow or its
 * own headless run. Both runs go through StartGame, which loads the first scene and hands back a
 * per-frame hook that opens the game and drives the bot. An empty result from RunWindow tells Main
 * to run the same world headless instead.
 */
#include "app/Composition.h"

#include <iostream>

#include "app/DeveloperTools.h"
#include "app/Recording.h"
#include "app/SaveCommand.h"
#include "app/WindowSettings.h"
#include "engine/audio/AudioDeviceFactory.h"
#include "engine/audio/scene/AudioWorld.h"
#include "engine/core/AppConfig.h"
#include "engine/core/Application.h"
#include "engine/core/World.h"
#include "engine/physics/scene/PhysicsSystem.h"
#include "engine/platform/Platform.h"
#include "engine/services/LocalAdNetwork.h"
#include "engine/services/LocalGameServices.h"
#include "engine/services/ServicesSetup.h"
#include "engine/tween/scene/TweenSystem.h"
#include "engine/ui/EventSystem.h"
#include "game/foundation/save/SaveSettings.h"
#include "game/foundation/save/SaveStorage.h"
#include "game/scenes/BuildList.h"
#include "game/scenes/bricks/BricksBot.h"
#include "game/scenes/merge/MergeBot.h"
#include "game/shell/GameLogic.h"
#include "game/shell/sounds/GameSounds.h"

namespace app {

// Main calls this ahead of the save tool and report branches too, so those work with the same
// folder and settings as the game.
void ConfigureServices(const std::filesystem::path& dataFolder, const engine::AppConfig& config) {
    SaveStorage::Configure(SaveSettings::FromConfig(config, dataFolder));
    engine::ConfigureServices(engine::ServicesSettings::FromConfig(config, dataFolder));
    engine::LocalGameServices::Instance().Open(dataFolder);
    engine::LocalAdNetwork::Instance().Configure(engine::AdNetworkSettings::FromConfig(config));
}

int RunSaveTool(const std::vector<std::string>& args) {
    return RunSaveCommand(args, std::cout, std::cerr);
}

void InstallSystems(engine::World& world, const CommandLine& cmd, const Backends& backends) {
    // Order is frame order within each phase: physics steps before tweens run.
    world.AddSystem<engine::PhysicsSystem>();
    world.AddSystem<engine::TweenSystem>();
    engine::EventSystem::Install(world);
    const bool wantSound = cmd.mode == CommandLine::Mode::Window;
    world.AddSystem<engine::AudioWorld>(
        engine::CreateAudioDevice(wantSound, {.openReal = backends.audio}),
        sounds::BuildGameSoundBank());
    world.SetBuildList(scenes::MakeBuildList());
    // Without a window, or with the bot playing, nobody answers the ad network's consent
    // question or closes an ad; the bot must not answer for a player either.
    engine::LocalAdNetwork::Instance().SetUnattended(cmd.mode != CommandLine::Mode::Window ||
                                                     cmd.autoplay);
}

namespace {

// Opens the game from the menu as soon as the boot shows it, then lets the bot play.
std::function<void(engine::World&)> OpenGame(int buildIndex,
                                             std::function<void(engine::World&)> bot) {
    // Set once LoadGame accepts, so a refused request is tried again on the next frame, while a
    // later return to the menu does not reopen the game.
    bool asked = false;
    // The hook outlives this call, so it holds copies of the index and the bot; mutable lets it
    // change its own copy of the flag.
    return [=](engine::World& world) mutable {
        GameLogic* logic = GameLogic::Instance();
        // The hook may run on frames where there is no GameLogic yet; it then waits for the next
        // one.
        if (!logic) return;
        if (!asked && logic->CurrentState() == GameLogic::State::MainMenu)
            asked = logic->LoadGame(buildIndex);
        // The bot rests outside InGame. Without --autoplay it is empty, and the hook just opens
        // the game.
        if (bot && logic->CurrentState() == GameLogic::State::InGame) bot(world);
    };
}

}  // namespace

bool StartGame(engine::World& world, const CommandLine& cmd,
               std::function<void(engine::World&)>& beforeFrame, std::string& error) {
    const auto list = scenes::MakeBuildList();
    if (!cmd.scene.empty()) {
        const int index = scenes::FindScene(list, cmd.scene);
        // Index 0 is the boot scene loaded below, so it is refused as a tool scene along with
        // negative results.
        if (index <= 0) {
            error = "no tool scene called '" + cmd.scene + "'";
            return false;
        }
        // A tool scene replaces the boot, and --game is not looked at: beforeFrame stays as it
        // was.
        world.LoadScene(index);
        return true;
    }
    // The boot scene comes first even when a game is named; OpenGame asks for the game once the
    // menu is up.
    world.LoadScene(0);
    if (cmd.game.empty()) return true;
    const bool merge = cmd.game == "merge";
    const int index = scenes::FindScene(list, merge ? "Zentak" : "BricksBreaker");
    if (index <= 0) {
        error = "this build has no " + cmd.game + " game";
        return false;
    }
    // Main has filled in a seed by now; 1 serves callers that leave it empty.
    const uint64_t seed = cmd.seed.value_or(1);
    std::function<void(engine::World&)> bot;
    if (cmd.autoplay)
        bot = merge ? scenes::MakeMergeBot(seed) : scenes::bricks::MakeBricksBot(seed);
    // Overwrites whatever hook was there, so code that wraps beforeFrame must run after StartGame.
    beforeFrame = OpenGame(index, std::move(bot));
    return true;
}

std::optional<int> RunWindow(engine::World& world, const CommandLine& cmd,
                             const Backends& backends) {
    auto platform = backends.window ? backends.window(MakeWindowDef()) : nullptr;
    // Covers both a program linked without a window backend and a display that does not open.
    if (!platform) return std::nullopt;
    // Kept in a local so that it lasts through the loop; declared after the platform, it is
    // destroyed before it.
    const engine::Subscription fullscreen = RememberFullscreen(*platform);
    engine::Renderer& renderer = platform->Install(world);
    engine::WindowLoopOptions options;
    std::string error;
    if (!StartGame(world, cmd, options.beforeFrame, error)) {
        // Install has already run, so this early exit has to undo it.
        platform->Uninstall();
        std::cerr << "zentak: " << error << "\n\n" << Usage();
        return 2;
    }
    // Comes after StartGame, whose hook it wraps rather than loses.
    if (cmd.developer) InstallDeveloperTools(world, renderer, options);
    SessionRecording recording(cmd);
    recording.Attach(options.beforeFrame, options.afterFrame);
    const int status = engine::RunWindowLoop(world, *platform, options);
    return recording.Finish(world, status);
}

}  // namespace app
