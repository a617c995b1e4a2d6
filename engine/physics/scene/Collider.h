#pragma once
#include "engine/core/Component.h"
#include "engine/physics/Shapes.h"

namespace engine {

class PhysicsSystem;

// One shape of its scene object. Without a Rigidbody on the object the collider is a
// static body of its own.
class Collider : public Component {
public:
    struct Settings {
        Shape shape = BoxShape{};
        bool isTrigger = false;
        float friction = 0.6f;
        float bounciness = 0.0f;       // 0..1
        float contactOffset = 0.005f;  // units
    };
    Collider() = default;
    explicit Collider(const Settings& settings) : _settings(settings) {}

    const Settings& GetSettings() const { return _settings; }
    bool IsTrigger() const { return _settings.isTrigger; }
    void SetShape(Shape shape);
    void SetTrigger(bool isTrigger);

protected:
    void OnCreated() override;
    void OnBecameActive() override;
    void OnBecameInactive() override;
    void OnDestroyed() override;

private:
    friend class PhysicsSystem;
    void Changed();
    Settings _settings;
    PhysicsSystem* _system = nullptr;
};

}  // namespace engine
