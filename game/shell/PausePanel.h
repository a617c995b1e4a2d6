#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace engine {
class SceneObject;
}

// Stops game time while it is open (a GamePause hold: time scale 0) and restores it (1)
// when it closes, whatever scale was set in between. Its button, if any, appears after a
// delay in real time.
class PausePanel : public engine::Component {
public:
    static constexpr float kDefaultDelayActivate = 1.5f;  // s of real time

    explicit PausePanel(engine::SceneObject* button = nullptr,
                        float delayActivate = kDefaultDelayActivate)
        : _button(button), _delayActivate(delayActivate) {}

protected:
    void OnBecameActive() override;
    void OnBecameInactive() override;

private:
    engine::Ref<engine::SceneObject> _button;
    float _delayActivate;
    engine::Tween _showButton;
};
