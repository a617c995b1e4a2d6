#pragma once
#include <cstddef>

#include "engine/core/Math.h"
#include "game/foundation/save/ItemType.h"

// Snapshot of one bricks-breaker item; read-only once made. No value equality.
class ItemData {
public:
    // Cube at the origin with 0 health: what a stored item with no members reads as.
    ItemData() = default;
    ItemData(ItemType type, engine::Vec3 position, int health)
        : _type(type), _position(position), _health(health) {}

    ItemType Type() const { return _type; }
    engine::Vec3 Position() const { return _position; }  // world position
    int Health() const { return _health; }               // hit points; -1 for items without

    // A board holds a few dozen items; a stored list is read up to this many, the rest
    // skipped (a file of thousands would cost gigabytes once they are on the board).
    static constexpr size_t kMaxStored = 256;

    template <class Self, class V>
    static void Visit(Self& r, V&& v) {
        v("Type", r._type);
        v("Position", r._position);
        v("Health", r._health);
    }

private:
    ItemType _type = ItemType::Cube;
    engine::Vec3 _position{0.0f, 0.0f, 0.0f};
    int _health = 0;
};
