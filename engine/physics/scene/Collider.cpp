/*
 * Keeps the shapes of a scene object listed in its PhysicsSystem mirror. Setters just store the
 * value and mark the mirror dirty, so several changes in a row cost one body rebuild at the next
 * Prepare, while switching on or off refreshes at once.
 */
#include "engine/physics/scene/Collider.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/scene/PhysicsSystem.h"

namespace engine {

void Collider::OnCreated() {
    _system = PhysicsSystem::Current();
    if (!_system) {
        Log::Warning("collider on '" + Owner().Name() +
                     "' without physics installed; it will not collide");
        return;
    }
    auto& m = _system->MirrorOf(Owner());
    m.colliders.push_back(this);
    m.shapesDirty = true;
}

void Collider::OnBecameActive() {
    if (_system) _system->Refresh(Owner());
}

void Collider::OnBecameInactive() {
    if (_system) _system->Refresh(Owner());
}

void Collider::OnDestroyed() {
    if (!_system) return;
    auto& m = _system->MirrorOf(Owner());
    std::erase(m.colliders, this);
    // The mirror and its body go only when no shape and no Rigidbody is left; otherwise the next
    // rebuild omits this shape.
    if (m.colliders.empty() && !m.body)
        _system->Forget(Owner());
    else
        m.shapesDirty = true;
}

void Collider::Changed() {
    if (_system) _system->MirrorOf(Owner()).shapesDirty = true;
}

void Collider::SetShape(Shape shape) {
    _settings.shape = std::move(shape);
    Changed();
}

void Collider::SetTrigger(bool isTrigger) {
    _settings.isTrigger = isTrigger;
    Changed();
}

}  // namespace engine
