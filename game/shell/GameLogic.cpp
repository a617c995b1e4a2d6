#include "game/shell/GameLogic.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/services/Vibration.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/analytics/ServicesInitializer.h"
#include "game/shell/AdsAgent.h"
#include "game/shell/SceneLoader.h"

using engine::Log;

GameLogic::GameLogic() = default;
GameLogic::~GameLogic() = default;

void GameLogic::OnCreated() {
    _instance = this;
    // The shipped game drops its log; headless runs and developer builds keep it, and
    // errors reach stderr either way.
    Log::SetEnabled(engine::Application::IsHeadless() || engine::Application::IsDeveloperBuild());
    _sceneLoader = GetComponent<SceneLoader>();
    if (!_sceneLoader)
        Log::Error("GameLogic: no SceneLoader on '" + Owner().Name() + "'; games cannot load");
    engine::Vibration::Init();
}

void GameLogic::SetViews(const ShellViews& views) {
    _mainCanvas = views.mainCanvas;
    _canvasLoading = views.canvasLoading;
    _settingsButton = views.settingsButton;
}

void GameLogic::Show(const engine::Ref<engine::SceneObject>& view, bool visible) {
    if (engine::SceneObject* object = view.Get()) object->SetActive(visible);
}

void GameLogic::OnFirstRun() {
    Show(_canvasLoading, true);
    Show(_mainCanvas, false);
    Show(_settingsButton, false);
    _servicesInitializer = std::make_unique<ServicesInitializer>();
    StartRoutine(Initializing());
}

engine::Routine GameLogic::Initializing() {
    co_await engine::NextFrame{};
    // Counted in the frames' real time: the wall clock in a window, the simulated clock in a
    // headless run, so a seeded headless run gives up at the same frame every time.
    const double giveUpAt = engine::Time::RealtimeSinceStartup() + _remoteConfigWaitLimit;
    ServicesInitializer* services = _servicesInitializer.get();
    // Named rather than a temporary of the await: this compiler mishandles those.
    engine::WaitUntil settled{[services, giveUpAt] {
        return services->IsRemoteConfigActivated() ||
               engine::Time::RealtimeSinceStartup() >= giveUpAt;
    }};
    co_await std::move(settled);
    if (!services->IsRemoteConfigActivated()) {
        // An unanswered service must not keep the player on the loading screen.
        Log::Warning("GameLogic: remote configuration did not settle within " +
                     engine::FormatFixed(_remoteConfigWaitLimit, 1) +
                     " s; going on with the values in force");
        services->GiveUp();
    }
    if (AnalyticsManager* analytics = AnalyticsManager::Instance()) analytics->Init();
    co_await engine::NextFrame{};
    if (IAdsAgent* ads = AdsAgent::Get()) ads->Init();
    Show(_mainCanvas, true);
    Show(_canvasLoading, false);
    _state = State::MainMenu;
}

bool GameLogic::LoadGame(int index) {
    if (_state != State::MainMenu || _currentGameIndex != 0) {
        Log::Warning("GameLogic: not in the main menu; request for scene " +
                     engine::FormatInt(index) + " ignored");
        return false;
    }
    if (index <= 0) {
        Log::Error("GameLogic: scene " + engine::FormatInt(index) + " is not a game scene");
        return false;
    }
    // A request the loader drops must not change which scene the shell thinks is up.
    if (!_sceneLoader || !_sceneLoader->LoadLevel(index, [this, index] { ShowGame(index); }))
        return false;
    Show(_mainCanvas, false);
    _currentGameIndex = index;
    _state = State::LoadingGame;
    return true;
}

void GameLogic::ShowGame(int index) {
    GetWorld().SetActiveScene(GetWorld().GetSceneByBuildIndex(index));
    Show(_settingsButton, true);
    _state = State::InGame;
}

void GameLogic::OnMainMenuExit() {
    if (_currentGameIndex == 0) return;
    // While a scene streams in, leaving would unload a scene that is not there yet.
    if (_state != State::InGame) return;
    MainMenuExitEvent.Raise();
    if (!GetWorld().UnloadSceneAsync(_currentGameIndex))
        Log::Warning("GameLogic: scene " + engine::FormatInt(_currentGameIndex) +
                     " was not loaded");
    _currentGameIndex = 0;
    Show(_settingsButton, false);
    Show(_mainCanvas, true);
    _state = State::MainMenu;
}

void GameLogic::OnClickRestartGame() {
    ClickRestartGameEvent.Raise();
}

void GameLogic::ReloadScene() {
    if (_currentGameIndex == 0 || _state != State::InGame) {
        Log::Warning("GameLogic: no game is up; reload ignored");
        return;
    }
    Show(_settingsButton, false);
    const int index = _currentGameIndex;
    if (_sceneLoader && _sceneLoader->ReloadLevel(index, [this, index] { ShowGame(index); }))
        _state = State::Reloading;
}
