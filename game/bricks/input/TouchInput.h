#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class SceneObject;
}

// Turns the primary pointer (mouse button 0; the first touch on a touch screen) into
// three input events, read only while the touch panel is the interface's selected element.
// Arguments: screen position in pixels, pointer button (always 0).
class TouchInput : public engine::Component {
public:
    static inline engine::Event<engine::Vec2, int> InputBeginEvent;
    static inline engine::Event<engine::Vec2, int>
        InputMovingEvent;  // every held frame, the first too
    static inline engine::Event<engine::Vec2, int> InputEndedEvent;

    TouchInput() = default;
    // `touchPanel` empty: the component's own object.
    explicit TouchInput(engine::SceneObject* touchPanel);

    engine::SceneObject* TouchPanel() const { return _touchPanel.Get(); }

protected:
    void OnBecameActive() override;
    void OnFrame() override;

private:
    engine::Ref<engine::SceneObject> _touchPanel;
};
