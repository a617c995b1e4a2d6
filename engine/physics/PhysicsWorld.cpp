/*
 * Puts a handle-based interface over a Bullet dynamics world. Mutators resolve the handle with
 * FindForChange, turn away unusable values, then update the stored BodyDef, the btRigidBody or
 * both, and wake the body where the change calls for it; getters use Find and fall back to a
 * default. Pose changes all go through Place, which tells teleports from kinematic moves. Step
 * then runs the simulation as a fixed sequence of passes, which also consume what the mutators
 * left pending, such as torques and stale boxes.
 */
#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/physics/internal/Convert.h"
#include "engine/physics/internal/QueryTrees.h"
#include "engine/physics/internal/WorldImpl.h"

namespace engine {

using physics_internal::Body;
using physics_internal::ToBt;
using physics_internal::ToQuat;
using physics_internal::ToVec3;

namespace {

// Lower limit for each axis of the shape scale, so a scale of 0 cannot flatten a shape to nothing.
constexpr float kMinScale = 1e-3f;

bool Finite(float v) {
    return std::isfinite(v);
}
bool Finite(Vec3 v) {
    return Finite(v.x) && Finite(v.y) && Finite(v.z);
}
bool Finite(Quat q) {
    return Finite(q.x) && Finite(q.y) && Finite(q.z) && Finite(q.w);
}

// Hands the condition back so that callers can test and log in one expression. They write it after
// `!body ||`, so a stale handle never gets as far as this second warning.
bool Reject(bool bad, const char* call, const char* what) {
    if (bad) Log::Warning(std::string("PhysicsWorld::") + call + ": " + what + ", ignored");
    return bad;
}

// Falls back to identity at a length of 1e-6 or less, where the division would blow up. (0, 0, 0,
// 2) becomes (0, 0, 0, 1), and an all-zero quaternion becomes no rotation.
Quat Normalized(Quat q) {
    const float len = glm::length(q);
    return len > 1e-6f ? q / len : QuatIdentity();
}

// The scale the shapes are built with: signs are dropped and tiny axes raised, so (-2, 0, 1) gives
// (2, 0.001, 1). The scale as requested stays in the definition, and GetScale returns that one.
Vec3 ShapeScale(Vec3 scale) {
    return glm::max(glm::abs(scale), Vec3(kMinScale));
}

// A definition with every field made usable; each repair is logged.
BodyDef Sanitized(const BodyDef& in) {
    BodyDef d = in;
    // Logs and returns the condition, so each check below reads as test, warning, repair. The
    // checks ask for finiteness explicitly because NaN compares false with everything and would
    // slip past a plain `< 0`.
    auto fix = [](bool bad, const char* what) {
        if (bad) Log::Warning(std::string("PhysicsWorld::CreateBody: ") + what);
        return bad;
    };
    if (fix(!Finite(d.mass) || (d.kind == BodyKind::Dynamic && d.mass <= 0),
            "mass must be above 0 kg; using 1"))
        d.mass = 1;
    if (fix(d.layer > 31, "layer must be 0..31; using 0")) d.layer = 0;
    if (fix(!Finite(d.position), "position is not finite; using the origin"))
        d.position = Vec3(0.0f);
    if (fix(!Finite(d.rotation), "rotation is not finite; using none")) d.rotation = QuatIdentity();
    // Runs for finite rotations too, without a warning, so the stored rotation has unit length.
    d.rotation = Normalized(d.rotation);
    if (fix(!Finite(d.scale), "scale is not finite; using 1")) d.scale = Vec3(1.0f);
    if (fix(!Finite(d.contactOffset) || d.contactOffset < 0,
            "contact offset must be 0 or more; using 0"))
        d.contactOffset = 0;
    if (fix(!Finite(d.drag) || d.drag < 0, "drag must be 0 or more; using 0")) d.drag = 0;
    if (fix(!Finite(d.angularDrag) || d.angularDrag < 0, "angular drag must be 0 or more; using 0"))
        d.angularDrag = 0;
    if (fix(!Finite(d.maxAngularSpeed) || d.maxAngularSpeed <= 0,
            "max angular speed must be above 0; using 7"))
        d.maxAngularSpeed = 7;
    if (fix(!Finite(d.friction) || d.friction < 0, "friction must be 0 or more; using 0"))
        d.friction = 0;
    // An out-of-range number goes to the nearer end, 1.5 to 1, but a non-finite one becomes 0,
    // since clamping NaN would give NaN again.
    if (fix(!Finite(d.bounciness) || d.bounciness < 0 || d.bounciness > 1,
            "bounciness must be 0..1; clamped"))
        d.bounciness = Finite(d.bounciness) ? std::clamp(d.bounciness, 0.0f, 1.0f) : 0.0f;
    return d;
}

// Multiplies axis by axis; a factor of 0 removes that axis, which is how AddTorque cuts frozen
// ones.
Vec3 Mul(Vec3 v, const btVector3& factor) {
    return v * ToVec3(factor);
}

}  // namespace

PhysicsWorld::PhysicsWorld(const PhysicsWorldDef& def) : _impl(std::make_unique<Impl>(def)) {}
// Defaulted here and not in the header because unique_ptr needs the complete Impl type to delete
// it.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::SetGravity(Vec3 gravity) {
    if (Reject(!Finite(gravity), "SetGravity", "gravity is not finite")) return;
    // Kept beside Bullet's own value so that Gravity() returns exactly what was set.
    _impl->gravity = gravity;
    _impl->world->setGravity(ToBt(gravity));
}

