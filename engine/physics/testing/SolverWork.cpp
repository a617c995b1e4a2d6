/*
 * Sizes up the solver's current load by reading three counts out of the Bullet world behind a
 * PhysicsWorld; it steps nothing, so they describe the moment of the call.
 */
#include "engine/physics/testing/SolverWork.h"

#include <btBulletDynamicsCommon.h>

#include "engine/physics/internal/WorldImpl.h"

namespace engine::physics_testing {

SolverWork CountSolverWork(const PhysicsWorld& world) {
    const PhysicsWorld::Impl& w = world.Internals();
    SolverWork work;
    work.bodies = w.world->getNumCollisionObjects();
    work.pairs = w.broadphase->getOverlappingPairCache()->getNumOverlappingPairs();
    work.manifolds = w.world->getDispatcher()->getNumManifolds();
    return work;
}

}  // namespace engine::physics_testing
