/*
 * Snapshots an item's kind, position and health at the moment of the call.
 */
#include "game/bricks/item/Item.h"

#include "engine/core/Transform.h"

namespace BricksBreaker {

ItemData Item::GetData() const {
    return ItemData(_type, GetTransform().Position(), _health);
}

}  // namespace BricksBreaker
