#include "game/bricks/RaycastMover.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/scene/PhysicsSystem.h"
#include "game/bricks/Motion.h"

namespace BricksBreaker {
namespace {

constexpr float kMinLength = 1e-5f;

engine::Vec3 Horizontal(engine::Vec3 v) {
    return {v.x, 0, v.z};
}

}  // namespace

void RaycastMover::OnBecameActive() {
    // A pooled ball starts still where it stands, not at the last flight's surface.
    _collisionPoint = GetTransform().Position();
    _moveDirection = {0, 0, 0};
    _canMove = false;
}

void RaycastMover::OnBecameInactive() {
    _canMove = false;
}

void RaycastMover::Shoot(engine::Vec3 direction) {
    engine::Vec3 flat = Horizontal(direction);
    const float length = glm::length(flat);
    flat = length > kMinLength ? flat / length : engine::Vec3(0, 0, 0);
    _moveDirection = flat;
    CheckCollision(flat);
    _canMove = true;
}

void RaycastMover::CheckCollision(engine::Vec3 direction) {
    engine::PhysicsSystem* physics = engine::PhysicsSystem::Current();
    if (!physics) return;
    const engine::Vec3 position = GetTransform().Position();
    // Bounce surfaces stand still while balls fly (items step between flights; one switched
    // on or off reaches the physics at once), so the cast skips bringing every body up to
    // date first: with a stream in flight that walk would cost more than the casts.
    SurfaceSearchEvent.Raise(position, direction);
    const auto hit =
        physics->Bodies().SphereCast(position, kRadius, direction, kMaxDistance, kLayerMask);
    if (!hit) return;
    _collisionPoint = position + direction * (hit->distance - kBackOff);
    if (hit->distance > kTouchDistance) return;
    const engine::Vec3 old = _moveDirection;
    engine::Vec3 mirrored = Horizontal(old - 2.0f * glm::dot(old, hit->normal) * hit->normal);
    // A normal with a vertical part (an edge, a slanted face) leaves a shorter mirror, or
    // none at all: keep the speed on the board and never stop the ball.
    float length = glm::length(mirrored);
    if (length < kMinLength) {
        mirrored = -Horizontal(old);
        length = glm::length(mirrored);
    }
    _moveDirection = length < kMinLength ? engine::Vec3(0, 0, 0) : mirrored / length;
}

void RaycastMover::OnFrame() {
    if (!_canMove) return;
    engine::Transform& t = GetTransform();
    t.SetPosition(MoveTowards(t.Position(), _collisionPoint,
                              static_cast<float>(_speed) * engine::Time::DeltaTime()));
}

void RaycastMover::OnFixedStep() {
    if (!_canMove) return;
    const engine::Vec3 left = _collisionPoint - GetTransform().Position();
    if (glm::dot(left, left) < kLookAheadSquared) CheckCollision(_moveDirection);
}

}  // namespace BricksBreaker
