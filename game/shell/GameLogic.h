#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

class SceneLoader;
class ServicesInitializer;
namespace engine {
class SceneObject;
}

// The shell's views, set on the scene object by the boot scene's builder.
struct ShellViews {
    engine::SceneObject* mainCanvas = nullptr;      // main menu with the game buttons
    engine::SceneObject* canvasLoading = nullptr;   // loading screen
    engine::SceneObject* settingsButton = nullptr;  // shown only while a game is up
};

// The shell controller of the boot scene (build index 0, never unloaded). Boots behind
// the loading screen, waits for remote configuration, starts analytics and advertising,
// shows the main menu, loads the chosen game additively and relays leave and restart to
// it. Needs a SceneLoader on the same scene object (added first).
class GameLogic : public engine::Component {
public:
    enum class State { Booting, MainMenu, LoadingGame, InGame, Reloading };

    static GameLogic* Instance() { return _instance.Get(); }

    // Raised while the game scene is still loaded, before its unload starts.
    static inline engine::Event<> MainMenuExitEvent;
    static inline engine::Event<> ClickRestartGameEvent;

    // How long the boot waits for remote configuration before it goes on with the values
    // in force (s of wall-clock time: the service answers on its own clock).
    static constexpr float kDefaultRemoteConfigWaitLimit = 10;

    void SetViews(const ShellViews& views);
    void SetRemoteConfigWaitLimit(float seconds) { _remoteConfigWaitLimit = seconds; }

    // From a game button of the main menu. Only from the menu, and only when the loader
    // takes the request; false otherwise (logged).
    bool LoadGame(int index);
    // From the leave-to-menu button; nothing unless a game is up.
    void OnMainMenuExit();
    // From the restart button: only tells the loaded game.
    void OnClickRestartGame();
    // Replaces the loaded game's scene by a fresh copy (the merge game's restart).
    void ReloadScene();

    int CurrentGameIndex() const { return _currentGameIndex; }
    State CurrentState() const { return _state; }
    const ServicesInitializer* Services() const { return _servicesInitializer.get(); }

    GameLogic();
    ~GameLogic() override;

protected:
    void OnCreated() override;
    void OnFirstRun() override;

private:
    engine::Routine Initializing();
    void ShowGame(int index);
    static void Show(const engine::Ref<engine::SceneObject>& view, bool visible);

    static inline engine::Ref<GameLogic> _instance;

    engine::Ref<engine::SceneObject> _mainCanvas;
    engine::Ref<engine::SceneObject> _canvasLoading;
    engine::Ref<engine::SceneObject> _settingsButton;
    engine::Ref<SceneLoader> _sceneLoader;
    std::unique_ptr<ServicesInitializer> _servicesInitializer;
    int _currentGameIndex = 0;
    State _state = State::Booting;
    float _remoteConfigWaitLimit = kDefaultRemoteConfigWaitLimit;
};