Vec3 PhysicsWorld::Gravity() const {
    return _impl->gravity;
}

// Takes the most recently freed slot, or appends one, and names the body by slot index plus the
// slot's current generation. A disabled body still gets a handle and counts in BodyCount; it just
// does not enter the world.
BodyHandle PhysicsWorld::CreateBody(const BodyDef& def) {
    Impl& w = *_impl;
    uint32_t index;
    if (!w.freeSlots.empty()) {
        index = w.freeSlots.back();
        w.freeSlots.pop_back();
    } else {
        index = uint32_t(w.slots.size());
        w.slots.emplace_back();
    }
    Impl::Slot& slot = w.slots[index];
    auto body = std::make_unique<Body>();
    body->handle = BodyHandle{index, slot.generation};
    body->def = Sanitized(def);
    body->shapeScale = ShapeScale(body->def.scale);
    physics_internal::BuildShapes(body->def.shapes, body->shapeScale,
                                  body->def.kind == BodyKind::Dynamic, body->shapes, body->prims);
    // Bullet treats a mass of 0 as an immovable body, so the real settings must follow through
    // ApplySettings before the body is added to the world.
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, body->shapes.root);
    info.m_startWorldTransform = btTransform(ToBt(body->def.rotation), ToBt(body->def.position));
    body->rigid = std::make_unique<btRigidBody>(info);
    // Leads from a Bullet object back to its Body. The Body has its own heap allocation, so the
    // pointer holds when the slot vector grows.
    body->rigid->setUserPointer(body.get());
    w.ApplySettings(*body);
    slot.body = std::move(body);
    ++w.bodyCount;
    if (slot.body->def.enabled) w.AddToWorld(*slot.body);
    return slot.body->handle;
}

void PhysicsWorld::DestroyBody(BodyHandle handle) {
    Body* body = _impl->FindForChange(handle, "DestroyBody");
    if (!body) return;
    // Must come before the reset below, while the Bullet body still exists. In this file the flag
    // is true when a body leaves by being destroyed or disabled, and false when it is put straight
    // back.
    _impl->RemoveFromWorld(*body, true);
    Impl::Slot& slot = _impl->slots[handle.index];
    slot.body.reset();
    // Makes every outstanding handle to this slot stale before the slot is reused. When the
    // counter wraps from its largest value to 0 it moves on to 1, because generation 0 means a
    // null handle.
    if (++slot.generation == 0) slot.generation = 1;
    _impl->freeSlots.push_back(handle.index);
    --_impl->bodyCount;
}

