#pragma once
#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"

namespace BricksBreaker {
class BallsSpawner;
}
class TouchInput;

// The board as a control of the interface, so the game plays without a pointer. While the
// board is the selected element: Left and Right (and the pad's) turn the aim, Space, Return
// or the pad's south button fire the stream; Up and Down still move the selection to the
// HUD's controls. When nothing is selected and nothing covers the board, the board takes
// the selection back, so the keys reach it after a panel closes.
class KeyboardAim : public engine::Selectable {
public:
    static constexpr float kMaxAngle = 75;   // degrees either side of straight up the board
    static constexpr float kTurnSpeed = 60;  // degrees per second of game time, key held
    static constexpr float kStepAngle = 1;   // degrees per press
    KeyboardAim(BricksBreaker::BallsSpawner& spawner, TouchInput& pointer);

    float Angle() const { return _angle; }  // degrees, positive to the right

    void OnSubmit() override;
    bool OnMove(engine::MoveDirection direction) override;

protected:
    void OnBecameActive() override;
    void OnFrame() override;
    void OnAfterFrame() override;

private:
    bool CanAim() const;
    void Turn(float degrees);
    void Fire();

    engine::Ref<BricksBreaker::BallsSpawner> _spawner;
    engine::Ref<TouchInput> _pointer;
    float _angle = 0;
    bool _keyboardInUse = false;  // the aim shows for the keyboard until a pointer aims
};
