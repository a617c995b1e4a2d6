#pragma once
#include "engine/core/Math.h"

namespace engine {

class SceneObject;

enum class PointerButton { Left, Right, Middle };
// A direction key or the pad's directions.
enum class MoveDirection { Left, Right, Up, Down };

// Pointer ids: a touch's finger id (the mouse's left button is touch 0); the mouse's right
// and middle buttons use these.
inline constexpr int kPointerMouseRight = -2;
inline constexpr int kPointerMouseMiddle = -3;

struct PointerEvent {
    int pointerId = 0;
    PointerButton button = PointerButton::Left;
    Vec2 position{0, 0};       // pixels, origin bottom-left
    Vec2 pressPosition{0, 0};  // where the press began, pixels
    Vec2 delta{0, 0};          // pixels since the previous event of this pointer
};

// A component that also derives from this receives the pointer events of presses that
// land on its object or on a descendant without handlers of its own: the nearest object
// from the hit element upwards that has a handler takes the whole press. Called by the
// event system at the start of the frame. A click is a press and release on that same
// object; a cancelled touch ends with an up and no click.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerDrag(const PointerEvent&) {}  // the pressed pointer moved
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnPointerClick(const PointerEvent&) {}
};

}  // namespace engine
