#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Rigidbody;
}

namespace BricksBreaker {

// A contact-driven mover: moves by position at constant speed and mirrors its direction on
// the first contact of a frame with a Barrier. The balls use RaycastMover instead.
class Mover : public engine::Component {
public:
    struct Def {
        int speed = 3;  // units/s
    };
    Mover() = default;
    explicit Mover(const Def& def) : _speed(def.speed) {}

    void Shoot(engine::Vec3 direction);
    bool IsMoving() const { return _isMoving; }
    engine::Vec3 MoveDirection() const { return _moveDirection; }

protected:
    void OnCreated() override;
    void OnBecameActive() override;
    void OnBecameInactive() override;
    void OnFrame() override;
    void OnContact(const engine::ContactInfo& contact) override;

private:
    int _speed = 3;
    engine::Rigidbody* _rigidbody = nullptr;
    bool _isMoving = false;
    bool _isCollided = false;
    engine::Vec3 _moveDirection{0, 0, 0};
};

}  // namespace BricksBreaker
