#pragma once
#include <cstdint>

namespace engine {

// Names one body of a PhysicsWorld. When the body is destroyed its slot's generation moves
// on, so an old handle goes stale: calls with it do nothing and getters return defaults.
struct BodyHandle {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 never names a body

    bool IsNull() const { return generation == 0; }
    friend bool operator==(const BodyHandle&, const BodyHandle&) = default;
};

}  // namespace engine
