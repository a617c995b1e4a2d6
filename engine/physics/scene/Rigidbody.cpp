/*
 * Forwards a scene object's body settings and forces to the body its PhysicsSystem mirror holds.
 * Each call fetches the handle anew through Handle(), which first brings the mirror up to date.
 * Without a system, the setters of settings still store their value, forces and moves do nothing
 * and velocities read as zero.
 */
#include "engine/physics/scene/Rigidbody.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/scene/PhysicsSystem.h"

namespace engine {

void Rigidbody::OnCreated() {
    _system = PhysicsSystem::Current();
    if (!_system) {
        Log::Warning("rigid body on '" + Owner().Name() +
                     "' without physics installed; it will not move");
        return;
    }
    auto& m = _system->MirrorOf(Owner());
    m.body = this;
    m.shapesDirty = true;
}

void Rigidbody::OnBecameActive() {
    if (_system) _system->Refresh(Owner());
}

void Rigidbody::OnBecameInactive() {
    if (_system) _system->Refresh(Owner());
}

void Rigidbody::OnDestroyed() {
    if (!_system) return;
    auto& m = _system->MirrorOf(Owner());
    m.body = nullptr;
    // Colliders left behind are rebuilt as a static body.
    if (m.colliders.empty())
        _system->Forget(Owner());
    else
        m.shapesDirty = true;
}

BodyHandle Rigidbody::Handle() const {
    if (!_system) return {};
    auto& m = _system->MirrorOf(Owner());
    // Applies pending shape changes and transform moves first, so the caller acts on the current
    // body and not on one about to be replaced.
    _system->Prepare(m);
    return m.handle;
}

PhysicsWorld* Rigidbody::Bodies() const {
    return _system ? &_system->Bodies() : nullptr;
}

Vec3 Rigidbody::Velocity() const {
    return _system ? Bodies()->GetVelocity(Handle()) : Vec3(0.0f);
}
void Rigidbody::SetVelocity(Vec3 v) {
    if (_system) Bodies()->SetVelocity(Handle(), v);
}
Vec3 Rigidbody::AngularVelocity() const {
    return _system ? Bodies()->GetAngularVelocity(Handle()) : Vec3(0.0f);
}
void Rigidbody::SetAngularVelocity(Vec3 v) {
    if (_system) Bodies()->SetAngularVelocity(Handle(), v);
}
float Rigidbody::Speed() const {
    return glm::length(Velocity());
}
void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    if (_system) Bodies()->AddForce(Handle(), force, mode);
}
void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
    if (_system) Bodies()->AddTorque(Handle(), torque, mode);
}

void Rigidbody::SetKinematic(bool kinematic) {
    // Stored before Handle() runs: a rebuild it triggers reads these settings and would otherwise
    // use the old kind.
    _settings.isKinematic = kinematic;
    if (_system) Bodies()->SetKinematic(Handle(), kinematic);
}

void Rigidbody::SetConstraints(Freeze constraints) {
    _settings.constraints = constraints;
    if (_system) Bodies()->SetFreeze(Handle(), constraints);
}

void Rigidbody::SetMass(float mass) {
    _settings.mass = mass;
    if (_system) Bodies()->SetMass(Handle(), mass);
}

bool Rigidbody::IsSleeping() const {
    return _system && Bodies()->IsSleeping(Handle());
}
void Rigidbody::WakeUp() {
    if (_system) Bodies()->WakeUp(Handle());
}

void Rigidbody::MovePosition(Vec3 position) {
    if (!_system) return;
    Bodies()->MovePosition(Handle(), position);
    GetTransform().SetPosition(position);
    // The body already has this move; recording the version keeps Prepare from sending it a second
    // time. It must follow SetPosition, which changes the version.
    _system->MirrorOf(Owner()).seenVersion = GetTransform().Version();
}

}  // namespace engine
