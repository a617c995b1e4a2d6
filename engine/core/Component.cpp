/*
 * Forwards a component's requests to the world and transform reached through its owner. The owner
 * pointer is still null while a component is being constructed, so these calls must wait until it
 * is attached.
 */
#include "engine/core/Component.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace engine {

Transform& Component::GetTransform() const {
    return _owner->GetTransform();
}
World& Component::GetWorld() const {
    return _owner->GetWorld();
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    // Comes after the flag is stored, so the world sees the new value when it refreshes.
    GetWorld().RefreshComponent(*this);
}

RoutineHandle Component::StartRoutine(Routine routine, RoutineHandle* slot) {
    return GetWorld().StartRoutine(*this, std::move(routine), slot);
}
void Component::StopRoutine(RoutineHandle handle) {
    GetWorld().StopRoutine(*this, handle);
}
void Component::StopAllRoutines() {
    GetWorld().StopAllRoutines(*this);
}

}  // namespace engine
