#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class SceneObject;
class Transform;
class World;

// What a component hears about a physical contact that began.
struct ContactInfo {
    SceneObject* other = nullptr;
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};            // points from the other body towards this one
    Vec3 relativeVelocity{0, 0, 0};  // units/s
};

// Behaviour attached to a scene object. The world calls the hooks:
//   OnCreated         once, when added (also on an inactive object)
//   OnBecameActive    each time it becomes active and enabled in the hierarchy
//   OnBecameInactive  each time it stops being so (also before destruction)
//   OnFirstRun        once, before its first OnFrame
//   OnFrame / OnFixedStep (0.02 s steps) / OnAfterFrame   while active
//   OnContact / OnTriggerEntered   once per new physical pair
//   OnAppPause / OnAppFocus / OnAppQuit   application notifications (active only)
//   OnDestroyed       once, at the end of the frame it was destroyed in
// The base hooks are empty. The frame stops calling a per-frame, after-frame or fixed-step
// hook that a component does not override (so overrides never call those base versions).
class Component : public Object {
public:
    SceneObject& Owner() const { return *_owner; }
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

    virtual void OnCreated() {}
    virtual void OnBecameActive() {}
    virtual void OnBecameInactive() {}
    virtual void OnFirstRun() {}
    virtual void OnFrame() { _unusedHooks |= kNoFrame; }
    virtual void OnFixedStep() { _unusedHooks |= kNoFixedStep; }
    virtual void OnAfterFrame() { _unusedHooks |= kNoAfterFrame; }
    virtual void OnDestroyed() {}
    virtual void OnContact(const ContactInfo&) {}
    virtual void OnTriggerEntered(SceneObject&) {}
    virtual void OnAppPause(bool) {}
    virtual void OnAppFocus(bool) {}
    virtual void OnAppQuit() {}

private:
    friend class SceneObject;
    friend class World;
    friend struct ComponentHooks;

    static constexpr uint8_t kNoFrame = 1, kNoFixedStep = 2, kNoAfterFrame = 4;

    SceneObject* _owner = nullptr;
    uint8_t _unusedHooks = 0;  // hooks found not overridden at their first call
    bool _enabled = true;
    bool _notifiedActive = false;
    bool _created = false;
    bool _started = false;
    bool _destroyed = false;
};

// Lets engine modules (physics) deliver the hooks they own.
struct ComponentHooks {
    static void Contact(Component& c, const ContactInfo& info) { c.OnContact(info); }
    static void Trigger(Component& c, SceneObject& other) { c.OnTriggerEntered(other); }
};

}  // namespace engine
