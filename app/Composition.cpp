#include "app/Composition.h"

#include <iostream>

#include "engine/audio/AudioDeviceFactory.h"
#include "engine/audio/scene/AudioWorld.h"
#include "engine/core/AppConfig.h"
#include "engine/core/Application.h"
#include "engine/core/World.h"
#include "engine/physics/scene/PhysicsSystem.h"
#include "engine/platform/Platform.h"
#include "engine/services/ServicesSetup.h"
#include "engine/tween/scene/TweenSystem.h"
#include "engine/ui/EventSystem.h"
#include "game/foundation/save/SaveSettings.h"
#include "game/foundation/save/SaveStorage.h"
#include "game/foundation/save/SaveTool.h"
#include "game/scenes/BuildList.h"

namespace app {

void ConfigureServices(const std::filesystem::path& dataFolder, const engine::AppConfig& config) {
    SaveStorage::Configure(SaveSettings::FromConfig(config, dataFolder));
    engine::ConfigureServices(engine::ServicesSettings::FromConfig(config, dataFolder));
}

int RunSaveTool(const std::vector<std::string>& args) { return ::RunSaveTool(args, std::cout, std::cerr); }

void InstallSystems(engine::World& world, const CommandLine& cmd) {
    // Order is frame order within each phase: physics steps before tweens run.
    world.AddSystem<engine::PhysicsSystem>();
    world.AddSystem<engine::TweenSystem>();
    engine::EventSystem::Install(world);
    const bool wantSound = cmd.mode == CommandLine::Mode::Window;
    world.AddSystem<engine::AudioWorld>(engine::CreateAudioDevice(wantSound));
    world.SetBuildList(scenes::MakeBuildList());
}

bool StartGame(engine::World& world, const CommandLine& cmd, std::function<void(engine::World&)>&,
               std::string& error) {
    int index = 0;
    if (!cmd.scene.empty()) {
        index = scenes::FindScene(scenes::MakeBuildList(), cmd.scene);
        if (index <= 0) {
            error = "no tool scene called '" + cmd.scene + "'";
            return false;
        }
    }
    world.LoadScene(index);
    return true;
}

std::optional<int> RunWindow(engine::World& world, const CommandLine& cmd) {
    auto platform = engine::CreateSdlPlatform({});
    if (!platform) return std::nullopt;
    platform->Install(world);
    engine::WindowLoopOptions options;
    std::string error;
    if (!StartGame(world, cmd, options.beforeFrame, error)) {
        platform->Uninstall();
        std::cerr << "zentak: " << error << "\n\n" << Usage();
        return 2;
    }
    return engine::RunWindowLoop(world, *platform, options);
}

}  // namespace app
