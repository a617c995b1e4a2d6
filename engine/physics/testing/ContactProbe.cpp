/*
 * Measures the contact between two bodies apart from the simulation: a private dispatcher runs one
 * pair algorithm for each pair of shapes, and the deepest point found is returned. The Engine
 * phase adds the closed-form sphere contacts to that dispatcher, so their result can be compared
 * with what the dispatcher gives without them. Algorithms are handed back to the dispatcher before
 * it goes.
 */
#include "engine/physics/testing/ContactProbe.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/physics/internal/ContactDispatcher.h"
#include "engine/physics/internal/Convert.h"
#include "engine/physics/internal/SphereContacts.h"
#include "engine/physics/internal/WorldImpl.h"

namespace engine::physics_testing {

using physics_internal::ToVec3;

namespace {

// A body's shapes as the pair algorithms meet them: a compound's children one by one at
// their place, as the library's compound algorithm hands them over.
struct Leaf {
    const btCollisionShape* shape;
    btTransform place;
    int index;
};

std::vector<Leaf> LeavesOf(const btCollisionObject& object) {
    const btCollisionShape* root = object.getCollisionShape();
    // Index -1 marks a shape that is the whole body. Compounds are opened one level: a body at (1,
    // 0, 0) without rotation and a child at (0, 2, 0) give a leaf at (1, 2, 0).
    if (!root->isCompound()) return {{root, object.getWorldTransform(), -1}};
    const auto* compound = static_cast<const btCompoundShape*>(root);
    std::vector<Leaf> leaves;
    for (int i = 0; i < compound->getNumChildShapes(); ++i)
        leaves.push_back({compound->getChildShape(i),
                          object.getWorldTransform() * compound->getChildTransform(i), i});
    return leaves;
}

}  // namespace

// Empty both for a stale handle and when no pair yields a contact point. Points and normal are
// reported for a and b in the caller's order.
std::optional<ContactSample> ProbeContact(const PhysicsWorld& world, BodyHandle a, BodyHandle b,
                                          NarrowPhase phase) {
    const PhysicsWorld::Impl& w = world.Internals();
    const physics_internal::Body* bodyA = w.Find(a);
    const physics_internal::Body* bodyB = w.Find(b);
    if (!bodyA || !bodyB) return std::nullopt;
    // Declared first: the dispatcher that uses them goes before them.
    std::unique_ptr<physics_internal::SphereContacts> exact;
    physics_internal::ContactDispatcher dispatcher(w.config.get());
    if (phase == NarrowPhase::Engine) {
        exact = std::make_unique<physics_internal::SphereContacts>(*w.config);
        exact->Register(dispatcher);
    }
    const btCollisionObject* objectA = bodyA->rigid.get();
    const btCollisionObject* objectB = bodyB->rigid.get();
    const btCollisionObjectWrapper rootA(nullptr, objectA->getCollisionShape(), objectA,
                                         objectA->getWorldTransform(), -1, -1);
    const btCollisionObjectWrapper rootB(nullptr, objectB->getCollisionShape(), objectB,
                                         objectB->getWorldTransform(), -1, -1);
    std::vector<btCollisionAlgorithm*> algorithms;
    for (const Leaf& leafA : LeavesOf(*objectA)) {
        for (const Leaf& leafB : LeavesOf(*objectB)) {
            const btCollisionObjectWrapper wA(leafA.index < 0 ? nullptr : &rootA, leafA.shape,
                                              objectA, leafA.place, -1, leafA.index);
            const btCollisionObjectWrapper wB(leafB.index < 0 ? nullptr : &rootB, leafB.shape,
                                              objectB, leafB.place, -1, leafB.index);
            // No shared manifold is passed, so the library's algorithms take their own from this
            // dispatcher, where the loop below finds them.
            btCollisionAlgorithm* algorithm =
                dispatcher.findAlgorithm(&wA, &wB, nullptr, BT_CONTACT_POINT_ALGORITHMS);
            if (!algorithm) continue;
            algorithms.push_back(algorithm);
            btManifoldResult result(&wA, &wB);
            // Offsets of 0.005 each give 0.01, so shapes with a small gap between them can still
            // yield a point.
            result.m_closestPointDistanceThreshold =
                bodyA->def.contactOffset + bodyB->def.contactOffset;
            algorithm->processCollision(&wA, &wB, w.world->getDispatchInfo(), &result);
        }
    }
    std::optional<ContactSample> deepest;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        // A manifold may hold the pair in either order. When b comes first, the points swap and
        // the normal turns, so that it points from b to a either way.
        const bool aFirst = m->getBody0() == objectA;
        for (int p = 0; p < m->getNumContacts(); ++p) {
            const btManifoldPoint& point = m->getContactPoint(p);
            // Negative distance is overlap, so the smallest is the deepest: of 0.002, -0.01 and
            // -0.004, the second is kept.
            if (deepest && point.getDistance() >= deepest->distance) continue;
            const Vec3 onFirst = ToVec3(point.getPositionWorldOnA());
            const Vec3 onSecond = ToVec3(point.getPositionWorldOnB());
            const Vec3 normal = ToVec3(point.m_normalWorldOnB);
            deepest = aFirst ? ContactSample{onFirst, onSecond, normal, point.getDistance()}
                             : ContactSample{onSecond, onFirst, -normal, point.getDistance()};
        }
    }
    // Their memory comes from the dispatcher, so each is destroyed by hand and then handed back.
    // This waits until the points are read, because an algorithm's destructor releases the
    // manifold it owns.
    for (btCollisionAlgorithm* algorithm : algorithms) {
        algorithm->~btCollisionAlgorithm();
        dispatcher.freeCollisionAlgorithm(algorithm);
    }
    return deepest;
}

// Touches only the dispatcher of the cast pairs, not the solver's.
void UseGeneralContacts(PhysicsWorld& world) {
    PhysicsWorld::Impl& w = world.Internals();
    physics_internal::SphereContacts::Unregister(*w.castDispatcher, *w.config);
}

}  // namespace engine::physics_testing
