#include "engine/core/World.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/NumberText.h"

namespace engine {
namespace {
World* g_current = nullptr;
std::atomic<bool> g_quitSignal{false};
static_assert(std::atomic<bool>::is_always_lock_free);
constexpr double kTimeEpsilon = 1e-6;  // s; absorbs float steps summing to just under a wait
}  // namespace

struct World::RoutineEntry {
    uint32_t id = 0;
    Component* owner = nullptr;
    Routine::Handle handle;
    uint32_t child = 0;     // id of the nested routine this one waits for
    bool running = false;   // inside resume(); destruction must wait
    bool finished = false;
    ~RoutineEntry() {
        if (handle) handle.destroy();
    }
};

World::World() : _previous(g_current) {
    g_current = this;
    _persistent = &NewScene("Persistent", -1);
    _persistent->_loaded = true;
}

World::~World() {
    Teardown();
    _routines.clear();
    _systems.clear();
    if (g_current == this) g_current = _previous;
}

World* World::Current() { return g_current; }

void World::RequestQuitFromSignal() { g_quitSignal.store(true, std::memory_order_relaxed); }

bool World::QuitRequested() const {
    return _quitRequested || g_quitSignal.load(std::memory_order_relaxed);
}

Scene& World::NewScene(std::string name, int buildIndex) {
    _scenes.push_back(std::unique_ptr<Scene>(new Scene(std::move(name), buildIndex, _nextSceneHandle++)));
    return *_scenes.back();
}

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

SceneObject& World::CreateObject(std::string name, Transform* parent) {
    Scene& scene = SceneForNewObject(parent);
    auto object = std::unique_ptr<SceneObject>(new SceneObject(*this, &scene, std::move(name)));
    SceneObject& ref = *object;
    if (_creatingInactive) {
        ref._activeSelf = false;
        _creatingInactive = false;
    }
    scene._objects.push_back(&ref);
    _objects.emplace(&ref, std::move(object));
    if (parent) ref.GetTransform().SetParent(parent, false);
    return ref;
}

SceneObject& World::Clone(const Template& templ, Transform* parent, bool active) {
    _creatingInactive = true;
    SceneObject& root = CreateObject(templ.name, parent);
    if (templ.build) templ.build(root);
    if (active) root.SetActive(true);
    return root;
}

void World::MoveToScene(SceneObject& object, Scene& scene) {
    if (object._scene == &scene) return;
    auto& from = object._scene->_objects;
    from.erase(std::remove(from.begin(), from.end(), &object), from.end());
    object._scene = &scene;
    scene._objects.push_back(&object);
    for (Transform* child : object.GetTransform().Children()) MoveToScene(child->Owner(), scene);
}

void World::KeepAcrossLoads(SceneObject& object) {
    SceneObject* root = &object;
    while (Transform* parent = root->GetTransform().Parent()) root = &parent->Owner();
    MoveToScene(*root, *_persistent);
}

void World::Destroy(SceneObject& object) {
    if (object._destroyRequested || object._destroying) return;
    // Torn down at the end of the frame; until then it lives on as before.
    object._destroyRequested = true;
    _pendingObjects.push_back(&object);
}

void World::Destroy(Component& component) {
    if (component._destroyed) return;
    if (std::find(_pendingComponents.begin(), _pendingComponents.end(), &component) ==
        _pendingComponents.end())
        _pendingComponents.push_back(&component);
}

SceneObject* World::Find(std::string_view name) const {
    for (const auto& scene : _scenes)
        for (SceneObject* object : scene->_objects)
            if (object->Name() == name && object->ActiveInHierarchy()) return object;
    return nullptr;
}

void World::Register(Component& component) {
    _components.push_back(&component);
    _awaitingStart.push_back(&component);
}

void World::RunStarts() {
    // Components made during these calls wait for the next frame.
    auto batch = std::move(_awaitingStart);
    _awaitingStart.clear();
    for (size_t i = 0; i < batch.size(); ++i) {
        Component* c = batch[i];
        if (!c || c->_started || c->_destroyed) continue;
        if (!c->_notifiedActive) {
            _awaitingStart.push_back(c);  // starts when it first runs active
            continue;
        }
        c->_started = true;
        c->OnFirstRun();
    }
}

void World::RefreshComponent(Component& c) {
    const bool desired = c._created && !c._destroyed && c._enabled && c._owner->ActiveInHierarchy();
    if (desired == c._notifiedActive) return;
    c._notifiedActive = desired;
    if (desired) {
        c.OnBecameActive();
    } else {
        c.OnBecameInactive();
        StopAllRoutines(c);
    }
}

void World::ForEachSystem(const std::function<void(WorldSystem&)>& call) {
    // By index: a system added during the pass joins from the next one.
    const size_t count = _systems.size();
    for (size_t i = 0; i < count; ++i) call(*_systems[i]);
}

// Scenes

void World::SetBuildList(std::vector<SceneDefinition> scenes) { _buildList = std::move(scenes); }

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
    _operations.push_back(op);
    return op;
}

