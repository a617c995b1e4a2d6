#pragma once
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class SceneObject;
}

// Turns the primary pointer into input events: the first finger on a touch screen, or the
// mouse's button 0 when no finger is down. Other fingers (and the mouse) are ignored while
// it is down. A pointer is taken up only while the touch panel is the interface's selected
// element; if something else takes the selection while it is down (a panel opens), its
// aim is cancelled. Arguments: screen position in pixels, pointer button (always 0).
class TouchInput : public engine::Component {
public:
    static inline engine::Event<engine::Vec2, int> InputBeginEvent;
    static inline engine::Event<engine::Vec2, int>
        InputMovingEvent;  // every held frame, the first too
    static inline engine::Event<engine::Vec2, int> InputEndedEvent;
    // The pointer was lost without a release (cancelled touch, the selection moved away).
    static inline engine::Event<engine::Vec2, int> InputCanceledEvent;

    TouchInput() = default;
    // `touchPanel` empty: the component's own object.
    explicit TouchInput(engine::SceneObject* touchPanel);

    engine::SceneObject* TouchPanel() const { return _touchPanel.Get(); }
    // Whether a pointer is being followed now.
    bool IsTracking() const { return _tracking.has_value(); }

protected:
    void OnBecameActive() override;
    void OnBecameInactive() override;
    void OnFrame() override;

private:
    // The followed pointer: a finger id, or none for the mouse.
    struct Tracked {
        std::optional<int> finger;
        engine::Vec2 position{0, 0};
    };
    void Begin(std::optional<int> finger, engine::Vec2 position);
    void FollowFinger(bool panelSelected);
    void FollowMouse(bool panelSelected);
    void Cancel();

    engine::Ref<engine::SceneObject> _touchPanel;
    std::optional<Tracked> _tracking;
};
