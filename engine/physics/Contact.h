#pragma once
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/physics/BodyHandle.h"

namespace engine {

enum class ContactKind : uint8_t {
    Collision,  // two solid bodies began to touch
    Trigger,    // a body entered a trigger (or two triggers overlap)
};

// One pair that began (or ended) touching during the last step. `a` has the lower slot
// index. Ended pairs carry only kind, bodies and ids.
struct ContactEvent {
    ContactKind kind = ContactKind::Collision;
    BodyHandle a, b;
    uint64_t userA = 0, userB = 0;
    Vec3 point{0.0f};             // world, middle of the deepest contact point
    Vec3 normal{0.0f};            // unit, from b towards a (the way a is pushed)
    Vec3 relativeVelocity{0.0f};  // units/s, velocity of a minus b at the point, after the step
};

}  // namespace engine
