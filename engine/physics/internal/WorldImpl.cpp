/*
 * Runs the bodies in two groups: those in the library's dynamics world, and kinematic bodies that
 * can meet no dynamic layer, which stay outside it in castBodies. AddToWorld and
 * UpdateSolverMembership decide the group from the count of dynamic bodies on each layer. The
 * outside group gets its velocities, sleep state and contacts from the Cast functions here, which
 * find partners through the query trees and collide them on a dispatcher of their own.
 * TrackContacts then merges the manifolds of both dispatchers into one sorted list of touching
 * pairs and derives begin and end events from it. Many lists hold raw body pointers, so a body
 * must go through RemoveFromWorld before it is destroyed.
 */
#include "engine/physics/internal/WorldImpl.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/internal/ContactDispatcher.h"
#include "engine/physics/internal/Convert.h"
#include "engine/physics/internal/QueryTrees.h"
#include "engine/physics/internal/SphereContacts.h"

namespace engine::physics_internal {
namespace {

// Below these speeds for the solver's deactivation time a body falls asleep.
constexpr float kSleepLinear = 0.1f;   // units/s
constexpr float kSleepAngular = 0.1f;  // rad/s

// Works for objects whose user pointer was set to their Body; AfterStep relies on the same link.
const Body* BodyOf(const btCollisionObject* object) {
    return static_cast<const Body*>(object->getUserPointer());
}

// The lower slot goes into the high half, so both orders give one key: (7, 3) and (3, 7) both
// become 3 << 32 | 7. Widening before the shift keeps the index from being shifted out.
// TrackContacts and RemoveFromWorld take the key apart again.
uint64_t PairKey(uint32_t a, uint32_t b) {
    return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a;
}

}  // namespace

// Layer matrix through the proxies' group (own layer bit) and mask (layers it meets); two
// static bodies never pair. Kinematic bodies pair with everything, unlike the default.
class LayerFilter : public btOverlapFilterCallback {
public:
    // Both sides must agree. A body on layer 2 has group 4, so the other's mask needs bit 4 set,
    // and the same holds the other way round.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0 ||
            (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0)
            return false;
        const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        return !(a->isStaticObject() && b->isStaticObject());
    }
};

}  // namespace engine::physics_internal

