#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace engine {

// A template for clones: `build` fills an already created, inactive root object.
struct Template {
    std::string name;
    std::function<void(SceneObject& root)> build;
};

// Engine modules (physics, tweens, interface, rendering) hook into the frame here.
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    virtual void BeginFrame() {}       // before any component call (input, interface)
    virtual void FixedStep(float) {}   // after the components' fixed-step calls
    virtual void AfterPerFrame() {}    // after per-frame calls and routines
    virtual void AfterAfterFrame() {}  // after the after-frame calls
    virtual void EndFrame() {}         // after deferred destruction (drawing)
    virtual void OnAppPause(bool) {}   // the app went to the background or came back
};

// The engine instance: owns every scene object, runs the frame, loads scenes.
// One world is current at a time (the last one constructed).
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* Current();

    // Objects
    SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
    // A clone of `templ`, created inactive (no enable call) and activated if `active`.
    SceneObject& Clone(const Template& templ, Transform* parent = nullptr, bool active = true);
    void Destroy(SceneObject& object);
    void Destroy(Component& component);
    void KeepAcrossLoads(SceneObject& object);
    SceneObject* Find(std::string_view name) const;  // active objects only
    template <class T>
    std::vector<T*> FindComponents(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : _components)
            if (auto* t = dynamic_cast<T*>(c); t && (includeInactive || c->IsActiveAndEnabled()))
                out.push_back(t);
        return out;
    }
    template <class T>
    T* FindComponent(bool includeInactive = false) const {
        for (Component* c : _components)
            if (auto* t = dynamic_cast<T*>(c); t && (includeInactive || c->IsActiveAndEnabled()))
                return t;
        return nullptr;
    }
    size_t ObjectCount() const { return _objects.size(); }

    // Scenes
    void SetBuildList(std::vector<SceneDefinition> scenes);
    int SceneCountInBuildList() const { return static_cast<int>(_buildList.size()); }
    const SceneDefinition* BuildListEntry(int buildIndex) const;
    // Additive asynchronous load; null (with a log line) for an index outside the list.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    // Null when no scene of that index is loaded.
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(int buildIndex);
    // Builds the scene at once (boot and tests).
    Scene* LoadScene(int buildIndex);
    Scene* GetSceneByBuildIndex(int buildIndex) const;
    Scene* ActiveScene() const { return _activeScene; }
    bool SetActiveScene(Scene* scene);
    std::vector<Scene*> LoadedScenes() const;
    Scene& PersistentScene() { return *_persistent; }

    // Frame
    TimeState& GetTime() { return _time; }
    const TimeState& GetTime() const { return _time; }
    // Runs one frame after `realDeltaSeconds` of real time.
    void Tick(float realDeltaSeconds);
    // Advances by whole frames of `frameSeconds` each, until `seconds` have passed.
    void Advance(float seconds, float frameSeconds = 1.0f / 60.0f);

    // Application notifications (to active components only)
    void SendAppPause(bool paused);
    void SendAppFocus(bool focused);
    void RequestQuit() { _quitRequested = true; }
    // Safe from a signal handler: every world then quits after its current frame.
    static void RequestQuitFromSignal();
    bool QuitRequested() const;
    // Quitting as a phone would die: pause(true) first, then quit, then teardown.
    void RunQuitSequence();

    // Systems
    template <class T, class... Args>
    T& AddSystem(Args&&... args) {
        auto system = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *system;
        _systemsByType[typeid(T)] = system.get();
        _systems.push_back(std::move(system));
        return ref;
    }
    template <class T>
    T* GetSystem() const {
        auto it = _systemsByType.find(typeid(T));
        return it == _systemsByType.end() ? nullptr : static_cast<T*>(it->second);
    }

    // Routines (through Component::StartRoutine)
    RoutineHandle StartRoutine(Component& owner, Routine routine, RoutineHandle* slot);
    void StopRoutine(const Component& owner, RoutineHandle handle);
    void StopAllRoutines(const Component& owner);
    bool IsRoutineRunning(RoutineHandle handle) const;

private:
    friend class SceneObject;
    friend class Component;
    struct RoutineEntry;

    Scene& NewScene(std::string name, int buildIndex);
    Scene& SceneForNewObject(Transform* parent);
    void MoveToScene(SceneObject& object, Scene& scene);
    void Register(Component& component);
    void RefreshComponent(Component& component);
    void ProcessSceneOperations();
    void StepOperation(AsyncOperation& op);
    void UnloadNow(Scene& scene);
    void FlushDestroyed();
    void DestroyNow(SceneObject& object);
    void RunRoutines();
    void ResumeRoutine(size_t index);
    void RunFixedSteps();
    // Calls `call` on every active component, in creation order; components made during
    // the pass wait for the next one.
    template <class Fn>
    void ForEachActive(Fn&& call) {
        const size_t count = _components.size();
        for (size_t i = 0; i < count; ++i) {
            Component* c = _components[i];
            if (c && c->_notifiedActive) call(*c);
        }
    }
    void RunStarts();
    void ForEachSystem(const std::function<void(WorldSystem&)>& call);
    void Teardown();

    TimeState _time;
    double _fixedAccumulator = 0;
    std::vector<SceneDefinition> _buildList;
    std::vector<std::unique_ptr<Scene>> _scenes;
    Scene* _persistent = nullptr;
    Scene* _activeScene = nullptr;
    Scene* _building = nullptr;
    int _nextSceneHandle = 1;
    std::vector<std::shared_ptr<AsyncOperation>> _operations;

    std::unordered_map<const SceneObject*, std::unique_ptr<SceneObject>> _objects;
    std::vector<Component*> _components;     // creation order; null once destroyed
    std::vector<Component*> _awaitingStart;  // created, first-run call not yet made
    std::vector<SceneObject*> _pendingObjects;
    std::vector<Component*> _pendingComponents;
    bool _creatingInactive = false;

    std::vector<std::unique_ptr<RoutineEntry>> _routines;
    uint32_t _nextRoutineId = 1;

    std::vector<std::unique_ptr<WorldSystem>> _systems;
    std::unordered_map<std::type_index, WorldSystem*> _systemsByType;
    bool _quitRequested = false;
    bool _tornDown = false;
    World* _previous = nullptr;
};

}  // namespace engine
