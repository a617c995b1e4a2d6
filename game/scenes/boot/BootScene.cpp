#include "game/scenes/boot/BootScene.h"

#include "engine/core/World.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/shell/BackHandler.h"
#include "game/shell/GameLogic.h"
#include "game/shell/LoadingScreen.h"
#include "game/shell/MainMenu.h"
#include "game/shell/MusicPlayer.h"
#include "game/shell/SceneLoader.h"
#include "game/shell/SettingsPanel.h"
#include "game/shell/ShellWidgets.h"

namespace scenes {

void BuildBootScene(engine::Scene&) {
    engine::World& world = *engine::World::Current();

    // Created before the shell, so the boot can reach it through its singleton.
    world.CreateObject("AnalyticsManager").AddComponent<AnalyticsManager>();

    engine::SceneObject& shell = world.CreateObject("GameLogic");
    shell.AddComponent<SceneLoader>();
    auto* logic = shell.AddComponent<GameLogic>();
    shell.AddComponent<MusicPlayer>();
    shell.AddComponent<BackRouter>();

    engine::SceneObject& loading = BuildLoadingScreen(world);
    MainMenu& menu = BuildMainMenu(world, DefaultMenuGames());
    const SettingsViews settings = BuildSettings(world);
    CreateShellFocusRing(world);
    logic->SetViews({.mainCanvas = &menu.Owner(),
                     .canvasLoading = &loading,
                     .settingsButton = settings.settingsButton});
}

}  // namespace scenes
