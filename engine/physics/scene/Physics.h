/*
 * Scene-side entry to physics queries: static calls that act on the current world's system and
 * report scene objects instead of body handles. Callers need no object of their own and get empty
 * results when physics is not installed.
 */
#pragma once
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Queries.h"

namespace engine {

class SceneObject;

struct RaycastHit {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};  // facing against the cast
    float distance = 0;
    // Null when the hit body's id maps to no mirrored object.
    SceneObject* object = nullptr;
};

// Queries against the current world's bodies, with layer masks.
class Physics {
public:
    static std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                             uint32_t layerMask = kAllLayers,
                                             QueryTriggers triggers = QueryTriggers::Hit);
    static std::optional<RaycastHit> SphereCast(Vec3 origin, float radius, Vec3 direction,
                                                float maxDistance, uint32_t layerMask = kAllLayers);
    // Holds no null entries; the order is the one the world returned.
    static std::vector<SceneObject*> OverlapSphere(Vec3 center, float radius,
                                                   uint32_t layerMask = kAllLayers,
                                                   QueryTriggers triggers = QueryTriggers::Hit);
    static void SetLayerCollision(int layerA, int layerB, bool collide);
};

}  // namespace engine
