/*
 * Connects a pooled ball to the board: contacts become damage, and the finish zone or the recall
 * event sends the ball back through ReturningToFinish.
 */
#include "game/bricks/Ball.h"

#include "engine/core/SceneObject.h"
#include "game/bricks/FinishZone.h"
#include "game/bricks/RaycastMover.h"
#include "game/bricks/item/IDamageable.h"
#include "game/bricks/ui/UIViewerGame.h"

namespace BricksBreaker {

void Ball::OnCreated() {
    _mover = GetComponent<RaycastMover>();
}

void Ball::OnBecameActive() {
    _recall = ::UI::BricksBreaker::UIViewerGame::ReturningToFinishEvent.Subscribe(
        [this] { ReturningToFinish(); });
}

void Ball::OnBecameInactive() {
    _recall.Reset();
    // A pooled ball is reused, so its next flight must begin as a waiting ball that ignores
    // recalls.
    _shot = false;
}

void Ball::Shoot(engine::Vec3 direction) {
    if (!_mover) return;
    _mover->Shoot(direction);
    _shot = true;
}

void Ball::ReturningToFinish() {
    if (!_shot || !Owner().ActiveInHierarchy()) return;
    // Deactivated before the event is raised, so listeners counting returns find this ball already
    // off the board.
    Owner().SetActive(false);
    BallReturnedEvent.Raise();
}

void Ball::OnContact(const engine::ContactInfo& contact) {
    if (!contact.other) return;
    if (auto* damageable = contact.other->GetComponent<IDamageable>())
        damageable->TakeDamage(_power);
}

void Ball::OnTriggerEntered(engine::SceneObject& other) {
    if (other.GetComponent<FinishZone>()) ReturningToFinish();
}

}  // namespace BricksBreaker
