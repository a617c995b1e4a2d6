/*
 * Runs scene loads and unloads as coroutines that share one job handle, which serves as the busy
 * flag. The guarded requests hand a routine to StartGuarded, which refuses it while the handle is
 * set; the routine queues the scene operations, waits for them and clears the handle on each way
 * out. The current scene index is updated when a request is made, not when its scene has finished
 * loading.
 */
#include "game/shell/SceneLoader.h"

#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/World.h"

using engine::Log;

bool SceneLoader::InBuildList(int index) const {
    if (GetWorld().BuildListEntry(index)) return true;
    Log::Error("SceneLoader: scene index " + engine::FormatInt(index) +
               " is not in the build list (" +
               engine::FormatInt(GetWorld().SceneCountInBuildList()) + " scenes); request refused");
    return false;
}

// A refused routine is destroyed here together with the callback it carries, without being handed
// to StartRoutine.
bool SceneLoader::StartGuarded(engine::Routine routine) {
    if (_loadingJob) return false;
    StartRoutine(std::move(routine), &_loadingJob);
    return true;
}

bool SceneLoader::LoadLevel(int index, Callback callback) {
    if (!InBuildList(index)) return false;
    _currentSceneIndex = index;
    return StartGuarded(PlainLoad(index, std::move(callback)));
}

bool SceneLoader::LoadLastLevel(Callback callback) {
    if (!InBuildList(_lastLevelSceneIndex)) return false;
    _currentSceneIndex = _lastLevelSceneIndex;
    return StartGuarded(PlainLoad(_lastLevelSceneIndex, std::move(callback)));
}

void SceneLoader::LoadLastLevel() {
    _currentSceneIndex = _lastLevelSceneIndex;
    GetWorld().LoadSceneAsync(_lastLevelSceneIndex);
}

// With 4 scenes in the build list the last index is 3: from 2 this moves on to 3, and from 3 it
// logs and returns false.
bool SceneLoader::LoadNextLevel(Callback callback) {
    if (_currentSceneIndex >= GetWorld().SceneCountInBuildList() - 1) {
        Log::Info("Last Level");
        return false;
    }
    // Checked here as well as in StartGuarded because the index moves forward first; a dropped
    // request must not leave it one ahead.
    if (_loadingJob) return false;
    const int from = _currentSceneIndex;
    _currentSceneIndex = from + 1;
    return StartGuarded(UnloadAndLoad(from, from + 1, std::move(callback)));
}

bool SceneLoader::ReloadLevel(int index, Callback callback) {
    if (!InBuildList(index)) return false;
    _currentSceneIndex = index;
    return StartGuarded(UnloadAndLoad(index, index, std::move(callback)));
}

bool SceneLoader::ReloadCurrentLevel(Callback callback) {
    if (!InBuildList(_currentSceneIndex)) return false;
    return StartGuarded(UnloadAndLoad(_currentSceneIndex, _currentSceneIndex, std::move(callback)));
}

namespace {
// Named, not a temporary in the await expression: this compiler mishandles temporaries
// whose destructors matter there.
engine::WaitUntil Done(const std::shared_ptr<engine::AsyncOperation>& op) {
    // The lambda holds its own shared pointer, so the operation lives as long as the wait that
    // polls it.
    return {[op] { return op->IsDone(); }};
}
}  // namespace

engine::Routine SceneLoader::PlainLoad(int index, Callback callback) {
    co_await engine::NextFrame{};
    const std::shared_ptr<engine::AsyncOperation> load = GetWorld().LoadSceneAsync(index);
    if (!load) {
        // Without an operation the wait would never end and every later load would be dropped.
        Log::Error("SceneLoader: scene " + engine::FormatInt(index) + " could not be loaded");
        _loadingJob.Clear();
        co_return;
    }
    engine::WaitUntil loaded = Done(load);
    co_await std::move(loaded);
    // The handle is still set here, so a guarded load requested from inside this callback is
    // dropped.
    if (callback) callback();
    _loadingJob.Clear();
}

engine::Routine SceneLoader::UnloadAndLoad(int unloadIndex, int loadIndex, Callback callback) {
    // The unload is queued first: scene operations run in order, so the held-back load
    // cannot block it.
    const std::shared_ptr<engine::AsyncOperation> unload = GetWorld().UnloadSceneAsync(unloadIndex);
    const std::shared_ptr<engine::AsyncOperation> load = GetWorld().LoadSceneAsync(loadIndex);
    if (!load) {
        Log::Error("SceneLoader: scene " + engine::FormatInt(loadIndex) + " could not be loaded");
        _loadingJob.Clear();
        co_return;
    }
    // The new scene is held back until the old one is gone, so that on a reload, where both
    // indices are the same, the two copies are not active together.
    load->SetAllowSceneActivation(false);
    // A scene that was not loaded has nothing to unload: that counts as done.
    if (unload) {
        engine::WaitUntil unloaded = Done(unload);
        co_await std::move(unloaded);
    }
    load->SetAllowSceneActivation(true);
    engine::WaitUntil loaded = Done(load);
    co_await std::move(loaded);
    // Cleared before the callback, unlike in PlainLoad, so the callback may start the next load
    // itself.
    _loadingJob.Clear();
    if (callback) callback();
}
