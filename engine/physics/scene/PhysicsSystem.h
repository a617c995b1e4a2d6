#pragma once
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

class Rigidbody;
class Collider;

// Mirrors scene objects with rigid bodies and colliders into a PhysicsWorld: game-side
// moves are pushed before each step, simulated poses are written back after it, and
// contacts that began are delivered to the components of both objects.
class PhysicsSystem : public WorldSystem {
public:
    explicit PhysicsSystem(const PhysicsWorldDef& def = {});
    ~PhysicsSystem() override;

    // The system of the current world (null when physics is not installed).
    static PhysicsSystem* Current();

    PhysicsWorld& Bodies() { return _world; }
    // Brings bodies up to date with the transforms (also before queries).
    void Sync();
    SceneObject* ObjectOf(uint64_t userId) const;
    SceneObject* ObjectOf(BodyHandle body) const;

    void FixedStep(float dt) override;

private:
    friend class Rigidbody;
    friend class Collider;

    struct Mirror {
        SceneObject* object = nullptr;
        Rigidbody* body = nullptr;         // owner of the body, if any
        std::vector<Collider*> colliders;  // shapes on the object
        BodyHandle handle;
        uint64_t seenVersion = 0;  // transform version last mirrored
        Vec3 seenScale{1.0f};
        bool shapesDirty = true;
        bool enabled = false;
    };

    Mirror& MirrorOf(SceneObject& object);
    void Forget(SceneObject& object);
    void Rebuild(Mirror& m);
    void Prepare(Mirror& m);
    void UpdateEnabled(Mirror& m);
    // A rigid body or collider of `object` was switched on or off.
    void Refresh(SceneObject& object);
    void Dispatch(const ContactEvent& contact);

    PhysicsWorld _world;
    std::unordered_map<uint64_t, Mirror> _mirrors;  // by the object's instance id
};

}  // namespace engine
