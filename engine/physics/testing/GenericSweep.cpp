#include "engine/physics/testing/GenericSweep.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "engine/physics/internal/Convert.h"
#include "engine/physics/internal/QueryTrees.h"
#include "engine/physics/internal/WorldImpl.h"

namespace engine::physics_testing {
namespace {

using physics_internal::Body;

// Bodies outside the solver have no broad-phase entry, so the candidates come from the cast
// trees (which hold every body) and each goes through the generic sweep of one object.
struct Sweep {
    btCollisionWorld::ClosestConvexResultCallback result;
    const btConvexShape* shape;
    btTransform from, to;
    QueryTriggers triggers;
    float allowedPenetration;
    float reach;

    // Every body whose box meets the whole sweep is tried, as the library's own world does.
    static float Visit(void* context, const Body& body) {
        auto& s = *static_cast<Sweep*>(context);
        if (s.result.m_closestHitFraction == 0.0f) return s.reach;
        if (s.triggers == QueryTriggers::Ignore && body.def.isTrigger) return s.reach;
        btCollisionObject* object = body.rigid.get();
        btCollisionWorld::objectQuerySingle(
            s.shape, s.from, s.to, object, object->getCollisionShape(), object->getWorldTransform(),
            s.result, s.allowedPenetration);
        return s.reach;
    }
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
    const btQuaternion none(0, 0, 0, 1);
    const PhysicsWorld::Impl& w = world.Internals();
    w.FlushAabbs();
    Sweep sweep{{from, to}, &sphere, btTransform(none, from), btTransform(none, to), triggers,
                0.0f,       reach};
    w.queryTrees->Cast(layerMask, origin, d, reach, radius, &Sweep::Visit, &sweep);
    const auto& result = sweep.result;
    if (!result.hasHit()) return std::nullopt;
    const Body& body = *static_cast<const Body*>(result.m_hitCollisionObject->getUserPointer());
    return CastHit{physics_internal::ToVec3(result.m_hitPointWorld),
                   physics_internal::ToVec3(result.m_hitNormalWorld),
                   result.m_closestHitFraction * reach, body.def.userId, body.handle};
}

}  // namespace engine::physics_testing
