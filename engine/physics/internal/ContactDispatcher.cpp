/*
 * Runs Bullet's narrow phase with contact distances widened by the contact offsets of the two
 * bodies. The constructor installs a near callback, which Bullet calls for overlapping broad-phase
 * pairs; it unpacks the pair and hands it to the shared collision routine. While that routine
 * runs, the collision algorithms ask the dispatcher for manifolds, whose breaking distance is
 * raised to the same summed offsets.
 */
#include "engine/physics/internal/ContactDispatcher.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <btBulletCollisionCommon.h>

#include "engine/physics/internal/Body.h"

namespace engine::physics_internal {
namespace {

// Objects without a Body behind their user pointer count as offset 0, so they add nothing to the
// pair's reach.
float OffsetOf(const btCollisionObject* object) {
    const Body* body = static_cast<const Body*>(object->getUserPointer());
    return body ? body->def.contactOffset : 0.0f;
}

}  // namespace

ContactDispatcher::ContactDispatcher(btCollisionConfiguration* config)
    : btCollisionDispatcher(config) {
    setNearCallback(&NearPair);
}

btPersistentManifold* ContactDispatcher::getNewManifold(const btCollisionObject* b0,
                                                        const btCollisionObject* b1) {
    btPersistentManifold* manifold = btCollisionDispatcher::getNewManifold(b0, b1);
    const float reach = OffsetOf(b0) + OffsetOf(b1);
    // Only ever raised: a manifold drops points farther apart than this threshold, so offsets of
    // 0.03 and 0.02 need at least 0.05, while a larger value from Bullet stays.
    if (manifold->getContactBreakingThreshold() < reach)
        manifold->setContactBreakingThreshold(reach);
    return manifold;
}

void ContactDispatcher::Collide(btCollisionObject* o0, btCollisionObject* o1,
                                btCollisionAlgorithm*& algorithm, btCollisionDispatcher& dispatcher,
                                const btDispatcherInfo& info) {
    if (!dispatcher.needsCollision(o0, o1)) return;
    btCollisionObjectWrapper w0(nullptr, o0->getCollisionShape(), o0, o0->getWorldTransform(), -1,
                                -1);
    btCollisionObjectWrapper w1(nullptr, o1->getCollisionShape(), o1, o1->getWorldTransform(), -1,
                                -1);
    if (!algorithm)
        algorithm = dispatcher.findAlgorithm(&w0, &w1, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    if (!algorithm) return;
    btManifoldResult result(&w0, &w1);
    // Given a threshold, a compound asks throwaway child algorithms whose points go with
    // them, so it never touches anything. Its children keep algorithms of their own, whose
    // manifolds hold points out to the offsets (getNewManifold) without one.
    const bool compound =
        o0->getCollisionShape()->isCompound() || o1->getCollisionShape()->isCompound();
    result.m_closestPointDistanceThreshold = compound ? 0.0f : OffsetOf(o0) + OffsetOf(o1);
    // Runs the discrete test whatever mode `info` asks for; no time of impact is computed here.
    algorithm->processCollision(&w0, &w1, info, &result);
}

void ContactDispatcher::NearPair(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                 const btDispatcherInfo& info) {
    Collide(static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject),
            static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject), pair.m_algorithm,
            dispatcher, info);
}

}  // namespace engine::physics_internal