bool PhysicsWorld::IsValid(BodyHandle handle) const {
    return _impl->Find(handle) != nullptr;
}
int PhysicsWorld::BodyCount() const {
    return _impl->bodyCount;
}

void PhysicsWorld::SetEnabled(BodyHandle handle, bool enabled) {
    Body* body = _impl->FindForChange(handle, "SetEnabled");
    // Leaving early on an unchanged state keeps a body from being added to or removed from the
    // world twice.
    if (!body || body->def.enabled == enabled) return;
    body->def.enabled = enabled;
    if (enabled)
        _impl->AddToWorld(*body);
    else
        _impl->RemoveFromWorld(*body, true);
}

bool PhysicsWorld::IsEnabled(BodyHandle handle) const {
    const Body* body = _impl->Find(handle);
    return body && body->def.enabled;
}

// Returns 0 for a stale handle, which is also the default id, so 0 alone does not prove the body
// is gone.
uint64_t PhysicsWorld::UserId(BodyHandle handle) const {
    const Body* body = _impl->Find(handle);
    return body ? body->def.userId : 0;
}

Vec3 PhysicsWorld::GetPosition(BodyHandle handle) const {
    const Body* body = _impl->Find(handle);
    // Read from Bullet, because the position in the definition is the one from creation and Place
    // does not update it.
    return body ? ToVec3(body->rigid->getWorldTransform().getOrigin()) : Vec3(0.0f);
}

Quat PhysicsWorld::GetRotation(BodyHandle handle) const {
    const Body* body = _impl->Find(handle);
    return body ? ToQuat(body->rigid->getWorldTransform().getRotation()) : QuatIdentity();
}

namespace {

// Puts the body at `t`; `teleport` also drops the motion a kinematic body would read from it.
void Place(PhysicsWorld::Impl& w, Body& body, const btTransform& t, bool teleport) {
    btRigidBody& rigid = *body.rigid;
    // Takes effect at once, so GetPosition returns a kinematic target even before the step that
    // travels to it.
    rigid.setWorldTransform(t);
    // Bullet derives a kinematic body's velocity from the difference between this transform and
    // the world transform. A move of 0.1 units in a 0.02 s step reads as 5 units/s; with both set
    // alike, a teleport reads as 0.
    if (teleport) rigid.setInterpolationWorldTransform(t);
    // Only a dynamic body turns its inertia with it (a kind change rebuilds the settings).
    if (body.def.kind == BodyKind::Dynamic) rigid.updateInertiaTensor();
    // A body outside the world only stores its pose; it has no query or broad-phase entries to
    // refresh.
    if (!body.inWorld) return;
    w.queryTrees->Touch(body);
    if (!body.inSolver) {
        // Outside the solver its box lives in the cast trees only.
    } else if (!teleport && body.def.kind == BodyKind::Kinematic) {
        // Kinematic moves leave their box to the FlushAabbs pass in Step; the other branch updates
        // it immediately.
        w.MarkAabbStale(body);
    } else {
        w.world->updateSingleAabb(&rigid);
    }
    w.Wake(body);
}

}  // namespace

void PhysicsWorld::SetPosition(BodyHandle handle, Vec3 position) {
    Body* body = _impl->FindForChange(handle, "SetPosition");
    if (!body || Reject(!Finite(position), "SetPosition", "position is not finite")) return;
    btTransform t = body->rigid->getWorldTransform();
    t.setOrigin(ToBt(position));
    Place(*_impl, *body, t, true);
}

void PhysicsWorld::SetRotation(BodyHandle handle, Quat rotation) {
    Body* body = _impl->FindForChange(handle, "SetRotation");
    if (!body || Reject(!Finite(rotation), "SetRotation", "rotation is not finite")) return;
    btTransform t = body->rigid->getWorldTransform();
    // A near-zero quaternion must become identity before this call, since Bullet's matrix
    // conversion divides by the squared length.
    t.setRotation(ToBt(Normalized(rotation)));
    Place(*_impl, *body, t, true);
}