std::shared_ptr<AsyncOperation> World::UnloadSceneAsync(int buildIndex) {
    Scene* scene = GetSceneByBuildIndex(buildIndex);
    if (!scene) return nullptr;
    auto op = std::make_shared<AsyncOperation>();
    op->_kind = AsyncOperation::Kind::Unload;
    op->_buildIndex = buildIndex;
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
    Scene* previous = _building;
    _building = &scene;
    if (!_activeScene || _activeScene->_objects.empty()) _activeScene = &scene;
    if (def->build) def->build(scene);
    _building = previous;
    scene._loaded = true;
    return &scene;
}

Scene* World::GetSceneByBuildIndex(int buildIndex) const {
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
        auto op = _operations.front();
        StepOperation(*op);
        if (!op->_done) return;
        _operations.erase(_operations.begin());
        // A finished unload lets the next operation start in the same frame.
        if (op->_kind == AsyncOperation::Kind::Load) return;
    }
}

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
    scene._loaded = false;
    for (SceneObject* root : scene.RootObjects()) Destroy(*root);
    if (_activeScene == &scene) {
        _activeScene = nullptr;
        for (const auto& s : _scenes)
            if (s->_loaded && s.get() != _persistent && s.get() != &scene) {
                _activeScene = s.get();
                break;
            }
    }
}

// Destruction

void World::FlushDestroyed() {
    while (!_pendingObjects.empty() || !_pendingComponents.empty()) {
        auto components = std::move(_pendingComponents);
        _pendingComponents.clear();
        for (Component* c : components) {
            if (c->_destroyed) continue;
            c->_destroyed = true;
            RefreshComponent(*c);
            c->OnDestroyed();
            auto& list = c->_owner->_components;
            auto it = std::find_if(list.begin(), list.end(),
                                   [c](const auto& p) { return p.get() == c; });
            std::replace(_components.begin(), _components.end(), c, static_cast<Component*>(nullptr));
            std::erase(_awaitingStart, c);
            if (it != list.end()) list.erase(it);
        }
        auto objects = std::move(_pendingObjects);
        _pendingObjects.clear();
        for (SceneObject* object : objects)
            if (_objects.count(object)) DestroyNow(*object);
    }
    std::erase(_components, nullptr);
    std::erase_if(_scenes, [this](const auto& s) {
        return !s->_loaded && s->_objects.empty() && s.get() != _persistent;
    });
}

void World::DestroyNow(SceneObject& object) {
    if (object._destroying) return;
    // Mark the whole subtree first so every component sees itself inactive.
    std::vector<SceneObject*> subtree;
    std::function<void(SceneObject&)> collect = [&](SceneObject& o) {
        subtree.push_back(&o);
        for (Transform* child : o.GetTransform().Children()) collect(child->Owner());
    };
    collect(object);
    for (SceneObject* o : subtree) o->_destroying = true;
    for (SceneObject* o : subtree)
        for (size_t i = 0; i < o->_components.size(); ++i) RefreshComponent(*o->_components[i]);
    for (SceneObject* o : subtree)
        for (size_t i = 0; i < o->_components.size(); ++i) {
            Component& c = *o->_components[i];
            if (c._destroyed) continue;
            c._destroyed = true;
            c.OnDestroyed();
        }
    object.GetTransform().Detach();
    for (SceneObject* o : subtree) {
        for (auto& c : o->_components) {
            std::replace(_components.begin(), _components.end(), c.get(), static_cast<Component*>(nullptr));
            std::erase(_awaitingStart, c.get());
        }
        auto& list = o->_scene->_objects;
        list.erase(std::remove(list.begin(), list.end(), o), list.end());
    }
    // Children before parents, so no transform outlives the one it points at.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) _objects.erase(*it);
}

// Routines

RoutineHandle World::StartRoutine(Component& owner, Routine routine, RoutineHandle* slot) {
    auto handle = routine.Release();
    if (!handle) return {};
    if (!owner.IsActiveAndEnabled()) {
        handle.destroy();
        Log::Warning("routine not started: '" + owner.Owner().Name() + "' is inactive");
        return {};
    }
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = _nextRoutineId++;
    if (_nextRoutineId == 0) _nextRoutineId = 1;
    entry->owner = &owner;
    entry->handle = handle;
    const RoutineHandle result{entry->id};
    if (slot) *slot = result;
    _routines.push_back(std::move(entry));
    ResumeRoutine(_routines.size() - 1);
    return result;
}

void World::StopRoutine(const Component& owner, RoutineHandle handle) {
    for (auto& entry : _routines)
        if (entry->id == handle.id && entry->owner == &owner) {
            entry->finished = true;
            return;
        }
}

void World::StopAllRoutines(const Component& owner) {
    for (auto& entry : _routines)
        if (entry->owner == &owner) entry->finished = true;
}

bool World::IsRoutineRunning(RoutineHandle handle) const {
    for (const auto& entry : _routines)
        if (entry->id == handle.id) return !entry->finished;
    return false;
}

