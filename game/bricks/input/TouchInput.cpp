/*
 * Follows one pointer at a time: _tracking is empty while idle and holds the finger or mouse being
 * followed. OnFrame either advances that pointer or, when idle with the panel selected, looks for
 * a new press. A press goes through Begin and then straight into its Follow method, so the begin
 * event is followed in the same frame by a move, an end or a cancel. The events are static, so
 * listeners need no instance.
 */
#include "game/bricks/input/TouchInput.h"

#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/EventSystem.h"

TouchInput::TouchInput(engine::SceneObject* touchPanel) : _touchPanel(touchPanel) {}

void TouchInput::OnBecameActive() {
    if (!_touchPanel) _touchPanel = &Owner();
    _tracking.reset();
}

void TouchInput::OnBecameInactive() {
    // Tracking is dropped silently here; InputCanceledEvent comes only from Cancel().
    _tracking.reset();
}

void TouchInput::OnFrame() {
    const engine::EventSystem* events = engine::EventSystem::Current();
    const bool panelSelected =
        events && _touchPanel && events->CurrentSelected() == _touchPanel.Get();
    if (_tracking) {
        if (_tracking->finger)
            FollowFinger(panelSelected);
        else
            FollowMouse(panelSelected);
        return;
    }
    if (!panelSelected) return;
    // A finger first; the mouse only while no finger is down (where the mouse also reports
    // as a finger, that finger is followed and the mouse itself is not).
    for (const engine::Touch& touch : engine::Input::Touches())
        if (touch.phase == engine::TouchPhase::Began) {
            Begin(touch.fingerId, touch.position);
            FollowFinger(panelSelected);
            return;
        }
    if (engine::Input::TouchCount() == 0 && engine::Input::GetMouseButtonDown(0)) {
        Begin(std::nullopt, engine::Input::MousePosition());
        FollowMouse(panelSelected);
    }
}

void TouchInput::Begin(std::optional<int> finger, engine::Vec2 position) {
    // Set before the event is raised, so a listener that asks IsTracking() already gets true.
    _tracking = Tracked{finger, position};
    InputBeginEvent.Raise(position, 0);
}

void TouchInput::FollowFinger(bool panelSelected) {
    const engine::Touch* touch = nullptr;
    for (const engine::Touch& t : engine::Input::Touches())
        if (t.fingerId == *_tracking->finger) touch = &t;
    // Cancelling wins over a release: a finger lifted in the very frame the panel loses the
    // selection is cancelled, not ended. A finger that has vanished from the list is treated the
    // same way.
    if (!touch || touch->phase == engine::TouchPhase::Canceled || !panelSelected) {
        Cancel();
        return;
    }
    const engine::Vec2 position = touch->position;
    _tracking->position = position;
    if (touch->phase == engine::TouchPhase::Ended) {
        // Cleared before the event, so listeners see the pointer as gone; KeyboardAim::CanAim(),
        // for one, depends on IsTracking().
        _tracking.reset();
        InputEndedEvent.Raise(position, 0);
        return;
    }
    InputMovingEvent.Raise(position, 0);
}

void TouchInput::FollowMouse(bool panelSelected) {
    if (!panelSelected) {
        Cancel();
        return;
    }
    const engine::Vec2 position = engine::Input::MousePosition();
    _tracking->position = position;
    // A button no longer held counts as released, so a click that is already over in its first
    // frame still gets its end event.
    if (engine::Input::GetMouseButton(0)) {
        InputMovingEvent.Raise(position, 0);
        return;
    }
    _tracking.reset();
    InputEndedEvent.Raise(position, 0);
}

void TouchInput::Cancel() {
    // Copied first, because reset() destroys the struct that holds it. This is the last position
    // seen while following.
    const engine::Vec2 position = _tracking->position;
    _tracking.reset();
    InputCanceledEvent.Raise(position, 0);
}
