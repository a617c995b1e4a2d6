/*
 * Runs the board on Bullet itself, with no engine objects in between, as the yardstick for the
 * engine's cost. The constructor adds the static boxes, makes the single shape that the blocks
 * share and places the resting blocks; Launch adds one more block and pushes it, and Frame
 * advances the world and copies the poses out. Bodies pile up in one list and stay until the
 * destructor, so each launch leaves one more pose to copy per frame.
 */
#include "RawMergeScene.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/Shapes.h"

namespace bench_merge {
namespace {

using engine::Vec3;

btVector3 Bt(Vec3 v) {
    return btVector3(v.x, v.y, v.z);
}

// The rounding the engine gives its boxes, so both sides collide the same shapes.
std::unique_ptr<btBoxShape> MakeBox(Vec3 half) {
    auto box = std::make_unique<btBoxShape>(Bt(half));
    // The margin is capped at a quarter of the smallest half extent, so thin boxes keep a flat
    // core: a half extent of 0.2 allows at most 0.05. Bullet takes the margin inside the box, so
    // the outer size stays the same.
    box->setMargin(
        std::min(engine::kConvexEdgeRounding, 0.25f * std::min({half.x, half.y, half.z})));
    return box;
}

constexpr float kFixedStep = 0.02f;  // s, as the engine steps
constexpr float kSleep = 0.1f;       // units/s and rad/s, the engine's thresholds

}  // namespace

// Member order matters: the world points at the four members above it, so it must be built after
// them and destroyed before them. Bodies come after shapes for the same reason.
struct RawMergeScene::Parts {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    btBoxShape* block = nullptr;
    btVector3 inertia;
    ItemTemplateSettings items;
    scenes::MergeSceneDef def;
    double accumulator = 0;
    std::vector<btTransform> poses;

    // The bodies are freed before the world, whose own destructor would otherwise walk over dead
    // pointers.
    ~Parts() {
        for (auto& body : bodies) world.removeRigidBody(body.get());
    }

    btRigidBody& AddBlock(Vec3 at) {
        btRigidBody::btRigidBodyConstructionInfo info(items.mass, nullptr, block, inertia);
        info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), Bt(at));
        // Bullet multiplies the frictions of the two touching bodies, so each side stores the
        // root: two surfaces of 0.6 give 0.6 again, not 0.36.
        info.m_friction = std::sqrt(items.friction);
        // Bullet scales the spin by (1 - damping)^dt, so this form yields exp(-angularDrag * dt).
        // A drag of 1 leaves about 0.98 after a 0.02 s step.
        info.m_angularDamping = 1.0f - std::exp(-items.angularDrag);
        info.m_linearSleepingThreshold = kSleep;
        info.m_angularSleepingThreshold = kSleep;
        auto body = std::make_unique<btRigidBody>(info);
        const float thickness =
            2 * std::min({items.halfExtents.x, items.halfExtents.y, items.halfExtents.z});
        // Bullet sweeps a body only when one step moves it farther than this threshold, here half
        // its thickness. The swept sphere has to fit inside the box: for a thickness of 1 its
        // radius is 0.4 against a half extent of 0.5.
        body->setCcdMotionThreshold(thickness / 2);
        body->setCcdSweptSphereRadius(thickness * 0.4f);
        world.addRigidBody(body.get());
        bodies.push_back(std::move(body));
        return *bodies.back();
    }
};

RawMergeScene::RawMergeScene(const scenes::MergeSceneDef& def,
                             const std::vector<BlockPositionIndex>& blocks)
    : _parts(std::make_unique<Parts>()) {
    Parts& p = *_parts;
    p.def = def;
    p.items = def.items;
    p.world.setGravity(btVector3(0, -9.81f, 0));
    for (const scenes::BoardBox& box : scenes::BoardStatics(def)) {
        p.shapes.push_back(MakeBox(box.halfExtents));
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, p.shapes.back().get());
        info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), Bt(box.center));
        info.m_friction = std::sqrt(0.6f);
        p.bodies.push_back(std::make_unique<btRigidBody>(info));
        p.world.addRigidBody(p.bodies.back().get());
    }
    // AddBlock reads both the shape and the inertia, so they are set before the first block is
    // placed.
    p.shapes.push_back(MakeBox(p.items.halfExtents));
    p.block = p.shapes.back().get();
    p.block->calculateLocalInertia(p.items.mass, p.inertia);
    for (const BlockPositionIndex& b : blocks) p.AddBlock(b.Position);
}

RawMergeScene::~RawMergeScene() = default;

void RawMergeScene::Launch(float x) {
    Parts& p = *_parts;
    btRigidBody& body = p.AddBlock(Vec3(x, p.def.launchPosition.y, p.def.launchPosition.z));
    // A launched block can turn only about the vertical axis, while the resting ones turn freely.
    body.setAngularFactor(btVector3(0, 1, 0));
    body.applyCentralImpulse(btVector3(0, 0, float(p.items.mover.shootPower)));
}

void RawMergeScene::Frame(float frameSeconds) {
    Parts& p = *_parts;
    p.accumulator += frameSeconds;
    // At 1/60 s a frame, the first frame makes no step and the next five make one each, so six
    // frames give five steps. The small tolerance keeps rounding from putting off a step that is
    // due.
    while (p.accumulator + 1e-9 >= kFixedStep) {
        p.accumulator -= kFixedStep;
        // With zero substeps Bullet advances by exactly the time passed in, without its own
        // accumulator or interpolation.
        p.world.stepSimulation(kFixedStep, 0);
    }
    p.poses.resize(p.bodies.size());
    for (size_t i = 0; i < p.bodies.size(); ++i) p.poses[i] = p.bodies[i]->getWorldTransform();
}

// Counts the static boxes as well as the blocks.
int RawMergeScene::BodyCount() const {
    return int(_parts->bodies.size());
}

}  // namespace bench_merge
