#pragma once
#include <cstdint>
#include <optional>

#include "engine/physics/PhysicsWorld.h"

namespace engine::physics_testing {

// The solver library's own generic convex sweep of a sphere through the same world and
// filters (each body the cast trees offer, so bodies outside the solver count too): the
// yardstick that SphereCast is checked and timed against. Its distances stop about 0.001
// short of the touch and starts in contact only count when moving in.
std::optional<CastHit> GenericSphereSweep(const PhysicsWorld& world, Vec3 origin, float radius,
                                          Vec3 direction, float maxDistance,
                                          uint32_t layerMask = kAllLayers,
                                          QueryTriggers triggers = QueryTriggers::Ignore);

}  // namespace engine::physics_testing
