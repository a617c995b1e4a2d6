/*
 * Steers and fires the ball stream by two routes: interface events (OnMove, OnSubmit) for single
 * presses, and polling in OnFrame for held keys and Space. Both lead to Turn, which keeps the
 * angle and hands the spawner a direction, and both must pass CanAim first. The angle outlives
 * each shot, so the next ball can be shown the same aim.
 */
#include "game/bricks/input/KeyboardAim.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/EventSystem.h"
#include "game/bricks/BallsSpawner.h"
#include "game/bricks/input/TouchInput.h"
#include "game/shell/GamePause.h"

using engine::Input;
using engine::Key;

KeyboardAim::KeyboardAim(BricksBreaker::BallsSpawner& spawner, TouchInput& pointer)
    : _spawner(&spawner), _pointer(&pointer) {}

void KeyboardAim::OnBecameActive() {
    // Only the flag is reset; the angle stays as it was.
    _keyboardInUse = false;
}

// Gates Turn and Fire, and also proves that the spawner reference is alive, which the code behind
// it relies on when it dereferences without a check. A missing pointer object only means that no
// pointer is aiming.
bool KeyboardAim::CanAim() const {
    const BricksBreaker::BallsSpawner* spawner = _spawner.Get();
    const TouchInput* pointer = _pointer.Get();
    return spawner && spawner->IsReady() && !(pointer && pointer->IsTracking()) &&
           !GamePause::IsPaused();
}

// Call only after CanAim() has returned true. A turn of 0 changes no angle but sends the kept aim
// to the spawner again.
void KeyboardAim::Turn(float degrees) {
    _angle = std::clamp(_angle + degrees, -kMaxAngle, kMaxAngle);
    _keyboardInUse = true;
    const float radians = _angle * 3.14159265f / 180.0f;
    BricksBreaker::BallsSpawner* spawner = _spawner.Get();
    // Angle 0 points along +z and positive angles lean towards +x: 30 degrees gives about (0.5, 0,
    // 0.87).
    spawner->AimAlong({std::sin(radians), 0, std::cos(radians)});
}

void KeyboardAim::Fire() {
    if (!CanAim()) return;
    Turn(0);  // fires along the shown aim, also when no key turned it yet
    _spawner->Fire();
}

bool KeyboardAim::OnMove(engine::MoveDirection direction) {
    const bool sideways =
        direction == engine::MoveDirection::Left || direction == engine::MoveDirection::Right;
    if (!sideways) return false;  // up and down leave the board for the HUD's controls
    if (CanAim()) Turn(direction == engine::MoveDirection::Left ? -kStepAngle : kStepAngle);
    // Sideways moves count as handled even while aiming is blocked, so the selection does not slip
    // off the board.
    return true;
}

void KeyboardAim::OnSubmit() {
    Fire();
}

void KeyboardAim::OnFrame() {
    const engine::EventSystem* events = engine::EventSystem::Current();
    if (!events || events->CurrentSelected() != &Owner()) return;
    const TouchInput* pointer = _pointer.Get();
    // Must come before the CanAim() check, which fails while a pointer is tracked and would return
    // with the flag still set.
    if (pointer && pointer->IsTracking()) _keyboardInUse = false;
    if (!CanAim()) return;
    const bool left = Input::GetKey(Key::Left) || Input::GetKey(Key::PadLeft);
    const bool right = Input::GetKey(Key::Right) || Input::GetKey(Key::PadRight);
    // Left and right held together cancel out.
    if (left != right) {
        // The press itself stepped already (OnMove); holding turns on.
        const bool pressed = Input::GetKeyDown(Key::Left) || Input::GetKeyDown(Key::PadLeft) ||
                             Input::GetKeyDown(Key::Right) || Input::GetKeyDown(Key::PadRight);
        // Scaled by frame time: a frame of 0.02 s turns the aim by 1.2 degrees.
        if (!pressed) Turn((right ? 1.0f : -1.0f) * kTurnSpeed * engine::Time::DeltaTime());
    } else if (_keyboardInUse && _spawner->ShootDirection() == engine::Vec3(0, 0, 0)) {
        Turn(0);  // a new ball waits unaimed: show the kept aim again
    }
    if (Input::GetKeyDown(Key::Space)) Fire();
}

void KeyboardAim::OnAfterFrame() {
    engine::EventSystem* events = engine::EventSystem::Current();
    if (!events || events->CurrentSelected() || !IsInteractable()) return;
    if (Input::GetMouseButton(0) || Input::TouchCount() > 0) return;
    // Only a board nothing covers: not under a panel or the game-over view.
    const engine::Vec2 middle{static_cast<float>(engine::Screen::Width()) / 2,
                              static_cast<float>(engine::Screen::Height()) / 2};
    if (events->Raycast(middle) == &Owner()) events->SetSelected(&Owner());
}