void PhysicsWorld::SetPose(BodyHandle handle, Vec3 position, Quat rotation) {
    Body* body = _impl->FindForChange(handle, "SetPose");
    if (!body || Reject(!Finite(position) || !Finite(rotation), "SetPose", "pose is not finite"))
        return;
    // Sets both parts in a single Place call, so trees and boxes are refreshed once and never see
    // a half-changed pose.
    Place(*_impl, *body, btTransform(ToBt(Normalized(rotation)), ToBt(position)), true);
}

void PhysicsWorld::MovePose(BodyHandle handle, Vec3 position, Quat rotation) {
    Body* body = _impl->FindForChange(handle, "MovePose");
    if (!body || Reject(!Finite(position) || !Finite(rotation), "MovePose", "pose is not finite"))
        return;
    // The last argument is the teleport flag: false for kinematic bodies, which should travel, and
    // true for dynamic and static ones.
    Place(*_impl, *body, btTransform(ToBt(Normalized(rotation)), ToBt(position)),
          body->def.kind != BodyKind::Kinematic);
}

void PhysicsWorld::MovePosition(BodyHandle handle, Vec3 position) {
    Body* body = _impl->FindForChange(handle, "MovePosition");
    if (!body || Reject(!Finite(position), "MovePosition", "position is not finite")) return;
    // Starts from the pose already set, so MovePosition followed by MoveRotation before a step
    // adds up to one combined move.
    btTransform t = body->rigid->getWorldTransform();
    t.setOrigin(ToBt(position));
    Place(*_impl, *body, t, body->def.kind != BodyKind::Kinematic);
}

void PhysicsWorld::MoveRotation(BodyHandle handle, Quat rotation) {
    Body* body = _impl->FindForChange(handle, "MoveRotation");
    if (!body || Reject(!Finite(rotation), "MoveRotation", "rotation is not finite")) return;
    btTransform t = body->rigid->getWorldTransform();
    t.setRotation(ToBt(Normalized(rotation)));
    Place(*_impl, *body, t, body->def.kind != BodyKind::Kinematic);
}

Vec3 PhysicsWorld::GetScale(BodyHandle handle) const {
    const Body* body = _impl->Find(handle);
    return body ? body->def.scale : Vec3(1.0f);
}

void PhysicsWorld::SetScale(BodyHandle handle, Vec3 scale) {
    Body* body = _impl->FindForChange(handle, "SetScale");
    if (!body || Reject(!Finite(scale), "SetScale", "scale is not finite")) return;
    body->def.scale = scale;
    const Vec3 shapeScale = ShapeScale(scale);
    // The shapes are rebuilt only if their effective scale differs. Going from 2 to -2 on an axis
    // changes the stored scale but not the shapes.
    if (shapeScale == body->shapeScale) return;
    body->shapeScale = shapeScale;
    _impl->RebuildShapes(*body);
}

void PhysicsWorld::SetShapes(BodyHandle handle, std::vector<Shape> shapes) {
    Body* body = _impl->FindForChange(handle, "SetShapes");
    if (!body) return;
    // Stored in the definition because later rebuilds, after a change of scale or kind, start from
    // it.
    body->def.shapes = std::move(shapes);
    _impl->RebuildShapes(*body);
}

Vec3 PhysicsWorld::GetVelocity(BodyHandle handle) const {
    const Body* body = _impl->Find(handle);
    // Checked first so that a sleeping body reports exact zero, whatever velocity Bullet still
    // holds for it.
    if (!body || body->rigid->getActivationState() == ISLAND_SLEEPING) return Vec3(0.0f);
    return ToVec3(body->rigid->getLinearVelocity());
}

Vec3 PhysicsWorld::GetAngularVelocity(BodyHandle handle) const {
    const Body* body = _impl->Find(handle);
    if (!body || body->rigid->getActivationState() == ISLAND_SLEEPING) return Vec3(0.0f);
    return ToVec3(body->rigid->getAngularVelocity());
}