namespace engine {

using physics_internal::Body;

namespace {
constexpr int kContactPoolSize = 512;
}  // namespace

PhysicsWorld::Impl::Impl(const PhysicsWorldDef& def) : gravity(def.gravity) {
    // The default pools hold 4096 contacts and pair algorithms, 4.4 MB touched up front;
    // a full board has a few hundred, and past the pool the dispatcher takes them from the
    // heap, so the smaller pools change nothing but the memory.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = kContactPoolSize;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = kContactPoolSize;
    config = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher = std::make_unique<physics_internal::ContactDispatcher>(config.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    // A separate dispatcher keeps its own list of manifolds, so the solver does not see the
    // contacts of cast pairs, while TrackContacts can read both lists.
    castDispatcher = std::make_unique<physics_internal::ContactDispatcher>(config.get());
    // Only the cast pairs: the solver's contacts, which push dynamic bodies, stay as they were.
    sphereContacts = std::make_unique<physics_internal::SphereContacts>(*config);
    sphereContacts->Register(*castDispatcher);
    filter = std::make_unique<physics_internal::LayerFilter>();
    // The pair cache keeps a plain pointer, so the filter has to live as long as pairs are being
    // made.
    broadphase->getOverlappingPairCache()->setOverlapFilterCallback(filter.get());
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(),
                                                      solver.get(), config.get());
    world->setGravity(physics_internal::ToBt(gravity));
    queryTrees = std::make_unique<physics_internal::QueryTrees>();
    // At first every layer meets every layer.
    layerMasks.fill(0xFFFFFFFFu);
}

// Algorithms go first, while castDispatcher is there to take back their memory and manifolds.
// Bodies then leave the world before their rigid bodies are destroyed, as the world holds plain
// pointers to them.
PhysicsWorld::Impl::~Impl() {
    for (auto& [key, pair] : castPairs) DropCastPair(pair.algorithm);
    castPairs.clear();
    for (Slot& slot : slots)
        if (slot.body && slot.body->inSolver) world->removeRigidBody(slot.body->rigid.get());
}

// The generation tells a reused slot from the one the handle was made for: a handle for slot 5,
// generation 2, finds nothing once slot 5 is at generation 3.
Body* PhysicsWorld::Impl::Find(BodyHandle handle) const {
    if (handle.index >= slots.size()) return nullptr;
    const Slot& slot = slots[handle.index];
    if (slot.generation != handle.generation || !slot.body) return nullptr;
    return slot.body.get();
}

Body* PhysicsWorld::Impl::FindForChange(BodyHandle handle, const char* call) const {
    Body* body = Find(handle);
    if (!body)
        Log::Warning(std::string("PhysicsWorld::") + call +
                     ": stale or empty body handle, ignored");
    return body;
}

// Puts the body in exactly one group, the solver or castBodies. The layer count is raised first,
// since WantsSolver reads dynamicLayers, and inWorld is set before Wake, which ignores bodies
// outside.
void PhysicsWorld::Impl::AddToWorld(Body& body) {
    if (body.inWorld) return;
    const uint32_t layer = body.def.layer;
    // Kind and layer may change while out of the world: the count keeps what it was given.
    body.countedDynamic = body.def.kind == BodyKind::Dynamic;
    body.countedLayer = uint8_t(layer);
    // The first dynamic body on a layer can pull kinematic bodies into the solver. They are not
    // moved here but marked for the next UpdateSolverMembership.
    if (body.countedDynamic && dynamicCount[layer]++ == 0) {
        dynamicLayers |= 1u << layer;
        membershipStale = true;
    }
    body.inWorld = true;
    if (WantsSolver(body))
        JoinSolver(body);
    else
        castBodies.push_back(&body);
    queryTrees->Add(body);
    Wake(body);
}

// With endPairs false the touching keys stay, so a body that is taken out and put back while still
// in contact produces no end or begin event. Otherwise its pairs leave the list and their end
// events wait for the next TrackContacts.
void PhysicsWorld::Impl::RemoveFromWorld(Body& body, bool endPairs) {
    if (!body.inWorld) return;
    queryTrees->Remove(body);
    if (body.inSolver)
        LeaveSolver(body);
    else
        std::erase(castBodies, &body);
    // Needed for solver bodies too: an awake cast body can have paired with one, and the pair
    // holds a pointer to it.
    DropCastPairs(body);
    body.inWorld = false;
    const uint32_t layer = body.countedLayer;
    if (body.countedDynamic && --dynamicCount[layer] == 0) {
        dynamicLayers &= ~(1u << layer);
        membershipStale = true;
    }
    std::erase(pendingSpin, &body);
    body.pendingSpin = Vec3(0.0f);
    if (!endPairs) return;
    const uint32_t index = body.handle.index;
    std::erase_if(touching, [&](uint64_t key) {
        const uint32_t lo = uint32_t(key >> 32), hi = uint32_t(key);
        if (lo != index && hi != index) return false;
        // The event copies handles and user ids now, while both slots still hold their bodies.
        endedBeforeStep.push_back(MakeEvent(*slots[lo].body, *slots[hi].body));
        return true;
    });
}

// Static and dynamic bodies belong in the solver; a kinematic one joins when its layer meets a
// layer that holds a dynamic body. With mask 0b0101 and dynamicLayers 0b0010 the result is 0 and
// it stays outside.
bool PhysicsWorld::Impl::WantsSolver(const Body& body) const {
    return body.def.kind != BodyKind::Kinematic ||
           (layerMasks[body.def.layer] & dynamicLayers) != 0;
}

void PhysicsWorld::Impl::JoinSolver(Body& body) {
    if (body.inSolver) return;
    const uint32_t layer = body.def.layer;
    // Layer and mask are handed over as they are at this moment; a later change to layerMasks does
    // not reach the proxy by itself.
    world->addRigidBody(body.rigid.get(), int(1u << layer), int(layerMasks[layer]));
    body.inSolver = true;
}

void PhysicsWorld::Impl::LeaveSolver(Body& body) {
    if (!body.inSolver) return;
    world->removeRigidBody(body.rigid.get());
    body.inSolver = false;
    // The proxy is gone, so a box update still waiting for it is called off.
    if (body.aabbStale) {
        std::erase(staleAabbs, &body);
        body.aabbStale = false;
    }
}

// Costs one test unless a layer has gained its first dynamic body or lost its last. The flag can
// be cleared up front, because joining or leaving the solver does not alter the dynamic counts.
void PhysicsWorld::Impl::UpdateSolverMembership() {
    if (!membershipStale) return;
    membershipStale = false;
    for (Slot& slot : slots) {
        Body* body = slot.body.get();
        if (!body || !body->inWorld || body->def.kind != BodyKind::Kinematic) continue;
        const bool wanted = WantsSolver(*body);
        if (wanted == body->inSolver) continue;
        // Its pairs are found anew on the other side from this step on.
        DropCastPairs(*body);
        if (wanted) {
            std::erase(castBodies, body);
            JoinSolver(*body);
        } else {
            LeaveSolver(*body);
            castBodies.push_back(body);
        }
        queryTrees->Touch(*body);
    }
}

// Derives velocity from the distance between the last saved transform and the current one. A move
// of 0.5 units with dt 0.02 gives 25 units/s. dt must not be zero, as the short path divides by
// it.
void PhysicsWorld::Impl::SaveCastKinematics(float dt) {
    for (Body* body : castBodies) {
        btRigidBody& rigid = *body->rigid;
        // A sleeper keeps the velocity it last had; velocityAt in TrackContacts counts it as zero
        // for that reason.
        if (rigid.getActivationState() == ISLAND_SLEEPING) continue;
        const btTransform& from = rigid.getInterpolationWorldTransform();
        const btTransform& to = rigid.getWorldTransform();
        if (from.getBasis() != to.getBasis()) {
            rigid.saveKinematicState(dt);
            continue;
        }
        // Most of them only travel: the turn, the costly part, is nil.
        const btVector3 velocity = (to.getOrigin() - from.getOrigin()) / dt;
        rigid.setLinearVelocity(velocity);
        rigid.setAngularVelocity(btVector3(0, 0, 0));
        rigid.setInterpolationLinearVelocity(velocity);
        rigid.setInterpolationAngularVelocity(btVector3(0, 0, 0));
        // The current place becomes the next call's starting point, so a body that then stays put
        // gets velocity zero.
        rigid.setInterpolationWorldTransform(to);
    }
}

// Does the sleep bookkeeping the solver's world does for its own bodies. It judges by velocities,
// so SaveCastKinematics should have set them first.
void PhysicsWorld::Impl::UpdateCastActivation(float dt) {
    for (Body* body : castBodies) {
        btRigidBody& rigid = *body->rigid;
        rigid.updateDeactivation(dt);
        // The answer is also yes for a body already asleep, which therefore stays so until
        // something activates it.
        if (rigid.wantsSleeping())
            rigid.setActivationState(ISLAND_SLEEPING);
        else if (rigid.getActivationState() != DISABLE_DEACTIVATION)
            rigid.setActivationState(ACTIVE_TAG);
    }
}

// The destructor is called by hand because the object sits in dispatcher memory; it also hands
// back the manifold it owns. The map entry is left for the caller to erase. Null means no
// algorithm was made for the pair.
void PhysicsWorld::Impl::DropCastPair(btCollisionAlgorithm* algorithm) {
    if (!algorithm) return;
    algorithm->~btCollisionAlgorithm();
    castDispatcher->freeCollisionAlgorithm(algorithm);
}

void PhysicsWorld::Impl::DropCastPairs(const Body& body) {
    std::erase_if(castPairs, [&](const auto& entry) {
        const CastPair& pair = entry.second;
        if (pair.a != &body && pair.b != &body) return false;
        DropCastPair(pair.algorithm);
        return true;
    });
}

namespace {

// Gathers the overlap query's hits into a list, so that colliding starts after the tree walk is
// over.
struct CastCandidates {
    const Body* self;
    std::vector<Body*>* out;
    // With cast bodies 3 and 8 awake, 3 takes the pair and 8 skips it. If 3 sleeps it does not
    // look, so 8 takes the pair instead.
    static void Visit(void* context, const Body& other) {
        auto& c = *static_cast<CastCandidates*>(context);
        // A pair of two awake bodies outside the solver is taken from its lower slot only.
        if (&other == c.self || (!other.inSolver && other.rigid->isActive() &&
                                 other.handle.index < c.self->handle.index))
            return;
        c.out->push_back(const_cast<Body*>(&other));
    }
};

}  // namespace

void PhysicsWorld::Impl::CastContacts() {
    // Each pair found in this pass gets this number; the clean-up at the end tells current pairs
    // from old ones by it.
    const uint32_t stamp = ++castStamp;
    const btDispatcherInfo& info = world->getDispatchInfo();
    // As in the solver, a pair with both bodies asleep is not examined; only awake bodies look.
    for (Body* self : castBodies) {
        if (self->def.shapes.empty() || !self->rigid->isActive()) continue;
        Vec3 lo, hi;
        physics_internal::QueryTrees::CastBox(*self, lo, hi);
        castScratch.clear();
        CastCandidates candidates{self, &castScratch};
        queryTrees->Overlap(layerMasks[self->def.layer], lo, hi, &CastCandidates::Visit,
                            &candidates);
        for (Body* other : castScratch) {
            if (other->def.shapes.empty()) continue;
            // The query was limited to layers this body meets; this is the other half of the test,
            // so a pair needs both masks just as in LayerFilter.
            if ((layerMasks[other->def.layer] & (1u << self->def.layer)) == 0) continue;
            // The lower slot is a whichever body did the looking, so the bodies keep their order
            // from pass to pass and an existing entry keeps its algorithm and contact points.
            Body* a = self->handle.index < other->handle.index ? self : other;
            Body* b = a == self ? other : self;
            CastPair& pair =
                castPairs
                    .try_emplace(physics_internal::PairKey(a->handle.index, b->handle.index),
                                 CastPair{a, b})
                    .first->second;
            pair.seen = stamp;
            physics_internal::ContactDispatcher::Collide(a->rigid.get(), b->rigid.get(),
                                                         pair.algorithm, *castDispatcher, info);
        }
    }
    // Pairs whose boxes parted are dropped, as the broad phase drops its pairs; a pair of two
    // sleepers keeps its points until either body wakes.
    std::erase_if(castPairs, [&](const auto& entry) {
        const CastPair& pair = entry.second;
        if (pair.seen == stamp || (!pair.a->rigid->isActive() && !pair.b->rigid->isActive()))
            return false;
        // The entry holds a bare pointer, so the algorithm must be freed before the entry goes.
        DropCastPair(entry.second.algorithm);
        return true;
    });
}

namespace {

// Wakes the movable bodies whose boxes overlap a static body that moved or appeared.
struct WakeInBox : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        // The forced form is needed because a plain activate passes over kinematic bodies.
        if (!object->isStaticObject()) object->activate(true);
        // Returning true keeps the search going to the next box.
        return true;
    }
};

