/*
 * Switches the item off when a ball enters its trigger, before raising the event, so listeners
 * find it already inactive.
 */
#include "game/bricks/item/PickupableBall.h"

#include "engine/core/SceneObject.h"
#include "game/bricks/Ball.h"

namespace BricksBreaker {

void PickupableBall::OnTriggerEntered(engine::SceneObject& other) {
    if (!other.GetComponent<Ball>()) return;
    Owner().SetActive(false);
    PickedUpBallEvent.Raise();
}

}  // namespace BricksBreaker
