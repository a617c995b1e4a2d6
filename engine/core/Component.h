#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class World;

// What a component hears about a physical contact that began.
struct ContactInfo {
    GameObject* other = nullptr;
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};             // points from the other body towards this one
    Vec3 relativeVelocity{0, 0, 0};   // units/s
};

// Behaviour attached to a scene object. The world calls the hooks:
//   OnCreate      once, when added (also on an inactive object)
//   OnEnable      each time it becomes active and enabled in the hierarchy
//   OnDisable     each time it stops being so (also before destruction)
//   OnStart       once, before its first OnUpdate
//   OnUpdate / OnFixedUpdate (0.02 s steps) / OnLateUpdate   while active
//   OnContactEnter / OnTriggerEnter   once per new physical pair
//   OnAppPause / OnAppFocus / OnAppQuit   application notifications (active only)
//   OnDestroy     once, at the end of the frame it was destroyed in
// The base hooks are empty. The frame stops calling a per-frame, after-frame or fixed-step
// hook that a component does not override (so overrides never call those base versions).
class Component : public Object {
public:
    GameObject& Owner() const { return *_owner; }
    Transform& GetTransform() const;
    World& GetWorld() const;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const { return _notifiedActive; }

    template <class T>
    T* GetComponent() const;

    // Starts `routine`, writing its handle to `slot` (if given) before the first step runs.
    RoutineHandle StartRoutine(Routine routine, RoutineHandle* slot = nullptr);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

protected:
    Component() = default;

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnStart() {}
    virtual void OnUpdate() { _unusedHooks |= kNoUpdate; }
    virtual void OnFixedUpdate() { _unusedHooks |= kNoFixedUpdate; }
    virtual void OnLateUpdate() { _unusedHooks |= kNoLateUpdate; }
    virtual void OnDestroy() {}
    virtual void OnContactEnter(const ContactInfo&) {}
    virtual void OnTriggerEnter(GameObject&) {}
    virtual void OnAppPause(bool) {}
    virtual void OnAppFocus(bool) {}
    virtual void OnAppQuit() {}

private:
    friend class GameObject;
    friend class World;
    friend struct ComponentHooks;

    static constexpr uint8_t kNoUpdate = 1, kNoFixedUpdate = 2, kNoLateUpdate = 4;

    GameObject* _owner = nullptr;
    uint8_t _unusedHooks = 0;  // hooks found not overridden at their first call
    bool _enabled = true;
    bool _notifiedActive = false;
    bool _created = false;
    bool _started = false;
    bool _destroyed = false;
};

// Lets engine modules (physics) deliver the hooks they own.
struct ComponentHooks {
    static void Contact(Component& c, const ContactInfo& info) { c.OnContactEnter(info); }
    static void Trigger(Component& c, GameObject& other) { c.OnTriggerEnter(other); }
};

}  // namespace engine
