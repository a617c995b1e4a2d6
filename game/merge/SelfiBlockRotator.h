#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

// Rocks a display block slowly back and forth without end, on real time, so it also turns
// while game time is stopped. It holds while its object is off and starts over from its
// rest pose when it is switched on again.
class SelfiBlockRotator : public engine::Component {
public:
    static constexpr engine::Vec3 kEndAngles{-30, 30, 0};  // degrees
    static constexpr float kHalfTurnTime = 5.0f;           // s, one way

protected:
    void OnCreated() override;
    void OnBecameActive() override;
    void OnDestroyed() override;

private:
    engine::Quat _rest = engine::QuatIdentity();  // local rotation the rocking starts from
    engine::Tween _rocking;
};
