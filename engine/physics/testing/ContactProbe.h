#pragma once
#include <optional>

#include "engine/physics/PhysicsWorld.h"

namespace engine::physics_testing {

// Which narrow phase answers: the engine's own (exact nearest points where it has them) or
// the solver library's general one for every pair, as the cast pairs used before.
enum class NarrowPhase { Engine, General };

struct ContactSample {
    Vec3 onA{0.0f};      // units, world: the point on body A's surface
    Vec3 onB{0.0f};      // the point on body B's surface
    Vec3 normal{0.0f};   // unit, from B towards A
    float distance = 0;  // units between the two points along the normal; below 0: overlap
};

// The deepest point that `phase` reports for the pair of `a` and `b` as they stand now, met
// for the first time, shape by shape (a compound's children as placed in it); nothing when
// none lies within the pair's contact reach.
std::optional<ContactSample> ProbeContact(const PhysicsWorld& world, BodyHandle a, BodyHandle b,
                                          NarrowPhase phase);

// Makes the world find the touches of its cast pairs with the general narrow phase from now
// on (pairs already met keep theirs), so a test can hold the two against each other.
void UseGeneralContacts(PhysicsWorld& world);

}  // namespace engine::physics_testing
