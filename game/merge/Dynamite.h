#pragma once
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "game/merge/Item.h"

// The dynamite charge: the first block it touches leaves the board with it.
class Dynamite : public Item {
public:
    // The dynamite's own position at the moment of the hit.
    static inline engine::Event<engine::Vec3> DynamiteCollidedEvent;

protected:
    void OnContact(const engine::ContactInfo& contact) override;
};
