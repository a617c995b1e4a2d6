#pragma once
#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

// Switches its element off a while after each activation.
class AutoDisabler : public engine::Component {
public:
    static constexpr float kDefaultDisableTime = 3.0f;  // s of game time

    AutoDisabler() = default;
    explicit AutoDisabler(float disableTime) : _disableTime(disableTime) {}

protected:
    void OnBecameActive() override;

private:
    float _disableTime = kDefaultDisableTime;
    engine::Tween _timer;
};
