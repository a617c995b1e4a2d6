#pragma once
#include "engine/core/Component.h"
#include "engine/physics/BodyDef.h"
#include "engine/physics/BodyHandle.h"

namespace engine {

class PhysicsSystem;
class PhysicsWorld;

// A simulated body for its scene object; the colliders on the object give its shape.
// Settings may be changed at any time; the body follows the object's active state.
class Rigidbody : public Component {
public:
    struct Settings {
        float mass = 1.0f;          // kg
        float drag = 0.0f;          // 1/s
        float angularDrag = 0.05f;  // 1/s
        bool isKinematic = false;
        Freeze constraints = Freeze::None;
    };
    Rigidbody() = default;
    explicit Rigidbody(const Settings& settings) : _settings(settings) {}

    Vec3 Velocity() const;  // units/s
    void SetVelocity(Vec3 velocity);
    Vec3 AngularVelocity() const;  // rad/s
    void SetAngularVelocity(Vec3 velocity);
    float Speed() const;  // units/s
    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);

    bool IsKinematic() const { return _settings.isKinematic; }
    void SetKinematic(bool kinematic);
    Freeze Constraints() const { return _settings.constraints; }
    void SetConstraints(Freeze constraints);
    float Mass() const { return _settings.mass; }
    void SetMass(float mass);
    bool IsSleeping() const;
    void WakeUp();
    // Kinematic bodies travel there during the next step, reporting contacts.
    void MovePosition(Vec3 position);

    const Settings& GetSettings() const { return _settings; }
    BodyHandle Handle() const;

protected:
    void OnCreated() override;
    void OnBecameActive() override;
    void OnBecameInactive() override;
    void OnDestroyed() override;

private:
    friend class PhysicsSystem;
    PhysicsWorld* Bodies() const;
    Settings _settings;
    PhysicsSystem* _system = nullptr;
};

}  // namespace engine
