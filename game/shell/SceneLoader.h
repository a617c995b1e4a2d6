#pragma once
#include <functional>
#include <memory>

#include "engine/core/Component.h"

namespace engine {
class AsyncOperation;
}

// Loads game scenes additively on top of the boot scene, one load at a time: a guarded
// request that arrives while a load runs is dropped (the call returns false and its
// callback never runs). Lives on the shell's scene object beside GameLogic.
class SceneLoader : public engine::Component {
public:
    using Callback = std::function<void()>;

    // Plain load of `index`; the callback runs once the scene is loaded, while the loader
    // is still busy. An index outside the build list is refused with a log line.
    bool LoadLevel(int index, Callback callback = {});
    bool LoadLastLevel(Callback callback);
    // Unguarded: starts the load at once, outside any routine, and calls nothing back.
    void LoadLastLevel();
    // Unload the current scene and load the next one; "Last Level" when there is none.
    bool LoadNextLevel(Callback callback = {});
    // Unload and load a fresh copy; the callback runs after the copy is active and the
    // loader is idle again.
    bool ReloadLevel(int index, Callback callback = {});
    bool ReloadCurrentLevel(Callback callback = {});

    int CurrentSceneIndex() const { return _currentSceneIndex; }
    int LastLevelSceneIndex() const { return _lastLevelSceneIndex; }
    void SetLastLevelSceneIndex(int index) { _lastLevelSceneIndex = index; }
    bool IsLoading() const { return static_cast<bool>(_loadingJob); }

private:
    bool InBuildList(int index) const;
    bool StartGuarded(engine::Routine routine);
    engine::Routine PlainLoad(int index, Callback callback);
    engine::Routine UnloadAndLoad(int unloadIndex, int loadIndex, Callback callback);

    int _currentSceneIndex = 1;
    int _lastLevelSceneIndex = 1;
    engine::RoutineHandle _loadingJob;
};
