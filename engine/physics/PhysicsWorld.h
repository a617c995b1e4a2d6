#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/BodyDef.h"
#include "engine/physics/BodyHandle.h"
#include "engine/physics/Contact.h"
#include "engine/physics/Queries.h"

namespace engine {

struct PhysicsWorldDef {
    Vec3 gravity{0.0f, -9.81f, 0.0f};  // units/s²
};

// Rigid bodies, 32 collision layers, contact reports and queries. Single-threaded: every
// call comes from the thread that steps it. Calls with a stale handle do nothing (mutators
// log a warning); getters then return zero, identity or false.
class PhysicsWorld {
public:
    explicit PhysicsWorld(const PhysicsWorldDef& def = {});
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void SetGravity(Vec3 gravity);  // units/s²
    Vec3 Gravity() const;

    BodyHandle CreateBody(const BodyDef& def);
    void DestroyBody(BodyHandle body);
    bool IsValid(BodyHandle body) const;
    int BodyCount() const;

    // A disabled body leaves the simulation and the queries; enabling puts it back as it was.
    void SetEnabled(BodyHandle body, bool enabled);
    bool IsEnabled(BodyHandle body) const;
    uint64_t UserId(BodyHandle body) const;

    // Teleports: no velocity is implied; sleeping bodies wake.
    Vec3 GetPosition(BodyHandle body) const;
    void SetPosition(BodyHandle body, Vec3 position);
    Quat GetRotation(BodyHandle body) const;
    void SetRotation(BodyHandle body, Quat rotation);
    void SetPose(BodyHandle body, Vec3 position, Quat rotation);
    // Kinematic bodies travel to the target during the next step, pushing what is in the
    // way and reporting contacts; other bodies are teleported.
    void MovePosition(BodyHandle body, Vec3 position);
    void MoveRotation(BodyHandle body, Quat rotation);
    void MovePose(BodyHandle body, Vec3 position, Quat rotation);

    Vec3 GetScale(BodyHandle body) const;
    void SetScale(BodyHandle body, Vec3 scale);
    void SetShapes(BodyHandle body, std::vector<Shape> shapes);

    // Kinematic bodies read the speed of their moves; setters and forces act on dynamic ones.
    Vec3 GetVelocity(BodyHandle body) const;  // units/s; exactly zero while asleep
    void SetVelocity(BodyHandle body, Vec3 velocity);
    Vec3 GetAngularVelocity(BodyHandle body) const;  // rad/s, world; zero while asleep
    void SetAngularVelocity(BodyHandle body, Vec3 velocity);
    // Frozen axes take nothing. See ForceMode for units.
    void AddForce(BodyHandle body, Vec3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(BodyHandle body, Vec3 torque, ForceMode mode = ForceMode::Force);

    BodyKind Kind(BodyHandle body) const;
    // Switches between Kinematic and Dynamic; static bodies stay static.
    void SetKinematic(BodyHandle body, bool kinematic);
    void SetFreeze(BodyHandle body, Freeze freeze);
    Freeze GetFreeze(BodyHandle body) const;
    void SetMass(BodyHandle body, float mass);  // kg
    float GetMass(BodyHandle body) const;
    void SetLayer(BodyHandle body, int layer);  // 0..31
    int GetLayer(BodyHandle body) const;
    bool IsSleeping(BodyHandle body) const;  // static bodies always rest; disabled ones never
    void WakeUp(BodyHandle body);

    // Symmetric; every pair of layers collides until switched off.
    void SetLayerCollision(int layerA, int layerB, bool collide);
    bool LayersCollide(int layerA, int layerB) const;

    // One fixed step of `dt` seconds (the engine uses 0.02).
    void Step(float dt);
    // Pairs that began touching in the last step, each once until it separates again;
    // valid until the next Step. Bodies disabled or destroyed since are still listed.
    std::span<const ContactEvent> NewContacts() const;
    // Pairs that stopped touching in the last step or lost a body since the step before.
    std::span<const ContactEvent> EndedContacts() const;

    // Nearest surface along the ray; a ray starting inside a shape ignores that shape.
    std::optional<CastHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                   uint32_t layerMask = kAllLayers,
                                   QueryTriggers triggers = QueryTriggers::Hit) const;
    // Exact first touch of a moving sphere (see kSphereCastContactSkin); a zero direction
    // never hits, and shapes it is already leaving are ignored.
    std::optional<CastHit> SphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                      uint32_t layerMask = kAllLayers,
                                      QueryTriggers triggers = QueryTriggers::Ignore) const;
    // User ids of the bodies whose shapes reach into the sphere, each once, by slot order.
    std::vector<uint64_t> OverlapSphere(Vec3 center, float radius, uint32_t layerMask = kAllLayers,
                                        QueryTriggers triggers = QueryTriggers::Hit) const;
    // Same, as handles, into a caller's buffer (cleared first) to spare allocations.
    void OverlapSphere(Vec3 center, float radius, std::vector<BodyHandle>& out,
                       uint32_t layerMask = kAllLayers,
                       QueryTriggers triggers = QueryTriggers::Hit) const;
    // Every shape reached, so a body reached through two shapes is listed twice.
    void OverlapSphere(Vec3 center, float radius, std::vector<ShapeOverlap>& out,
                       uint32_t layerMask = kAllLayers,
                       QueryTriggers triggers = QueryTriggers::Hit) const;

    // The solver side, opaque outside this module (its testing helpers reach it).
    struct Impl;
    Impl& Internals() { return *_impl; }
    const Impl& Internals() const { return *_impl; }

private:
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine
