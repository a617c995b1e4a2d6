#pragma once
#include "engine/physics/PhysicsWorld.h"

namespace engine::physics_testing {

// What the solver holds right now: bodies in its world, broad-phase pairs and the contact
// manifolds it would solve. Bodies that find their touches by casts add to none of them.
struct SolverWork {
    int bodies = 0;
    int pairs = 0;
    int manifolds = 0;
};
SolverWork CountSolverWork(const PhysicsWorld& world);

}  // namespace engine::physics_testing
