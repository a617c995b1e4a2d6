/*
 * Runs the benchmark layouts straight on Bullet in two separate worlds. The merge board's
 * constructor turns a layout into static and moving bodies; each Step then applies a due launch,
 * advances the world once, copies the poses out and counts contacts. The ball world holds
 * collision objects only, is not stepped, and answers sphere sweeps through Cast. In both, Parts
 * owns the Bullet world and what it points to, so declaration order and the removal in the
 * destructors matter.
 */
#include "RawWorlds.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace bench_physics {

using namespace engine;
using namespace testsupport::physics;

namespace {

btVector3 Bt(Vec3 v) {
    return btVector3(v.x, v.y, v.z);
}
// Bullet takes w last, while the engine's Quat is built with w first, as Step does when it copies
// rotations back.
btQuaternion Bt(Quat q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}

// The same rounding the engine gives its boxes, so both sides collide the same shapes.
std::unique_ptr<btBoxShape> MakeBox(Vec3 half) {
    auto box = std::make_unique<btBoxShape>(Bt(half));
    // The margin is capped at a quarter of the smallest half extent, so thin boxes keep a flat
    // core: half extents 0.5, 0.08, 0.5 allow at most 0.02.
    box->setMargin(std::min(kConvexEdgeRounding, 0.25f * std::min({half.x, half.y, half.z})));
    return box;
}

}  // namespace

// Members are destroyed in reverse order: bodies before the shapes they use, and the world before
// the solver, broadphase, dispatcher and configuration it points to.
struct RawMergeBoard::Parts {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> statics;
    std::vector<std::unique_ptr<btRigidBody>> boxes;
    MergeBoardLayout layout;

    // The bodies die before the world, whose own destructor still visits the objects it lists, so
    // they are taken out first.
    ~Parts() {
        for (auto& body : boxes) world.removeRigidBody(body.get());
        for (auto& body : statics) world.removeRigidBody(body.get());
    }
};

RawMergeBoard::RawMergeBoard(const MergeBoardLayout& layout) : _parts(std::make_unique<Parts>()) {
    Parts& p = *_parts;
    p.layout = layout;
    p.world.setGravity(btVector3(0, -9.81f, 0));
    // Bullet multiplies the friction of both bodies, so each gets the root: 0.36 becomes 0.6, and
    // 0.6 * 0.6 restores 0.36.
    const float friction = std::sqrt(layout.friction);  // paired as the product, like ours
    for (const StaticBox& s : layout.statics) {
        p.shapes.push_back(MakeBox(s.halfExtents));
        // Mass 0 makes the body static. Without a motion state, the start transform below places
        // it.
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, p.shapes.back().get());
        info.m_startWorldTransform = btTransform(Bt(Yaw(s.yawDegrees)), Bt(s.center));
        info.m_friction = friction;
        p.statics.push_back(std::make_unique<btRigidBody>(info));
        p.world.addRigidBody(p.statics.back().get());
    }
    p.shapes.push_back(MakeBox(layout.boxHalfExtents));
    // All moving boxes share this shape and one inertia. The pointer survives growth of the
    // vector, which moves only the owning pointers.
    btBoxShape* box = p.shapes.back().get();
    btVector3 inertia;
    box->calculateLocalInertia(layout.boxMass, inertia);
    for (const Vec3& at : layout.boxes) {
        btRigidBody::btRigidBodyConstructionInfo info(layout.boxMass, nullptr, box, inertia);
        info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), Bt(at));
        info.m_friction = friction;
        // Bullet scales spin by (1 - damping)^dt, so this form yields exp(-drag * dt). A drag of
        // 0.5 gives a damping of about 0.39.
        info.m_angularDamping = 1.0f - std::exp(-layout.angularDrag);
        info.m_linearSleepingThreshold = 0.1f;
        info.m_angularSleepingThreshold = 0.1f;
        auto body = std::make_unique<btRigidBody>(info);
        const float thickness = 2 * std::min({layout.boxHalfExtents.x, layout.boxHalfExtents.y,
                                              layout.boxHalfExtents.z});
        // Continuous collision starts once a step moves the box further than half its thickness.
        // For a smallest half extent of 0.25 the threshold is 0.25 and the swept sphere's radius
        // 0.2, which fits inside the box.
        body->setCcdMotionThreshold(thickness / 2);
        body->setCcdSweptSphereRadius(thickness * 0.4f);
        p.world.addRigidBody(body.get());
        // Boxes stay in layout order, since the launch index and the poses both rely on it.
        p.boxes.push_back(std::move(body));
    }
}

