/*
 * Sways an object around a saved resting place: Shake starts a countdown, OnFrame turns the time
 * left into an offset, and Settle puts the object back.
 */
#include "game/merge/fx/CameraShake.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/services/Vibration.h"

void CameraShake::Shake(float strength) {
    if (!engine::Vibration::Enabled() || !(strength > 0) || !(_settings.duration > 0)) return;
    // Saved only when idle; during a shake the current offset would become part of the resting
    // place.
    if (!IsShaking()) _rest = GetTransform().LocalPosition();
    // The stronger of the faded old shake and the new one wins: strength 3 with half the time left
    // counts 1.5 and beats a new 1.
    _strength = std::max(_strength * (_timeLeft / _settings.duration), std::min(strength, 4.0f));
    _timeLeft = _settings.duration;
}

void CameraShake::OnFrame() {
    if (!IsShaking()) return;
    _timeLeft -= engine::Time::DeltaTime();
    if (_timeLeft <= 0) {
        Settle();
        return;
    }
    const float fade = _timeLeft / _settings.duration;
    const float reach = _settings.amplitude * _strength * fade * fade;
    const float phase = 6.2831853f * _settings.frequency * (_settings.duration - _timeLeft);
    // Two sways at unrelated rates, so it trembles rather than swings.
    _offset = engine::Vec3(std::sin(phase), 0.6f * std::sin(1.7f * phase + 1.3f), 0) * reach;
    GetTransform().SetLocalPosition(_rest + _offset);
}

void CameraShake::OnBecameInactive() {
    if (IsShaking()) Settle();
}

void CameraShake::Settle() {
    _timeLeft = 0;
    _strength = 0;
    _offset = engine::Vec3(0);
    GetTransform().SetLocalPosition(_rest);
}
