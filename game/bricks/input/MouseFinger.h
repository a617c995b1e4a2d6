#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace TouchMouseInput {

struct MouseFingerEvent {
    engine::Vec2 position{0, 0};  // screen pixels
    int index = 0;                // mouse button, or touch index
};

// Reports mouse buttons 0-2 and every touch as begin/move/end events for the scene to
// bind; ungated by the interface.
class MouseFinger : public engine::Component {
public:
    engine::Event<MouseFingerEvent> OnInputBegin;
    engine::Event<MouseFingerEvent> OnInputMove;  // every held frame, the first too
    engine::Event<MouseFingerEvent> OnInputEnd;

protected:
    void OnFrame() override;
};

}  // namespace TouchMouseInput
