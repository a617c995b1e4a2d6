#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/AppMain.h"
#include "app/CommandLine.h"

namespace engine {
class AppConfig;
class World;
}  // namespace engine

// Where the app plugs the engine modules and the games together.
namespace app {

// Settings that live outside the world: save storage, services.
void ConfigureServices(const std::filesystem::path& dataFolder, const engine::AppConfig& config);
int RunSaveTool(const std::vector<std::string>& args);
// Physics, tweens, interface, audio, the scene build list.
void InstallSystems(engine::World& world, const CommandLine& cmd, const Backends& backends = {});
// Boots the first scene (or the tool scene asked for); the bot (if any) is returned
// through `beforeFrame`. False with `error` set when the command names no such scene.
bool StartGame(engine::World& world, const CommandLine& cmd,
               std::function<void(engine::World&)>& beforeFrame, std::string& error);
// Runs the window until quit; empty when no window can be opened.
std::optional<int> RunWindow(engine::World& world, const CommandLine& cmd,
                             const Backends& backends);

}  // namespace app
