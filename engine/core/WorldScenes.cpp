/*
 * Creates, fills, looks up and unloads the scenes of a World. Async requests only join a queue;
 * ProcessSceneOperations steps the entry at its front, and StepOperation reaches LoadScene or
 * UnloadNow when the time comes. While a build callback runs, _building points at its scene, so
 * objects created without a parent land there. Lookups see a scene only while its _loaded flag is
 * set.
 */
#include <algorithm>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/World.h"

namespace engine {

Scene& World::NewScene(std::string name, int buildIndex) {
    _scenes.push_back(
        std::unique_ptr<Scene>(new Scene(std::move(name), buildIndex, _nextSceneHandle++)));
    return *_scenes.back();
}

// The first match wins: the parent's scene, then the scene being built, then the active one. A
// child therefore joins its parent's scene even while another scene is being built.
Scene& World::SceneForNewObject(Transform* parent) {
    if (parent) return *parent->Owner().GetScene();
    if (_building) return *_building;
    if (_activeScene) return *_activeScene;
    // Objects made before any scene load (tests, tools) get an implicit scene.
    Scene& scene = NewScene("Untitled", -1);
    scene._loaded = true;
    _activeScene = &scene;
    return scene;
}

// Moves the object and then its children, depth first, so a hierarchy ends up in one scene. An
// object already in the target scene ends the recursion there.
void World::MoveToScene(SceneObject& object, Scene& scene) {
    if (object._scene == &scene) return;
    auto& from = object._scene->_objects;
    from.erase(std::remove(from.begin(), from.end(), &object), from.end());
    object._scene = &scene;
    scene._objects.push_back(&object);
    for (Transform* child : object.GetTransform().Children()) MoveToScene(child->Owner(), scene);
}

// Climbs to the topmost parent first; moving this object alone would leave its ancestors behind in
// a scene that can be unloaded.
void World::KeepAcrossLoads(SceneObject& object) {
    SceneObject* root = &object;
    while (Transform* parent = root->GetTransform().Parent()) root = &parent->Owner();
    MoveToScene(*root, *_persistent);
}

void World::SetBuildList(std::vector<SceneDefinition> scenes) {
    _buildList = std::move(scenes);
}

const SceneDefinition* World::BuildListEntry(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= SceneCountInBuildList()) return nullptr;
    return &_buildList[static_cast<size_t>(buildIndex)];
}

std::shared_ptr<AsyncOperation> World::LoadSceneAsync(int buildIndex) {
    if (!BuildListEntry(buildIndex)) {
        Log::Error("scene index " + FormatInt(buildIndex) + " is not in the build list (" +
                   FormatInt(SceneCountInBuildList()) + " scenes)");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    op->_kind = AsyncOperation::Kind::Load;
    op->_buildIndex = buildIndex;
    // Nothing is built yet: the work starts in a later ProcessSceneOperations call, after the
    // operations queued before it.
    _operations.push_back(op);
    return op;
}

std::shared_ptr<AsyncOperation> World::UnloadSceneAsync(int buildIndex) {
    Scene* scene = GetSceneByBuildIndex(buildIndex);
    if (!scene) return nullptr;
    auto op = std::make_shared<AsyncOperation>();
    op->_kind = AsyncOperation::Kind::Unload;
    op->_buildIndex = buildIndex;
    // The scene is picked now, not when the operation runs. If another operation has unloaded it
    // by then, StepOperation skips the unloading and still finishes.
    op->_target = scene;
    _operations.push_back(op);
    return op;
}

Scene* World::LoadScene(int buildIndex) {
    const SceneDefinition* def = BuildListEntry(buildIndex);
    if (!def) {
        Log::Error("scene index " + FormatInt(buildIndex) + " is not in the build list");
        return nullptr;
    }
    Scene& scene = NewScene(def->name, buildIndex);
    // Saved and restored so that a build callback which itself calls LoadScene goes on filling its
    // own scene afterwards.
    Scene* previous = _building;
    _building = &scene;
    // An active scene that still holds objects stays active, so loading a further scene beside it
    // does not redirect new objects.
    if (!_activeScene || _activeScene->_objects.empty()) _activeScene = &scene;
    if (def->build) def->build(scene);
    _building = previous;
    // Set after the build, so GetSceneByBuildIndex and SetActiveScene do not accept the scene
    // while its callback is running.
    scene._loaded = true;
    return &scene;
}

Scene* World::GetSceneByBuildIndex(int buildIndex) const {
    // The implicit scene carries build index -1, so a negative index must not reach the
    // comparison.
    if (buildIndex < 0) return nullptr;
    for (const auto& scene : _scenes)
        if (scene->_loaded && scene->_buildIndex == buildIndex) return scene.get();
    return nullptr;
}

bool World::SetActiveScene(Scene* scene) {
    if (!scene || !scene->_loaded || scene == _persistent) return false;
    _activeScene = scene;
    return true;
}

std::vector<Scene*> World::LoadedScenes() const {
    std::vector<Scene*> out;
    for (const auto& scene : _scenes)
        if (scene->_loaded && scene.get() != _persistent) out.push_back(scene.get());
    return out;
}

void World::ProcessSceneOperations() {
    // One operation at a time, first in first out: an unload finishes before a later load
    // activates.
    while (!_operations.empty()) {
        // Holds its own reference: the entry is erased below while op is still read, and a build
        // callback may append to the queue.
        auto op = _operations.front();
        StepOperation(*op);
        if (!op->_done) return;
        _operations.erase(_operations.begin());
        // A finished unload lets the next operation start in the same frame.
        if (op->_kind == AsyncOperation::Kind::Load) return;
    }
}

// Advances one operation by one step. With an unload and then a load queued, call 1 destroys the
// objects, call 2 finishes the unload and puts the load at 0.45, and call 3 reaches 0.9 and builds
// the scene at once if activation is allowed.
void World::StepOperation(AsyncOperation& op) {
    ++op._step;
    if (op._kind == AsyncOperation::Kind::Unload) {
        if (op._step == 1) {
            if (op._target && op._target->_loaded) UnloadNow(*op._target);
            op._progress = 0.5f;
            return;
        }
        op.Finish();
        return;
    }
    // Load: two frames of "loading", then wait at 0.9 for permission to activate.
    if (op._step == 1) {
        op._progress = 0.45f;
        return;
    }
    op._progress = 0.9f;
    if (!op._allowActivation) return;
    Scene* scene = LoadScene(op._buildIndex);
    op._target = scene;
    op.Finish();
}

void World::UnloadNow(Scene& scene) {
    // Cleared before the objects go, so lookups made during their destruction no longer find this
    // scene.
    scene._loaded = false;
    for (SceneObject* root : scene.RootObjects()) Destroy(*root);
    if (_activeScene == &scene) {
        // The earliest created scene that is still loaded takes over. With none left the pointer
        // stays null, and SceneForNewObject makes an implicit scene when one is needed.
        _activeScene = nullptr;
        for (const auto& s : _scenes)
            if (s->_loaded && s.get() != _persistent && s.get() != &scene) {
                _activeScene = s.get();
                break;
            }
    }
}

}  // namespace engine