// Defaulted here because unique_ptr needs the complete Parts to delete it.
RawMergeBoard::~RawMergeBoard() = default;

int RawMergeBoard::Step(int step, std::vector<BodyPose>& poses) {
    Parts& p = *_parts;
    const int launched = LaunchedBoxAt(p.layout, step);
    if (launched >= 0) {
        btRigidBody& body = *p.boxes[size_t(launched)];
        // An impulse alone does not wake a sleeping body, so it is activated first.
        body.activate(true);
        body.applyCentralImpulse(Bt(p.layout.launchImpulse));
    }
    // Zero substeps makes Bullet advance once by exactly dt, instead of accumulating time into its
    // fixed steps.
    p.world.stepSimulation(p.layout.dt, 0);
    poses.resize(p.boxes.size());
    for (size_t i = 0; i < p.boxes.size(); ++i) {
        const btTransform& t = p.boxes[i]->getWorldTransform();
        const btQuaternion q = t.getRotation();
        poses[i] = {Vec3(t.getOrigin().x(), t.getOrigin().y(), t.getOrigin().z()),
                    Quat(q.w(), q.x(), q.y(), q.z())};
    }
    int touching = 0;
    // A manifold can exist for a pair whose bounds overlap without contact, so only those holding
    // points count.
    for (int i = 0, n = p.dispatcher.getNumManifolds(); i < n; ++i)
        touching += p.dispatcher.getManifoldByIndexInternal(i)->getNumContacts() > 0 ? 1 : 0;
    return touching;
}

struct RawBallWorld::Parts {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    btSphereShape ball{0.15f};

    ~Parts() {
        for (auto& object : objects) world.removeCollisionObject(object.get());
    }
};

RawBallWorld::RawBallWorld(const BallStreamLayout& layout) : _parts(std::make_unique<Parts>()) {
    Parts& p = *_parts;
    // Replaces the radius set at construction; it must precede any Cast.
    p.ball.setUnscaledRadius(layout.ballRadius);
    for (const StaticBox& s : layout.statics) {
        p.shapes.push_back(MakeBox(s.halfExtents));
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(p.shapes.back().get());
        object->setWorldTransform(btTransform(Bt(Yaw(s.yawDegrees)), Bt(s.center)));
        p.world.addCollisionObject(object.get());
        p.objects.push_back(std::move(object));
    }
    // Sweeps pick candidates by their bounds, and no step refreshes those here.
    p.world.updateAabbs();
}

RawBallWorld::~RawBallWorld() = default;

// The hit fraction is scaled by maxDistance, so the result is a true distance only for a unit
// direction: fraction 0.25 of 8 gives 2, the travel of the ball's centre.
std::optional<BallHit> RawBallWorld::Cast(Vec3 origin, Vec3 direction, float maxDistance) const {
    Parts& p = *_parts;
    const btVector3 from = Bt(origin), to = Bt(origin + direction * maxDistance);
    btCollisionWorld::ClosestConvexResultCallback result(from, to);
    const btQuaternion none = btQuaternion::getIdentity();
    p.world.convexSweepTest(&p.ball, btTransform(none, from), btTransform(none, to), result);
    if (!result.hasHit()) return std::nullopt;
    const btVector3& n = result.m_hitNormalWorld;
    return BallHit{result.m_closestHitFraction * maxDistance, Vec3(n.x(), n.y(), n.z())};
}

}  // namespace bench_physics
