/*
 * Moves an object along a stored direction each frame and mirrors that direction when physics
 * reports contact with a barrier; nothing moves until Shoot, and deactivation clears the
 * velocities and the pose.
 */
#include "game/bricks/Mover.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/scene/Rigidbody.h"
#include "game/bricks/FinishZone.h"

namespace BricksBreaker {

void Mover::OnCreated() {
    _rigidbody = GetComponent<engine::Rigidbody>();
}

void Mover::OnBecameActive() {
    _isMoving = false;
}

void Mover::Shoot(engine::Vec3 direction) {
    _moveDirection = direction;
    _isMoving = true;
}

void Mover::OnFrame() {
    if (!_isMoving) return;
    _moveDirection.y = 0;
    engine::Transform& t = GetTransform();
    t.SetPosition(t.Position() +
                  _moveDirection * (static_cast<float>(_speed) * engine::Time::DeltaTime()));
    // Lets the next contact bounce again; until then further barrier contacts are ignored, so
    // touching two at once mirrors only once.
    _isCollided = false;
}

void Mover::OnContact(const engine::ContactInfo& contact) {
    if (_isCollided || !contact.other || !contact.other->GetComponent<Barrier>()) return;
    _isCollided = true;
    const engine::Vec3 n = contact.normal;
    // Direction (1,0,1) against normal (-1,0,0) has dot product -1 and becomes (-1,0,1).
    _moveDirection = _moveDirection - 2.0f * glm::dot(_moveDirection, n) * n;
}

void Mover::OnBecameInactive() {
    if (_rigidbody) {
        _rigidbody->SetVelocity({0, 0, 0});
        _rigidbody->SetAngularVelocity({0, 0, 0});
    }
    GetTransform().SetPositionAndRotation({0, 0, 0}, engine::QuatIdentity());
}

}  // namespace BricksBreaker
