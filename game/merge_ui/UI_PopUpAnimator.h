#pragma once
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class RectTransform;
}

// Gives a pop-up its motion each time it becomes active: it zooms in, shakes sideways,
// zooms out at the end of its time and switches itself off.
class UI_PopUpAnimator : public engine::Component {
public:
    struct Settings {
        float animationTime = 2.0f;  // s the pop-up is shown
        bool disable = true;         // switch the element off at the end
        bool zoomOut = true;         // zoom out at the end
        float zoomTime = 0.25f;      // s of the zoom in and of the zoom out
        bool unscaled = true;        // real time: also runs while the game is paused
        bool punch = true;           // the sideways shake after the zoom in
    };
    static constexpr engine::Vec2 kPunch{50, 0};  // canvas units
    static constexpr float kPunchTime = 1.0f;     // s
    static constexpr int kPunchVibrato = 10;
    static constexpr float kPunchElasticity = 1.0f;

    UI_PopUpAnimator() = default;
    explicit UI_PopUpAnimator(const Settings& settings) : _settings(settings) {}

protected:
    void OnCreated() override;
    void OnBecameActive() override;

private:
    Settings _settings;
    engine::RectTransform* _rectTransform = nullptr;
    std::optional<engine::Vec2> _restPosition;  // anchored position the shake swings about
};
