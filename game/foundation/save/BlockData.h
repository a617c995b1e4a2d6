#pragma once
#include <cstddef>

#include "engine/core/Math.h"

// Snapshot of one merge-game block; read-only once made. No value equality: two equal
// snapshots are still two blocks.
class BlockData {
public:
    // Everything zero (rotation too): what a stored block with no members reads as.
    BlockData() = default;
    BlockData(engine::Vec3 position, engine::Quat rotation, int index, bool isEmpty,
              bool isOnTheStart)
        : _position(position),
          _rotation(rotation),
          _index(index),
          _isEmpty(isEmpty),
          _isOnTheStart(isOnTheStart) {}
    // Identity rotation, both flags false.
    BlockData(engine::Vec3 position, int index)
        : _position(position), _rotation(engine::QuatIdentity()), _index(index) {}

    engine::Vec3 Position() const { return _position; }  // world position
    engine::Quat Rotation() const { return _rotation; }  // world rotation
    int Index() const { return _index; }                 // block value index
    bool IsEmpty() const { return _isEmpty; }
    bool IsOnTheStart() const { return _isOnTheStart; }  // stands on the launch position

    // A board holds a few dozen blocks; a stored list is read up to this many, the rest
    // skipped (a file of thousands would cost gigabytes once they are on the board).
    static constexpr size_t kMaxStored = 256;

    template <class Self, class V>
    static void Visit(Self& r, V&& v) {
        v("Position", r._position);
        v("Rotation", r._rotation);
        v("Index", r._index);
        v("IsEmpty", r._isEmpty);
        v("IsOnTheStart", r._isOnTheStart);
    }

private:
    engine::Vec3 _position{0.0f, 0.0f, 0.0f};
    engine::Quat _rotation{0.0f, 0.0f, 0.0f, 0.0f};
    int _index = 0;
    bool _isEmpty = false;
    bool _isOnTheStart = false;
};