void PhysicsWorld::SetVelocity(BodyHandle handle, Vec3 velocity) {
    Body* body = _impl->FindForChange(handle, "SetVelocity");
    if (!body || Reject(!Finite(velocity), "SetVelocity", "velocity is not finite")) return;
    // Static and kinematic bodies are skipped without a warning; a kinematic body's velocity comes
    // from its moves.
    if (body->def.kind != BodyKind::Dynamic) return;
    btRigidBody& rigid = *body->rigid;
    // The factor holds 0 for a locked axis: (3, 4, 0) with factor (1, 0, 1) becomes (3, 0, 0).
    rigid.setLinearVelocity(ToBt(velocity) * rigid.getLinearFactor());
    // Setting zero on a sleeping body changes nothing it reports, so it is left asleep.
    if (velocity != Vec3(0.0f)) _impl->Wake(*body);
}

void PhysicsWorld::SetAngularVelocity(BodyHandle handle, Vec3 velocity) {
    Body* body = _impl->FindForChange(handle, "SetAngularVelocity");
    if (!body || Reject(!Finite(velocity), "SetAngularVelocity", "velocity is not finite")) return;
    if (body->def.kind != BodyKind::Dynamic) return;
    btRigidBody& rigid = *body->rigid;
    rigid.setAngularVelocity(ToBt(velocity) * rigid.getAngularFactor());
    // Comes after the frozen axes are removed, so that only spin the body can really have counts
    // towards the limit.
    _impl->CapSpin(*body);
    if (velocity != Vec3(0.0f)) _impl->Wake(*body);
}

// Force and Acceleration build up in Bullet's force total until the next step, while Impulse and
// VelocityChange alter the velocity now. Bullet applies the linear factor itself except in the
// VelocityChange case, where it is multiplied in by hand.
void PhysicsWorld::AddForce(BodyHandle handle, Vec3 force, ForceMode mode) {
    Body* body = _impl->FindForChange(handle, "AddForce");
    if (!body || Reject(!Finite(force), "AddForce", "force is not finite")) return;
    if (body->def.kind != BodyKind::Dynamic) return;
    btRigidBody& rigid = *body->rigid;
    switch (mode) {
        case ForceMode::Force:
            rigid.applyCentralForce(ToBt(force));
            break;
        case ForceMode::Acceleration:
            // Multiplying by the mass cancels Bullet's later division: 3 units/s² on 2 kg is
            // passed as 6 N and comes out as 3 again.
            rigid.applyCentralForce(ToBt(force * body->def.mass));
            break;
        case ForceMode::Impulse:
            rigid.applyCentralImpulse(ToBt(force));
            break;
        case ForceMode::VelocityChange:
            rigid.setLinearVelocity(rigid.getLinearVelocity() +
                                    ToBt(force) * rigid.getLinearFactor());
            break;
    }
    // A sleeping body is not integrated, so without this the push would have no visible effect.
    _impl->Wake(*body);
}

void PhysicsWorld::AddTorque(BodyHandle handle, Vec3 torque, ForceMode mode) {
    Body* body = _impl->FindForChange(handle, "AddTorque");
    if (!body || Reject(!Finite(torque), "AddTorque", "torque is not finite")) return;
    if (body->def.kind != BodyKind::Dynamic) return;
    btRigidBody& rigid = *body->rigid;
    // The frozen axes are cut from the resulting spin, never from the torque: a tilted body's
    // inertia would otherwise turn part of it onto a frozen axis.
    const btVector3& factor = rigid.getAngularFactor();
    // Inverse inertia times torque: the angular acceleration for Force, or the change in spin for
    // Impulse. The two mass-independent modes use the given vector directly.
    const Vec3 perMass = ToVec3(rigid.getInvInertiaTensorWorld() * ToBt(torque));
    // At most one of the two is filled: spin is applied right away, accel is kept for the next
    // step.
    Vec3 spin(0.0f), accel(0.0f);
    switch (mode) {
        case ForceMode::Force:
            accel = Mul(perMass, factor);
            break;
        case ForceMode::Acceleration:
            accel = Mul(torque, factor);
            break;
        case ForceMode::Impulse:
            spin = Mul(perMass, factor);
            break;
        case ForceMode::VelocityChange:
            spin = Mul(torque, factor);
            break;
    }
    if (spin != Vec3(0.0f)) {
        rigid.setAngularVelocity(rigid.getAngularVelocity() + ToBt(spin));
        _impl->CapSpin(*body);
    }
    if (accel != Vec3(0.0f) && body->inWorld) {
        // The body joins the world's list while its sum is still zero, and further torques then
        // add to that sum. Step hands the list to ApplyPendingTorques, as the step length is not
        // known here. Outside the world, Force and Acceleration torques are dropped.
        if (body->pendingSpin == Vec3(0.0f)) _impl->pendingSpin.push_back(body);
        body->pendingSpin += accel;
    }
    _impl->Wake(*body);
}

