/*
 * Assembles the shell in the current world, in an order the parts depend on: the language, then
 * the analytics and ads objects, then the shell object with its components, then the views. Some
 * builders return what they made, and the last step passes the main canvas, the loading screen and
 * the settings button on to GameLogic, which was created before they existed.
 */
#include "game/scenes/boot/BootScene.h"

#include "engine/core/AppConfig.h"
#include "engine/core/Application.h"
#include "engine/core/Prefs.h"
#include "engine/core/World.h"
#include "engine/services/LocalAdNetwork.h"
#include "engine/services/Localization.h"
#include "game/ads/AdScreens.h"
#include "game/ads/AdsMain.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/gameservices/GameServicesSetup.h"
#include "game/shell/BackHandler.h"
#include "game/shell/FPS.h"
#include "game/shell/GameLogic.h"
#include "game/shell/LoadingScreen.h"
#include "game/shell/MainMenu.h"
#include "game/shell/MoreGamesLink.h"
#include "game/shell/MusicPlayer.h"
#include "game/shell/RateUsPopUps.h"
#include "game/shell/SceneLoader.h"
#include "game/shell/Settings.h"
#include "game/shell/SettingsPanel.h"
#include "game/shell/ShellWidgets.h"

namespace scenes {

// A current world must exist before this runs: it is dereferenced at once and receives the objects
// built here.
void BuildBootScene(engine::Scene&) {
    engine::World& world = *engine::World::Current();
    // Before any text is built: the player's language, else the system's.
    engine::Localization::Current().ApplyStartLanguage(
        engine::Prefs::GetString(Settings::kLanguageKey));

    // Created before the shell, so the boot can reach it through its singleton.
    world.CreateObject("AnalyticsManager").AddComponent<AnalyticsManager>();
    world.CreateObject("AdsMain").AddComponent<AdsMain>();

    engine::SceneObject& shell = world.CreateObject("GameLogic");
    shell.AddComponent<SceneLoader>();
    // Kept in a local because the views it works with are built further down.
    auto* logic = shell.AddComponent<GameLogic>();
    shell.AddComponent<MusicPlayer>();
    shell.AddComponent<BackRouter>();

    // Before the menu, whose game-services buttons show only while somebody listens.
    BuildGameServices(world);

    engine::SceneObject& loading = BuildLoadingScreen(world);
    MainMenu& menu = BuildMainMenu(world, DefaultMenuGames());
    const SettingsViews settings = BuildSettings(world);
    BuildRateUs(world);
    AttachMoreGamesLinks(world, engine::AppConfig::Load(engine::Application::DataFolder()));
    BuildFpsReadout(world);
    BuildAdScreens(world, engine::LocalAdNetwork::Instance());
    CreateShellFocusRing(world);
    // Comes after the builders because it takes addresses of their results; the menu contributes
    // the object it sits on, not the component.
    logic->SetViews({.mainCanvas = &menu.Owner(),
                     .canvasLoading = &loading,
                     .settingsButton = settings.settingsButton});
}

}  // namespace scenes
