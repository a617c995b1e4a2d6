/*
 * Polls the mouse and then the touches on every frame, and raises begin, move and end events from
 * what it finds. Both sources share the same three events, and the index does not tell them apart:
 * 0 may be the left button or the first touch.
 */
#include "game/bricks/input/MouseFinger.h"

#include "engine/core/Input.h"

namespace TouchMouseInput {

void MouseFinger::OnFrame() {
    const engine::Vec2 mouse = engine::Input::MousePosition();
    for (int button = 0; button < 3; ++button) {
        const MouseFingerEvent e{mouse, button};
        // Three separate tests, not a chain, so the frame of a press can raise both begin and
        // move.
        if (engine::Input::GetMouseButtonDown(button)) OnInputBegin.Raise(e);
        if (engine::Input::GetMouseButton(button)) OnInputMove.Raise(e);
        if (engine::Input::GetMouseButtonUp(button)) OnInputEnd.Raise(e);
    }
    // A copy: a listener may feed input.
    const std::vector<engine::Touch> touches = engine::Input::Touches();
    for (size_t i = 0; i < touches.size(); ++i) {
        // The index is the touch's place in this frame's list, not its finger id, so it can change
        // for a finger when the list does.
        const MouseFingerEvent e{touches[i].position, static_cast<int>(i)};
        switch (touches[i].phase) {
            case engine::TouchPhase::Began:
                OnInputBegin.Raise(e);
                OnInputMove.Raise(e);
                break;
            case engine::TouchPhase::Moved:
                OnInputMove.Raise(e);
                break;
            case engine::TouchPhase::Ended:
                OnInputEnd.Raise(e);
                break;
            case engine::TouchPhase::Stationary:
            case engine::TouchPhase::Canceled:
                break;
        }
    }
}

}  // namespace TouchMouseInput
