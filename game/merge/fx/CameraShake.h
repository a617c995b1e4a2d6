#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

// Shakes its object (the main camera) about where it stands, fading out, after a blast.
// It follows the player's vibration switch: with vibration off nothing shakes. Runs in game
// time, so a pause holds it.
class CameraShake : public engine::Component {
public:
    struct Settings {
        float amplitude = 0.22f;  // units of the strongest sway
        float duration = 0.45f;   // s
        float frequency = 24.0f;  // sways per second
    };
    CameraShake() = default;
    explicit CameraShake(const Settings& settings) : _settings(settings) {}

    // Starts (or renews) a shake of `strength` (1 = the full amplitude).
    void Shake(float strength = 1);
    bool IsShaking() const { return _timeLeft > 0; }
    // How far the object stands from its resting place now (units).
    engine::Vec3 Offset() const { return _offset; }

protected:
    void OnFrame() override;
    void OnBecameInactive() override;

private:
    void Settle();

    Settings _settings;
    engine::Vec3 _rest{0, 0, 0};
    engine::Vec3 _offset{0, 0, 0};
    float _timeLeft = 0;  // s
    float _strength = 0;
};
