#pragma once
#include "engine/core/Event.h"
#include "game/bricks/item/Item.h"

namespace BricksBreaker {

// Vanishes when a ball passes through it; the player gets one more ball after the round.
class PickupableBall : public Item {
public:
    static inline engine::Event<> PickedUpBallEvent;

    PickupableBall() : Item(ItemType::PickupableBall) {}

protected:
    void OnTriggerEntered(engine::SceneObject& other) override;
};

}  // namespace BricksBreaker
