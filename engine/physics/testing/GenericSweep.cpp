#include "engine/physics/testing/GenericSweep.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "engine/physics/internal/Convert.h"
#include "engine/physics/internal/WorldImpl.h"

namespace engine::physics_testing {
namespace {

using physics_internal::Body;

struct Closest : btCollisionWorld::ClosestConvexResultCallback {
    Closest(const btVector3& from, const btVector3& to, uint32_t mask, QueryTriggers triggers)
        : ClosestConvexResultCallback(from, to), _mask(mask), _triggers(triggers) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const Body& body = *static_cast<const Body*>(object->getUserPointer());
        return ((_mask >> body.def.layer) & 1u) != 0 &&
               (_triggers == QueryTriggers::Hit || !body.def.isTrigger);
    }

    uint32_t _mask;
    QueryTriggers _triggers;
};

}  // namespace

std::optional<CastHit> GenericSphereSweep(const PhysicsWorld& world, Vec3 origin, float radius,
                                          Vec3 direction, float maxDistance, uint32_t layerMask,
                                          QueryTriggers triggers) {
    const float length = glm::length(direction);
    if (length < 1e-8f || radius <= 0) return std::nullopt;
    const Vec3 d = direction / length;
    const float reach = std::min(maxDistance, kMaxQueryDistance);
    const btVector3 from = physics_internal::ToBt(origin),
                    to = physics_internal::ToBt(origin + d * reach);
    btSphereShape sphere(radius);
    Closest result(from, to, layerMask, triggers);
    const btQuaternion none(0, 0, 0, 1);
    world.Internals().FlushAabbs();
    world.Internals().world->convexSweepTest(&sphere, btTransform(none, from),
                                             btTransform(none, to), result);
    if (!result.hasHit()) return std::nullopt;
    const Body& body = *static_cast<const Body*>(result.m_hitCollisionObject->getUserPointer());
    return CastHit{physics_internal::ToVec3(result.m_hitPointWorld),
                   physics_internal::ToVec3(result.m_hitNormalWorld),
                   result.m_closestHitFraction * reach, body.def.userId, body.handle};
}

}  // namespace engine::physics_testing
