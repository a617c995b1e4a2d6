#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace BricksBreaker {

// Flies a ball in straight lines at constant speed: a sphere cast finds the next surface,
// the ball glides to just short of it and is mirrored on its normal there. The path never
// depends on the physics solver.
class RaycastMover : public engine::Component {
public:
    struct Def {
        int speed = 20;  // units per second of game time
    };
    static constexpr float kRadius = 0.3f;            // units, the cast sphere
    static constexpr float kMaxDistance = 50.0f;      // units
    static constexpr float kBackOff = 0.005f;         // units kept free before a surface
    static constexpr float kTouchDistance = 0.01f;    // units: this close, the ball bounces
    static constexpr float kLookAheadSquared = 0.5f;  // units²: closer than this, look again
    static constexpr uint32_t kLayerMask = 4096;      // the bounce layer only

    // Every surface search, as cast: origin and direction (diagnostics, benchmarks).
    static inline engine::Event<engine::Vec3, engine::Vec3> SurfaceSearchEvent;

    RaycastMover() = default;
    explicit RaycastMover(const Def& def) : _speed(def.speed) {}

    // Starts the flight along the horizontal part of `direction`.
    void Shoot(engine::Vec3 direction);
    // The surface search; at a surface the flight direction is mirrored.
    void CheckCollision(engine::Vec3 direction);

    int Speed() const { return _speed; }
    bool CanMove() const { return _canMove; }
    engine::Vec3 MoveDirection() const { return _moveDirection; }
    engine::Vec3 CollisionPoint() const { return _collisionPoint; }

protected:
    void OnBecameActive() override;
    void OnBecameInactive() override;
    void OnFrame() override;
    void OnFixedStep() override;

private:
    int _speed = 20;
    bool _canMove = false;
    engine::Vec3 _moveDirection{0, 0, 0};
    engine::Vec3 _collisionPoint{0, 0, 0};
};

}  // namespace BricksBreaker
