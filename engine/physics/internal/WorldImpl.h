#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/internal/Body.h"

class btCollisionAlgorithm;
class btDbvtBroadphase;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btPersistentManifold;
class btSequentialImpulseConstraintSolver;

namespace engine::physics_internal {
class ContactDispatcher;
class LayerFilter;
class QueryTrees;
class SphereContacts;
}  // namespace engine::physics_internal

namespace engine {

struct PhysicsWorld::Impl {
    explicit Impl(const PhysicsWorldDef& def);
    ~Impl();

    // Live body of a handle, or null when the handle is stale.
    physics_internal::Body* Find(BodyHandle handle) const;
    // Same, with a warning naming `call` when stale.
    physics_internal::Body* FindForChange(BodyHandle handle, const char* call) const;

    void AddToWorld(physics_internal::Body& body);
    // `endPairs`: its touching pairs end now (disable, destroy) instead of at the next step.
    void RemoveFromWorld(physics_internal::Body& body, bool endPairs);
    // Wakes the body and what it may now touch after it was moved or changed.
    void Wake(physics_internal::Body& body);
    // Applies kind, trigger, mass, drag and freeze to the solver body.
    void ApplySettings(physics_internal::Body& body);
    void RebuildShapes(physics_internal::Body& body);
    // Drops the broad-phase pairs that the layer matrix no longer allows.
    void DropFilteredPairs();
    // Kinematic targets only reach the broad phase before a query or a step, so a body moved
    // several times in between is boxed once.
    void MarkAabbStale(physics_internal::Body& body);
    void FlushAabbs() const;

    // Whether the body needs the solver: dynamic and static bodies do, kinematic ones only
    // while a dynamic body lives on a layer they meet (they have nothing else to push).
    bool WantsSolver(const physics_internal::Body& body) const;
    void JoinSolver(physics_internal::Body& body);
    void LeaveSolver(physics_internal::Body& body);
    // Moves kinematic bodies in or out of the solver after dynamic layers or the matrix changed.
    void UpdateSolverMembership();
    // Kinematic bodies outside the solver: velocities from their moves before the step, their
    // touches found through the cast trees and their sleep after it, as the solver does.
    void SaveCastKinematics(float dt);
    void CastContacts();
    void UpdateCastActivation(float dt);
    void DropCastPairs(const physics_internal::Body& body);
    void DropCastPair(btCollisionAlgorithm* algorithm);

    void ApplyPendingTorques(float dt);
    void CapSpin(physics_internal::Body& body);
    void AfterStep();
    void TrackContacts();
    ContactEvent MakeEvent(const physics_internal::Body& a, const physics_internal::Body& b) const;

    std::unique_ptr<btDefaultCollisionConfiguration> config;
    // Closed-form sphere contacts of the cast pairs; outlives the dispatchers that use it.
    std::unique_ptr<physics_internal::SphereContacts> sphereContacts;
    std::unique_ptr<physics_internal::ContactDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    // Manifolds of the pairs found through the cast trees, kept apart from the solver's.
    std::unique_ptr<physics_internal::ContactDispatcher> castDispatcher;
    std::unique_ptr<physics_internal::LayerFilter> filter;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;

    struct Slot {
        std::unique_ptr<physics_internal::Body> body;
        uint32_t generation = 1;
    };
    std::vector<Slot> slots;
    std::vector<uint32_t> freeSlots;
    int bodyCount = 0;
    std::array<uint32_t, 32> layerMasks{};
    Vec3 gravity{0.0f};

    std::array<int, 32> dynamicCount{};  // dynamic bodies in the world, per layer
    uint32_t dynamicLayers = 0;          // layers where that count is above zero
    bool membershipStale = false;
    std::vector<physics_internal::Body*> castBodies;  // in the world, out of the solver
    struct CastPair {
        physics_internal::Body* a;  // lower slot
        physics_internal::Body* b;
        btCollisionAlgorithm* algorithm = nullptr;
        uint32_t seen = 0;
    };
    std::unordered_map<uint64_t, CastPair> castPairs;  // by pair key
    uint32_t castStamp = 0;
    std::vector<physics_internal::Body*> castScratch;

    // Bodies with torque or angular acceleration waiting for the next step.
    std::vector<physics_internal::Body*> pendingSpin;

    // Pair keys (low slot << 32 | high slot) touching after the last step, sorted.
    std::vector<uint64_t> touching;
    std::vector<uint64_t> touchingNext;
    struct ManifoldRef {
        uint64_t key;
        const btPersistentManifold* manifold;
        float depth;  // least point distance, units (negative: overlap)
    };
    std::vector<ManifoldRef> manifoldRefs;
    std::vector<ContactEvent> newContacts;
    std::vector<ContactEvent> endedContacts;
    std::vector<ContactEvent> endedBeforeStep;

    std::vector<ShapeOverlap> queryScratch;
    mutable std::vector<physics_internal::Body*> staleAabbs;
    std::unique_ptr<physics_internal::QueryTrees> queryTrees;
};

}  // namespace engine
