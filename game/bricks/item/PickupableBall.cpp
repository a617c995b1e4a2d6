#include "game/bricks/item/PickupableBall.h"

#include "engine/core/GameObject.h"
#include "game/bricks/Ball.h"

namespace BricksBreaker {

void PickupableBall::OnTriggerEnter(engine::GameObject& other) {
    if (!other.GetComponent<Ball>()) return;
    Owner().SetActive(false);
    PickedUpBallEvent.Raise();
}

}  // namespace BricksBreaker