// Covers the bodies WakeInBox cannot reach, since those outside the solver have no broad phase
// proxy.
void WakeCast(void*, const Body& body) {
    if (!body.inSolver && body.def.kind != BodyKind::Static) body.rigid->activate(true);
}

}  // namespace

// A movable body wakes itself. A static one wakes its neighbours instead, through the broad phase
// for solver bodies and the query trees for the rest.
void PhysicsWorld::Impl::Wake(Body& body) {
    if (!body.inWorld) return;
    btRigidBody& rigid = *body.rigid;
    if (body.def.kind != BodyKind::Static) {
        rigid.activate(true);
        return;
    }
    // Pairs of two resting bodies are not examined: the sleepers it may now touch wake up.
    FlushAabbs();
    btVector3 lo, hi;
    rigid.getAabb(lo, hi);
    WakeInBox wake;
    broadphase->aabbTest(lo, hi, wake);
    if (!castBodies.empty())
        queryTrees->Overlap(kAllLayers, physics_internal::ToVec3(lo), physics_internal::ToVec3(hi),
                            &WakeCast, nullptr);
}

// Brings the rigid body in line with its definition. The shapes must already be built, as inertia
// and sweep size are taken from them.
void PhysicsWorld::Impl::ApplySettings(Body& body) {
    btRigidBody& rigid = *body.rigid;
    const BodyDef& def = body.def;
    // Clears the bits decided below and keeps the others.
    int flags = rigid.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (def.kind == BodyKind::Dynamic) {
        rigid.setMassProps(def.mass, physics_internal::ToBt(body.shapes.unitInertia * def.mass));
    } else {
        // Zero mass makes the library set the static flag itself. The flags are therefore written
        // after this call; otherwise a kinematic body would be left static as well.
        rigid.setMassProps(0, btVector3(0, 0, 0));
        flags |= def.kind == BodyKind::Static ? btCollisionObject::CF_STATIC_OBJECT
                                              : btCollisionObject::CF_KINEMATIC_OBJECT;
        rigid.setLinearVelocity(btVector3(0, 0, 0));
        rigid.setAngularVelocity(btVector3(0, 0, 0));
    }
    if (def.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    rigid.setCollisionFlags(flags);
    // A dynamic body moving more than half its thickness in a step is swept, so a small or
    // fast one does not pass through what it hits.
    float thickness = 0;
    if (def.kind == BodyKind::Dynamic && !def.isTrigger && !def.shapes.empty()) {
        btVector3 lo, hi;
        body.shapes.root->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 size = hi - lo;
        // A body whose smallest side is 0.2 is swept from a motion of 0.1 on, with a sphere of
        // radius 0.08.
        thickness = std::min({size.x(), size.y(), size.z()});
    }
    // Zero turns the sweep off, which is what static, kinematic, trigger and shapeless bodies get.
    rigid.setCcdMotionThreshold(thickness / 2);
    rigid.setCcdSweptSphereRadius(thickness * 0.4f);
    // The solver multiplies the two bodies' values; square roots make that a geometric mean.
    rigid.setFriction(std::sqrt(def.friction));
    // For example, values of 0.25 and 1 are stored as 0.5 and 1, and their product 0.5 is the root
    // of 0.25 times 1.
    rigid.setRestitution(std::sqrt(def.bounciness));
    // The library scales velocity by (1 - damping) to the power dt, so this form gives a decay of
    // exp(-drag * dt). Drag 0 gives no damping, drag 1 about 0.63, and large drag approaches 1
    // without passing it.
    rigid.setDamping(1.0f - std::exp(-def.drag), 1.0f - std::exp(-def.angularDrag));
    rigid.setSleepingThresholds(physics_internal::kSleepLinear, physics_internal::kSleepAngular);

    const Freeze f = def.freeze;
    const btVector3 linear(Has(f, Freeze::PositionX) ? 0 : 1, Has(f, Freeze::PositionY) ? 0 : 1,
                           Has(f, Freeze::PositionZ) ? 0 : 1);
    const btVector3 angular(Has(f, Freeze::RotationX) ? 0 : 1, Has(f, Freeze::RotationY) ? 0 : 1,
                            Has(f, Freeze::RotationZ) ? 0 : 1);
    rigid.setLinearFactor(linear);
    rigid.setAngularFactor(angular);
    // The factors act on forces and impulses still to come; speed already present along a frozen
    // axis has to be removed here.
    rigid.setLinearVelocity(rigid.getLinearVelocity() * linear);
    rigid.setAngularVelocity(rigid.getAngularVelocity() * angular);
    // The implicit gyroscopic term ignores the angular factor and would tilt frozen axes.
    const int bodyFlags = rigid.getFlags();
    rigid.setFlags(Has(f, Freeze::Rotation) ? bodyFlags & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY
                                            : bodyFlags | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    // The world-space inertia still reflects the old mass until it is recomputed.
    rigid.updateInertiaTensor();
}

// Swaps the shapes while the body is out of the world, since collision algorithms and trees may
// depend on the old ones. Touching pairs are kept, so a contact that survives the rebuild is not
// announced twice.
void PhysicsWorld::Impl::RebuildShapes(Body& body) {
    const bool wasInWorld = body.inWorld;
    RemoveFromWorld(body, false);
    physics_internal::OwnedShapes shapes;
    std::vector<physics_internal::CastPrim> prims;
    physics_internal::BuildShapes(body.def.shapes, body.shapeScale,
                                  body.def.kind == BodyKind::Dynamic, shapes, prims);
    body.rigid->setCollisionShape(shapes.root);
    // The old shapes end up in the locals and are freed on return, after the rigid body has been
    // pointed at the new root.
    std::swap(body.shapes, shapes);
    std::swap(body.prims, prims);
    ApplySettings(body);
    if (wasInWorld) AddToWorld(body);
}

namespace {

struct DropFiltered : btOverlapCallback {
    explicit DropFiltered(const btOverlapFilterCallback& f) : filter(f) {}
    // True tells the pair cache to remove the pair, hence the negation.
    bool processOverlap(btBroadphasePair& pair) override {
        return !filter.needBroadphaseCollision(pair.m_pProxy0, pair.m_pProxy1);
    }
    const btOverlapFilterCallback& filter;
};

}  // namespace

// The pair cache asks the filter when it creates a pair, so pairs admitted under earlier layers or
// masks need this second pass.
void PhysicsWorld::Impl::DropFilteredPairs() {
    DropFiltered drop(*filter);
    broadphase->getOverlappingPairCache()->processAllOverlappingPairs(&drop, dispatcher.get());
}

void PhysicsWorld::Impl::MarkAabbStale(Body& body) {
    // The flag keeps a body from entering the list twice, however often it moves before the flush.
    if (body.aabbStale) return;
    body.aabbStale = true;
    staleAabbs.push_back(&body);
}

// Brings waiting boxes up to date in one go. It has to run before the broad phase is searched, as
// Wake does, or the search would use old boxes.
void PhysicsWorld::Impl::FlushAabbs() const {
    for (Body* body : staleAabbs) {
        body->aabbStale = false;
        if (body->inSolver) world->updateSingleAabb(body->rigid.get());
    }
    staleAabbs.clear();
}

// The stored value acts as an angular acceleration: 6 rad/s² with dt 0.02 adds 0.12 rad/s. It is
// then cleared, so it works for one call.
void PhysicsWorld::Impl::ApplyPendingTorques(float dt) {
    for (Body* body : pendingSpin) {
        btRigidBody& rigid = *body->rigid;
        rigid.setAngularVelocity(rigid.getAngularVelocity() +
                                 physics_internal::ToBt(body->pendingSpin * dt));
        body->pendingSpin = Vec3(0.0f);
        CapSpin(*body);
    }
    pendingSpin.clear();
}

// Shortens the angular velocity and keeps its axis: at 10 rad/s with a cap of 5 the factor is 0.5.
// The root is taken only above the cap, so a body at rest causes no division by zero.
void PhysicsWorld::Impl::CapSpin(Body& body) {
    btRigidBody& rigid = *body.rigid;
    const float cap = body.def.maxAngularSpeed;
    const float speed2 = rigid.getAngularVelocity().length2();
    if (speed2 > cap * cap)
        rigid.setAngularVelocity(rigid.getAngularVelocity() * (cap / std::sqrt(speed2)));
}

// The library's list of non-static bodies includes kinematic ones, hence the tests. Sleeping
// dynamic bodies are still passed to the query trees, but their spin is left alone.
void PhysicsWorld::Impl::AfterStep() {
    btAlignedObjectArray<btRigidBody*>& moving = world->getNonStaticRigidBodies();
    for (int i = 0; i < moving.size(); ++i) {
        btRigidBody* rigid = moving[i];
        if (!rigid->isKinematicObject())
            queryTrees->Touch(*static_cast<Body*>(rigid->getUserPointer()));
        if (rigid->isActive() && !rigid->isKinematicObject())
            CapSpin(*static_cast<Body*>(rigid->getUserPointer()));
    }
}

// One trigger is enough to make the pair a trigger event. The event holds copies, so it stays
// valid after the bodies are gone.
ContactEvent PhysicsWorld::Impl::MakeEvent(const Body& a, const Body& b) const {
    ContactEvent e;
    e.kind = a.def.isTrigger || b.def.isTrigger ? ContactKind::Trigger : ContactKind::Collision;
    e.a = a.handle;
    e.b = b.handle;
    e.userA = a.def.userId;
    e.userB = b.def.userId;
    return e;
}

// Walks two lists sorted by key side by side: the pairs touching last time and the pairs with
// contact points now. With 3, 5, 9 before and 5, 7, 9 now, 3 has ended, 5 and 9 go on, and 7
// begins if it is close enough.
void PhysicsWorld::Impl::TrackContacts() {
    newContacts.clear();
    // Ends queued by removals since the last call open this call's list.
    endedContacts.swap(endedBeforeStep);
    endedBeforeStep.clear();

    manifoldRefs.clear();
    for (const btDispatcher* pairs : {static_cast<const btDispatcher*>(dispatcher.get()),
                                      static_cast<const btDispatcher*>(castDispatcher.get())}) {
        const int count = pairs->getNumManifolds();
        for (int i = 0; i < count; ++i) {
            const btPersistentManifold* m =
                const_cast<btDispatcher*>(pairs)->getManifoldByIndexInternal(i);
            const int points = m->getNumContacts();
            // The two are near enough for a manifold but have no contact point, which counts as
            // not touching.
            if (points == 0) continue;
            // Distance is negative when the bodies overlap, so the smallest one is the deepest.
            float depth = m->getContactPoint(0).getDistance();
            for (int p = 1; p < points; ++p)
                depth = std::min(depth, m->getContactPoint(p).getDistance());
            const Body* a = physics_internal::BodyOf(m->getBody0());
            const Body* b = physics_internal::BodyOf(m->getBody1());
            manifoldRefs.push_back(
                {physics_internal::PairKey(a->handle.index, b->handle.index), m, depth});
        }
    }
    // One entry per pair (compounds make several manifolds), its deepest manifold first.
    std::sort(manifoldRefs.begin(), manifoldRefs.end(),
              [](const ManifoldRef& x, const ManifoldRef& y) {
                  return x.key != y.key ? x.key < y.key : x.depth < y.depth;
              });

    touchingNext.clear();
    size_t old = 0;
    // Both slots must still hold their bodies; RemoveFromWorld with endPairs true takes out the
    // keys of a body about to go.
    auto endPair = [&](uint64_t key) {
        endedContacts.push_back(MakeEvent(*slots[key >> 32].body, *slots[uint32_t(key)].body));
    };
    for (size_t i = 0; i < manifoldRefs.size();) {
        // Taken before the index moves past the pair's other manifolds; the sort has put the
        // deepest first.
        const ManifoldRef& deepest = manifoldRefs[i];
        const uint64_t key = deepest.key;
        while (i < manifoldRefs.size() && manifoldRefs[i].key == key) ++i;
        while (old < touching.size() && touching[old] < key) endPair(touching[old++]);
        // Smaller old keys have been ended by now, so the next one either matches or belongs to a
        // later pair.
        const bool was = old < touching.size() && touching[old] == key;
        if (was) ++old;
        const Body& a = *slots[key >> 32].body;
        const Body& b = *slots[uint32_t(key)].body;
        // A pair starts touching inside its contact offsets and stays so while any point
        // remains; the gap between the two keeps a resting pair from flickering.
        if (!was && deepest.depth > a.def.contactOffset + b.def.contactOffset) continue;
        // Keys are added in ascending order, which the merge of the next call depends on.
        touchingNext.push_back(key);
        if (was) continue;

        ContactEvent e = MakeEvent(a, b);
        const btPersistentManifold* m = deepest.manifold;
        int best = 0;
        for (int p = 1; p < m->getNumContacts(); ++p)
            if (m->getContactPoint(p).getDistance() < m->getContactPoint(best).getDistance())
                best = p;
        const btManifoldPoint& point = m->getContactPoint(best);
        // Halfway between the two surfaces, so the point does not favour either body.
        const btVector3 at = (point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f;
        // The solver's normal points from its body1 to its body0.
        const bool aIsBody0 = m->getBody0() == a.rigid.get();
        // Whichever way round the manifold holds the bodies, the normal given out points from b to
        // a.
        e.point = physics_internal::ToVec3(at);
        e.normal =
            physics_internal::ToVec3(aIsBody0 ? point.m_normalWorldOnB : -point.m_normalWorldOnB);
        // Velocity at the contact point includes the part due to spin, taken about the centre of
        // mass.
        auto velocityAt = [&](const Body& body) {
            const btRigidBody& r = *body.rigid;
            if (!r.isActive()) return btVector3(0, 0, 0);
            return r.getVelocityInLocalPoint(at - r.getCenterOfMassPosition());
        };
        // Motion of a as seen from b: when the two approach, it points against the normal.
        e.relativeVelocity = physics_internal::ToVec3(velocityAt(a) - velocityAt(b));
        newContacts.push_back(e);
    }
    while (old < touching.size()) endPair(touching[old++]);
    // The new list becomes the one to compare with next time, and the old one's storage is reused.
    touching.swap(touchingNext);
}

}  // namespace engine
