#pragma once
#include <cstdint>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "game/bricks/item/Item.h"

namespace BricksBreaker {

// Explodes when a ball passes through it: every damageable body within the radius takes a
// large blow, then the bomb leaves the board.
class Bomb : public Item {
public:
    struct Def {
        int power = 500;         // damage to each body in the blast
        float radius = 1.0f;     // units
        uint32_t layerMask = 0;  // layers searched by the blast (the numbered items)
    };
    static inline engine::Event<engine::Vec3> BombExplodedEvent;  // the bomb's world position

    explicit Bomb(const Def& def) : Item(ItemType::Bomb), _def(def) {}
    const Def& Settings() const { return _def; }

protected:
    void OnTriggerEntered(engine::SceneObject& other) override;

private:
    Def _def;
};

}  // namespace BricksBreaker
