#include "app/Composition.h"

#include <iostream>

#include "engine/core/AppConfig.h"
#include "engine/core/World.h"
#include "game/scenes/BuildList.h"

namespace app {

void ConfigureServices(const std::filesystem::path&, const engine::AppConfig&) {}

int RunSaveTool(const std::vector<std::string>&) {
    std::cerr << "zentak: the save tool is not part of this build yet\n";
    return 1;
}

void InstallSystems(engine::World& world, const CommandLine&) {
    world.SetBuildList(scenes::MakeBuildList());
}

void StartGame(engine::World& world, const CommandLine&, std::function<void(engine::World&)>&) {
    world.LoadScene(0);
}

std::optional<int> RunWindow(engine::World&, const CommandLine&) { return std::nullopt; }

}  // namespace app
