/*
 * Follows an item from launch to rest. Shoot freezes the tilt and starts a countdown, OnFrame
 * lifts the freeze once the countdown is over and the body stands still, and going inactive clears
 * all of it for the next use.
 */
#include "game/merge/Mover.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/scene/Rigidbody.h"

void Mover::OnCreated() {
    _rigidbody = GetComponent<engine::Rigidbody>();
}

void Mover::Shoot() {
    _isMoving = true;
    if (_rigidbody) {
        _rigidbody->SetConstraints(engine::Freeze::RotationX | engine::Freeze::RotationZ);
        _rigidbody->AddForce(engine::Vec3(0, 0, 1) * static_cast<float>(_shootPower),
                             engine::ForceMode::Impulse);
    }
    // A body may still read zero speed just after the impulse, and this delay keeps OnFrame from
    // taking that for rest.
    _countdownRotation = _rotationDelay;
}

void Mover::OnFrame() {
    if (_countdownRotation > 0) _countdownRotation -= engine::Time::DeltaTime();
    // A resting body reads exactly zero (the physics layer zeroes sleeping bodies).
    if (_isMoving && _countdownRotation <= 0 && _rigidbody && _rigidbody->Speed() == 0) {
        _rigidbody->SetConstraints(engine::Freeze::None);
        _isMoving = false;
    }
}

void Mover::OnBecameInactive() {
    if (_rigidbody) {
        _rigidbody->SetVelocity(engine::Vec3(0));
        _rigidbody->SetAngularVelocity(engine::Vec3(0));
        _rigidbody->SetConstraints(engine::Freeze::None);
    }
    GetTransform().SetRotation(engine::QuatIdentity());
    GetTransform().SetLocalScale(engine::Vec3(1));
    _isMoving = false;
    _countdownRotation = 0;
}