void World::ResumeRoutine(size_t index) {
    RoutineEntry* entry = _routines[index].get();
    entry->running = true;
    entry->handle.resume();
    entry->running = false;
    if (entry->handle.done()) {
        entry->finished = true;
        return;
    }
    auto& promise = entry->handle.promise();
    if (promise.wait == detail::WaitKind::Child) {
        Routine child = std::move(promise.child);
        Component* owner = entry->owner;
        const uint32_t parentId = entry->id;
        RoutineHandle childHandle = StartRoutine(*owner, std::move(child), nullptr);
        // `entry` may have moved: look it up again.
        for (auto& e : _routines)
            if (e->id == parentId) e->child = childHandle.id;
    }
}

void World::RunRoutines() {
    const size_t count = _routines.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineEntry& entry = *_routines[i];
        if (entry.finished) continue;
        auto& p = entry.handle.promise();
        bool ready = false;
        switch (p.wait) {
            case detail::WaitKind::None:
            case detail::WaitKind::Frame: ready = true; break;
            case detail::WaitKind::GameTime: ready = _time.time + kTimeEpsilon >= p.until; break;
            case detail::WaitKind::RealTime:
                ready = _time.realtimeSinceStartup + kTimeEpsilon >= p.until;
                break;
            case detail::WaitKind::Until: ready = !p.condition || p.condition(); break;
            case detail::WaitKind::While: ready = !p.condition || !p.condition(); break;
            case detail::WaitKind::Child: ready = !entry.child || !IsRoutineRunning({entry.child}); break;
        }
        // The condition may have stopped this routine.
        if (ready && !_routines[i]->finished) {
            p.wait = detail::WaitKind::None;
            ResumeRoutine(i);
        }
    }
    std::erase_if(_routines, [](const auto& e) { return e->finished && !e->running; });
}

// Frame

void World::RunFixedSteps() {
    const float step = _time.fixedDeltaTime;
    _fixedAccumulator += _time.deltaTime;
    const float savedDelta = _time.deltaTime;
    while (_fixedAccumulator + 1e-9 >= step) {
        _fixedAccumulator -= step;
        _time.fixedTime += step;
        _time.deltaTime = step;
        ForEachActive([](Component& c) {
            if (!(c._unusedHooks & Component::kNoFixedStep)) c.OnFixedStep();
        });
        ForEachSystem([&](WorldSystem& s) { s.FixedStep(step); });
    }
    _time.deltaTime = savedDelta;
}

void World::Tick(float realDeltaSeconds) {
    if (_tornDown) return;
    float real = std::isfinite(realDeltaSeconds) && realDeltaSeconds > 0 ? realDeltaSeconds : 0;
    real = std::min(real, _time.maximumDeltaTime);
    if (!(_time.timeScale >= 0) || !std::isfinite(_time.timeScale)) _time.timeScale = 1;
    _time.unscaledDeltaTime = real;
    _time.deltaTime = real * _time.timeScale;
    _time.unscaledTime += real;
    _time.realtimeSinceStartup += real;
    _time.time += _time.deltaTime;

    MainThreadQueue::Drain();
    ForEachSystem([&](WorldSystem& s) { s.BeginFrame(); });
    RunFixedSteps();

    RunStarts();
    ForEachActive([](Component& c) {
        if (c._started && !(c._unusedHooks & Component::kNoFrame)) c.OnFrame();
    });
    RunRoutines();
    ForEachSystem([&](WorldSystem& s) { s.AfterPerFrame(); });
    ForEachActive([](Component& c) {
        if (c._started && !(c._unusedHooks & Component::kNoAfterFrame)) c.OnAfterFrame();
    });
    ForEachSystem([&](WorldSystem& s) { s.AfterAfterFrame(); });
    ProcessSceneOperations();
    FlushDestroyed();
    ForEachSystem([&](WorldSystem& s) { s.EndFrame(); });
    ++_time.frameCount;
}

void World::Advance(float seconds, float frameSeconds) {
    if (!(frameSeconds > 0)) return;
    const long frames = std::lround(seconds / frameSeconds);
    for (long i = 0; i < frames && !_tornDown; ++i) Tick(frameSeconds);
}

void World::SendAppPause(bool paused) {
    ForEachActive([paused](Component& c) { c.OnAppPause(paused); });
    ForEachSystem([&](WorldSystem& s) { s.OnAppPause(paused); });
}

void World::SendAppFocus(bool focused) {
    ForEachActive([focused](Component& c) { c.OnAppFocus(focused); });
}

void World::RunQuitSequence() {
    if (_tornDown) return;
    SendAppPause(true);
    // Every live component hears the quit before any is deactivated.
    ForEachActive([](Component& c) { c.OnAppQuit(); });
    Teardown();
}

void World::Teardown() {
    if (_tornDown) return;
    _tornDown = true;
    _operations.clear();
    for (const auto& scene : _scenes) {
        scene->_loaded = false;
        for (SceneObject* root : scene->RootObjects()) _pendingObjects.push_back(root);
    }
    FlushDestroyed();
    _objects.clear();
    _components.clear();
}

}  // namespace engine
