#include "game/bricks/Ball.h"

#include "engine/core/GameObject.h"
#include "game/bricks/FinishZone.h"
#include "game/bricks/RaycastMover.h"
#include "game/bricks/item/IDamageable.h"
#include "game/bricks/ui/UIViewerGame.h"

namespace BricksBreaker {

void Ball::OnCreate() { _mover = GetComponent<RaycastMover>(); }

void Ball::OnEnable() {
    _recall = ::UI::BricksBreaker::UIViewerGame::ReturningToFinishEvent.Subscribe([this] { ReturningToFinish(); });
}

void Ball::OnDisable() {
    _recall.Reset();
    _shot = false;
}

void Ball::Shoot(engine::Vec3 direction) {
    if (!_mover) return;
    _mover->Shoot(direction);
    _shot = true;
}

void Ball::ReturningToFinish() {
    if (!_shot || !Owner().ActiveInHierarchy()) return;
    Owner().SetActive(false);
    BallReturnedEvent.Raise();
}

void Ball::OnContactEnter(const engine::ContactInfo& contact) {
    if (!contact.other) return;
    if (auto* damageable = contact.other->GetComponent<IDamageable>()) damageable->TakeDamage(_power);
}

void Ball::OnTriggerEnter(engine::GameObject& other) {
    if (other.GetComponent<FinishZone>()) ReturningToFinish();
}

}  // namespace BricksBreaker
