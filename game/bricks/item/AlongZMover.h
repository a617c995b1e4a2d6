#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace BricksBreaker {

// Steps its item one cell towards the launch line whenever the round loop says so, each
// item at a speed of its own; an item that arrives in the launch area ends the game.
class AlongZMover : public engine::Component {
public:
    static inline engine::Event<> GameOverEvent;  // once per item that arrives at z <= 1

    static constexpr float kMinSpeed = 2.0f;   // units/s
    static constexpr float kMaxSpeed = 7.1f;   // units/s
    static constexpr float kCell = 1.0f;       // units of one step
    static constexpr float kGameOverZ = 1.0f;  // units

    bool CanMove() const { return _canMove; }
    float Speed() const { return _speed; }
    engine::Vec3 TargetPosition() const { return _targetPosition; }

protected:
    void OnBecameActive() override;
    void OnBecameInactive() override;
    void OnFrame() override;

private:
    void StartStep();

    float _speed = 5.0f;  // units/s, drawn anew for every step
    bool _canMove = false;
    engine::Vec3 _targetPosition{0, 0, 0};
    engine::Subscription _movingOnOneCell;
};

}  // namespace BricksBreaker