BodyKind PhysicsWorld::Kind(BodyHandle handle) const {
    const Body* body = _impl->Find(handle);
    return body ? body->def.kind : BodyKind::Static;
}

// The mass in the definition survives the switch, so a body that turns dynamic again gets its old
// mass back.
void PhysicsWorld::SetKinematic(BodyHandle handle, bool kinematic) {
    Body* body = _impl->FindForChange(handle, "SetKinematic");
    if (!body) return;
    if (Reject(body->def.kind == BodyKind::Static, "SetKinematic", "a static body stays static"))
        return;
    const BodyKind kind = kinematic ? BodyKind::Kinematic : BodyKind::Dynamic;
    if (body->def.kind == kind) return;
    body->def.kind = kind;
    // New settings alone would not do: BuildShapes is told whether the body is dynamic, so the
    // shapes depend on the kind.
    _impl->RebuildShapes(*body);
}

void PhysicsWorld::SetFreeze(BodyHandle handle, Freeze freeze) {
    Body* body = _impl->FindForChange(handle, "SetFreeze");
    if (!body) return;
    body->def.freeze = freeze;
    _impl->ApplySettings(*body);
}

Freeze PhysicsWorld::GetFreeze(BodyHandle handle) const {
    const Body* body = _impl->Find(handle);
    return body ? body->def.freeze : Freeze::None;
}

void PhysicsWorld::SetMass(BodyHandle handle, float mass) {
    Body* body = _impl->FindForChange(handle, "SetMass");
    if (!body || Reject(!Finite(mass) || mass <= 0, "SetMass", "mass must be above 0 kg")) return;
    // Stored for kinematic bodies too, although it has no effect on them until they turn dynamic.
    body->def.mass = mass;
    if (body->def.kind == BodyKind::Dynamic) {
        // unitInertia is the inertia for 1 kg, so it scales with the mass: 0.4 about an axis
        // becomes 2 at 5 kg. setMassProps changes only the local inertia, hence the world-space
        // update after it.
        body->rigid->setMassProps(mass, ToBt(body->shapes.unitInertia * mass));
        body->rigid->updateInertiaTensor();
    }
}

float PhysicsWorld::GetMass(BodyHandle handle) const {
    const Body* body = _impl->Find(handle);
    return body ? body->def.mass : 0.0f;
}

void PhysicsWorld::SetLayer(BodyHandle handle, int layer) {
    Body* body = _impl->FindForChange(handle, "SetLayer");
    if (!body || Reject(layer < 0 || layer > 31, "SetLayer", "layer must be 0..31")) return;
    if (body->def.layer == layer) return;
    body->def.layer = uint8_t(layer);
    // Outside the world the stored layer is enough; the body enters with it when it is next added.
    if (!body->inWorld) return;
    // A fresh broad-phase entry forms exactly the pairs the new layer allows.
    _impl->RemoveFromWorld(*body, false);
    _impl->AddToWorld(*body);
}

int PhysicsWorld::GetLayer(BodyHandle handle) const {
    const Body* body = _impl->Find(handle);
    return body ? body->def.layer : 0;
}

