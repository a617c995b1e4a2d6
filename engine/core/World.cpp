/*
 * Owns the scene objects and drives their components and the systems through the frame. Tick
 * advances the clock, then runs queued main-thread work, fixed steps, first-run calls, per-frame
 * calls, routines, after-frame calls, scene operations and destruction. Destroy only queues its
 * target; FlushDestroyed works the queues off near the end of the frame. Destruction first nulls
 * entries of _components and compacts the list afterwards, so loops by index keep their place.
 * Teardown takes effect once, and Tick does nothing after it.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/MainThreadQueue.h"
#include "engine/core/internal/RoutineEntry.h"

namespace engine {
namespace {
World* g_current = nullptr;
std::atomic<bool> g_quitSignal{false};
// A signal handler may only touch atomics that are lock-free.
static_assert(std::atomic<bool>::is_always_lock_free);
}  // namespace

World::World() : _previous(g_current) {
    g_current = this;
    _persistent = &NewScene("Persistent", -1);
    _persistent->_loaded = true;
}

// Teardown comes first so that destruction callbacks still find the routines, the systems and the
// current world. The previous world is restored only if no later one has taken over.
World::~World() {
    Teardown();
    _routines.clear();
    _systems.clear();
    if (g_current == this) g_current = _previous;
}

World* World::Current() {
    return g_current;
}

void World::RequestQuitFromSignal() {
    g_quitSignal.store(true, std::memory_order_relaxed);
}

bool World::QuitRequested() const {
    return _quitRequested || g_quitSignal.load(std::memory_order_relaxed);
}

SceneObject& World::CreateObject(std::string name, Transform* parent) {
    Scene& scene = SceneForNewObject(parent);
    auto object = std::unique_ptr<SceneObject>(new SceneObject(*this, &scene, std::move(name)));
    SceneObject& ref = *object;
    // The flag is consumed by the first object created after it is set, so in Clone it affects the
    // root but not the children that build creates.
    if (_creatingInactive) {
        ref._activeSelf = false;
        _creatingInactive = false;
    }
    scene._objects.push_back(&ref);
    _objects.emplace(&ref, std::move(object));
    if (parent) ref.GetTransform().SetParent(parent, false);
    return ref;
}

// Because the root is inactive while build runs, its components get no OnBecameActive until
// SetActive, when the clone is complete.
SceneObject& World::Clone(const Template& templ, Transform* parent, bool active) {
    _creatingInactive = true;
    SceneObject& root = CreateObject(templ.name, parent);
    if (templ.build) templ.build(root);
    if (active) root.SetActive(true);
    return root;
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

// Goes through scenes and their objects in list order; an inactive object of the same name is
// passed over and the search continues.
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
    // A moved-from vector has no guaranteed contents, so it is emptied before new registrations
    // and the deferred components below go in.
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

// _notifiedActive holds the state the component was last told, so callbacks come only on a real
// change. It is updated before the callback, which makes a nested refresh with the same outcome
// return at once. Deactivation also ends the component's routines.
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

// Destruction

void World::FlushDestroyed() {
    // Callbacks may queue further destructions, so the loop repeats until both queues stay empty.
    while (!_pendingObjects.empty() || !_pendingComponents.empty()) {
        auto components = std::move(_pendingComponents);
        _pendingComponents.clear();
        for (Component* c : components) {
            if (c->_destroyed) continue;
            // Set before RefreshComponent, which then works out the state as inactive: an active
            // component gets OnBecameInactive first and OnDestroyed second.
            c->_destroyed = true;
            c->_owner->ForgetLookups();
            RefreshComponent(*c);
            c->OnDestroyed();
            // Looked up after OnDestroyed, since a callback that changes the owner's component
            // list would invalidate an earlier iterator.
            auto& list = c->_owner->_components;
            auto it =
                std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
            std::replace(_components.begin(), _components.end(), c,
                         static_cast<Component*>(nullptr));
            std::erase(_awaitingStart, c);
            if (it != list.end()) list.erase(it);
        }
        auto objects = std::move(_pendingObjects);
        _pendingObjects.clear();
        // An object queued together with its ancestor may already be gone. The pointer then serves
        // only as a lookup key and is not dereferenced.
        for (SceneObject* object : objects)
            if (_objects.count(object)) DestroyNow(*object);
    }
    std::erase(_components, nullptr);
    // An unloaded scene stays until its last object is gone, because objects point to their scene.
    std::erase_if(_scenes, [this](const auto& s) {
        return !s->_loaded && s->_objects.empty() && s.get() != _persistent;
    });
}

void World::DestroyNow(SceneObject& object) {
    if (object._destroying) return;
    // Mark the whole subtree first so every component sees itself inactive.
    std::vector<SceneObject*> subtree;
    // Collects parents before their children; the reverse walk at the end relies on this order.
    std::function<void(SceneObject&)> collect = [&](SceneObject& o) {
        subtree.push_back(&o);
        for (Transform* child : o.GetTransform().Children()) collect(child->Owner());
    };
    collect(object);
    for (SceneObject* o : subtree) o->_destroying = true;
    // The whole subtree hears OnBecameInactive before the first OnDestroyed. The loops go by index
    // because a callback could grow the list.
    for (SceneObject* o : subtree)
        for (size_t i = 0; i < o->_components.size(); ++i) RefreshComponent(*o->_components[i]);
    for (SceneObject* o : subtree)
        for (size_t i = 0; i < o->_components.size(); ++i) {
            Component& c = *o->_components[i];
            if (c._destroyed) continue;
            c._destroyed = true;
            o->ForgetLookups();
            c.OnDestroyed();
        }
    // Only the root has a parent that survives; the other links disappear with the subtree.
    object.GetTransform().Detach();
    for (SceneObject* o : subtree) {
        for (auto& c : o->_components) {
            std::replace(_components.begin(), _components.end(), c.get(),
                         static_cast<Component*>(nullptr));
            std::erase(_awaitingStart, c.get());
        }
        auto& list = o->_scene->_objects;
        list.erase(std::remove(list.begin(), list.end(), o), list.end());
    }
    // Children before parents, so no transform outlives the one it points at.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) _objects.erase(*it);
}

// Frame

void World::RunFixedSteps() {
    // Whole steps are taken from the accumulated time and the rest is kept for later frames. With
    // a step of 0.02 and a delta of 0.05, two steps run and 0.01 remains. During the steps
    // deltaTime equals the step, and the frame's own value is put back afterwards.
    const float step = _time.fixedDeltaTime;
    _fixedAccumulator += _time.deltaTime;
    const float savedDelta = _time.deltaTime;
    // The small tolerance still grants a step when rounding leaves the sum just short of it.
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
    // Negative, NaN and infinite input counts as 0. A stall of 2 s is cut to the default cap of
    // 1/3 s, which at time scale 1 and a step of 0.02 adds about 16 fixed steps instead of 100.
    float real = std::isfinite(realDeltaSeconds) && realDeltaSeconds > 0 ? realDeltaSeconds : 0;
    real = std::min(real, _time.maximumDeltaTime);
    // The negated comparison also catches NaN; 0 passes and means paused.
    if (!(_time.timeScale >= 0) || !std::isfinite(_time.timeScale)) _time.timeScale = 1;
    _time.unscaledDeltaTime = real;
    _time.deltaTime = real * _time.timeScale;
    _time.unscaledTime += real;
    _time.realtimeSinceStartup += real;
    _time.time += _time.deltaTime;

    MainThreadQueue::Drain();
    ForEachSystem([&](WorldSystem& s) { s.BeginFrame(); });
    // Precedes RunStarts and does not look at _started, so a component can receive OnFixedStep
    // before OnFirstRun.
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
    // Raised last, so code running inside the first frame reads 0.
    ++_time.frameCount;
}

void World::Advance(float seconds, float frameSeconds) {
    if (!(frameSeconds > 0)) return;
    // Rounds to the nearest frame count, so a quotient such as 59.9999 still gives 60 frames.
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
    // Set before any callback runs, so a nested Teardown, Tick or RunQuitSequence returns at once.
    _tornDown = true;
    _operations.clear();
    for (const auto& scene : _scenes) {
        // With the scenes marked unloaded, FlushDestroyed can drop them too. Roots go straight
        // into the queue, and one that was already queued is skipped there the second time.
        scene->_loaded = false;
        for (SceneObject* root : scene->RootObjects()) _pendingObjects.push_back(root);
    }
    FlushDestroyed();
    _objects.clear();
    _components.clear();
}

}  // namespace engine
