#pragma once
#include "engine/core/Component.h"
#include "game/foundation/save/ItemData.h"
#include "game/foundation/save/ItemType.h"

namespace BricksBreaker {

using ::ItemData;
using ::ItemType;

// Base of the five kinds of item on the board. The kind is fixed by the template; health
// is -1 (none) until a numbered item is initialised.
class Item : public engine::Component {
public:
    ItemType Type() const { return _type; }
    int Health() const { return _health; }
    // Kind, current world position and health.
    ItemData GetData() const;

protected:
    explicit Item(ItemType type, int health = -1) : _health(health), _type(type) {}

    int _health;

private:
    ItemType _type;
};

}  // namespace BricksBreaker