bool PhysicsWorld::IsSleeping(BodyHandle handle) const {
    const Body* body = _impl->Find(handle);
    return body && body->inWorld && body->rigid->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::WakeUp(BodyHandle handle) {
    Body* body = _impl->FindForChange(handle, "WakeUp");
    if (body && body->def.kind != BodyKind::Static) _impl->Wake(*body);
}

void PhysicsWorld::SetLayerCollision(int layerA, int layerB, bool collide) {
    if (Reject(layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31, "SetLayerCollision",
               "layers must be 0..31"))
        return;
    Impl& w = *_impl;
    if (LayersCollide(layerA, layerB) == collide) return;
    // Both masks change together, which keeps the table symmetric. Joining layers 2 and 5 sets bit
    // 5 in mask 2 and bit 2 in mask 5. The unsigned 1u keeps the shift valid for layer 31.
    if (collide) {
        w.layerMasks[size_t(layerA)] |= 1u << layerB;
        w.layerMasks[size_t(layerB)] |= 1u << layerA;
    } else {
        w.layerMasks[size_t(layerA)] &= ~(1u << layerB);
        w.layerMasks[size_t(layerB)] &= ~(1u << layerA);
    }
    std::vector<Body*> affected;
    for (Impl::Slot& slot : w.slots) {
        Body* body = slot.body.get();
        if (!body || !body->inWorld || (body->def.layer != layerA && body->def.layer != layerB))
            continue;
        // Each broad-phase entry carries its own copy of the layer mask, so a changed table must
        // be written into existing entries. Bodies outside the solver have no such entry to
        // update.
        if (body->inSolver)
            body->rigid->getBroadphaseHandle()->m_collisionFilterMask =
                int(w.layerMasks[body->def.layer]);
        affected.push_back(body);
    }
    // Makes the next UpdateSolverMembership pass take the new layer table into account.
    w.membershipStale = true;
    // Switching off only has to remove pairs that exist, so the bodies can stay where they are.
    if (!collide) {
        w.DropFilteredPairs();
        return;
    }
    // Existing overlaps only pair up when an entry is made, so the bodies are entered again.
    for (Body* body : affected) {
        w.RemoveFromWorld(*body, false);
        w.AddToWorld(*body);
    }
}

bool PhysicsWorld::LayersCollide(int layerA, int layerB) const {
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return false;
    // Moves layerB's bit down to the lowest place and tests it: mask 0b100100 shifted by 5 leaves
    // 1, so the layers collide.
    return (_impl->layerMasks[size_t(layerA)] >> layerB) & 1u;
}

void PhysicsWorld::Step(float dt) {
    // Returns before any pass runs, so the contact lists and pending torques stay as they were.
    if (!Finite(dt) || dt <= 0) {
        Log::Warning("PhysicsWorld::Step: a step of " + FormatShortest(dt) + " s is ignored");
        return;
    }
    Impl& w = *_impl;
    // Pending torques, solver membership and stale boxes are settled first, because the simulation
    // below has to see the final state of the calls made since the last step.
    w.ApplyPendingTorques(dt);
    w.UpdateSolverMembership();
    w.FlushAabbs();
    w.SaveCastKinematics(dt);
    // With 0 substeps Bullet advances once by exactly dt, without splitting the time or carrying a
    // remainder over.
    w.world->stepSimulation(dt, 0);
    w.AfterStep();
    w.CastContacts();
    w.UpdateCastActivation(dt);
    // Runs last, so that contacts from both the solver and CastContacts are in before begun and
    // ended pairs are worked out.
    w.TrackContacts();
}

std::span<const ContactEvent> PhysicsWorld::NewContacts() const {
    // A view of the world's own list, not a copy; a caller that needs the events beyond the next
    // step must copy them.
    return _impl->newContacts;
}
std::span<const ContactEvent> PhysicsWorld::EndedContacts() const {
    return _impl->endedContacts;
}

}  // namespace engine
