/*
 * Each round event gives the item a target one cell down z and a random speed, and OnFrame walks
 * it there. The subscription lasts only while the item is active, so items waiting in a pool do
 * not move.
 */
#include "game/bricks/item/AlongZMover.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/bricks/GameLogicBricksBreaker.h"
#include "game/bricks/Motion.h"

namespace BricksBreaker {

void AlongZMover::OnBecameActive() {
    _movingOnOneCell =
        GameLogicBricksBreaker::MovingOnOneCellEvent.Subscribe([this] { StartStep(); });
}

void AlongZMover::OnBecameInactive() {
    _movingOnOneCell.Reset();
    // Drops an unfinished step, so a reused item does not walk to its old target.
    _canMove = false;
}

void AlongZMover::StartStep() {
    _speed = engine::Random::Range(kMinSpeed, kMaxSpeed);
    _targetPosition = GetTransform().Position() - engine::Vec3(0, 0, kCell);
    _canMove = true;
}

void AlongZMover::OnFrame() {
    if (!_canMove) return;
    engine::Transform& t = GetTransform();
    const engine::Vec3 position =
        MoveTowards(t.Position(), _targetPosition, _speed * engine::Time::DeltaTime());
    t.SetPosition(position);
    const engine::Vec3 left = _targetPosition - position;
    // Compares squared length: 1e-10 means within 0.00001 units.
    if (glm::dot(left, left) >= 1e-10f) return;
    _canMove = false;
    // Tested only on arrival: a step from z = 3 to 2 plays on, one from 2 to 1 raises the event.
    if (position.z <= kGameOverZ) GameOverEvent.Raise();
}

}  // namespace BricksBreaker
