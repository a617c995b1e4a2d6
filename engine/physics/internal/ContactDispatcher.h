#pragma once
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>

namespace engine::physics_internal {

// Keeps contact points out to the bodies' contact offsets, so a pair counts as touching
// from that gap on (sphere pairs included, which otherwise only report overlaps).
class ContactDispatcher : public btCollisionDispatcher {
public:
    explicit ContactDispatcher(btCollisionConfiguration* config);

    btPersistentManifold* getNewManifold(const btCollisionObject* b0,
                                         const btCollisionObject* b1) override;

    // The narrow phase of one pair; `algorithm` is made on first use and kept with the pair.
    static void Collide(btCollisionObject* o0, btCollisionObject* o1,
                        btCollisionAlgorithm*& algorithm, btCollisionDispatcher& dispatcher,
                        const btDispatcherInfo& info);

private:
    static void NearPair(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                         const btDispatcherInfo& info);
};

}  // namespace engine::physics_internal
