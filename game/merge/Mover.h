#pragma once
#include "engine/core/Component.h"

namespace engine {
class Rigidbody;
}

// Gives an item its launch impulse and keeps its tilt frozen while it slides.
class Mover : public engine::Component {
public:
    struct Settings {
        int shootPower = 23;         // N·s along world forward (+Z)
        float rotationDelay = 1.0f;  // s the tilt stays frozen at least
    };
    Mover() = default;
    explicit Mover(const Settings& settings)
        : _shootPower(settings.shootPower), _rotationDelay(settings.rotationDelay) {}

    // The impulse, and rotation about X and Z frozen until the item rests.
    void Shoot();
    bool IsMoving() const { return _isMoving; }

protected:
    void OnCreated() override;
    void OnFrame() override;
    // Back to the pool: no motion, upright, full size, free to turn.
    void OnBecameInactive() override;

private:
    int _shootPower = 23;
    float _rotationDelay = 1.0f;
    engine::Rigidbody* _rigidbody = nullptr;
    bool _isMoving = false;
    float _countdownRotation = 0;  // s
};
