/*
 * Runs the dead zone's alarm and game-over countdown from the entry and exit events of
 * ZoneChecker. OnZoneEvent keeps the count and switches the alarm when the zone fills or empties,
 * while OnFrame runs the clock down and ends the game once. The blinking sequence and the fade-out
 * both write the overlay's alpha, so one is stopped before the other starts.
 */
#include "game/merge/DeadZone.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/scene/TweenSystem.h"
#include "game/merge/ZoneChecker.h"

namespace {

// The blinking: there-and-back passes of the overlay's alpha, each stretch faster.
struct AlarmStretch {
    int passes;
    float seconds;  // per pass
};
// The stretches last 2 + 2 + 2 + 0.9 = 6.9 s, just inside the default 7 s countdown. Even pass
// counts bring the alpha back to 0 for the next stretch; the odd last one ends with the overlay
// fully shown.
constexpr AlarmStretch kAlarmStretches[] = {{4, 0.5f}, {8, 0.25f}, {16, 0.125f}, {9, 0.1f}};

}  // namespace

void DeadZone::SetAlarmZone(engine::MeshRenderer* spriteAlarmZone) {
    _spriteAlarmZone = spriteAlarmZone;
}
void DeadZone::SetGameOverPanel(engine::SceneObject* gameOverPanel) {
    _gameOverPanel = gameOverPanel;
}

engine::Color DeadZone::OverlayColor() const {
    const auto* overlay = _spriteAlarmZone.Get();
    return overlay ? overlay->GetMaterial().color : engine::Color{1, 0, 0, 0};
}

void DeadZone::SetOverlayColor(engine::Color color) {
    if (auto* overlay = _spriteAlarmZone.Get()) overlay->SetColor(color);
}

void DeadZone::OnFirstRun() {
    _timeLeft = _countdownTime;
    // Only the alpha is cleared, so the overlay keeps its own tint and the blinking starts from
    // invisible.
    engine::Color start = OverlayColor();
    start.a = 0;
    SetOverlayColor(start);

    auto& tweens = engine::Tweens();
    _alarmSequence = tweens.CreateSequence();
    auto get = [this] { return OverlayColor(); };
    auto set = [this](engine::Color c) { SetOverlayColor(c); };
    for (const AlarmStretch& stretch : kAlarmStretches)
        _alarmSequence.Append(tweens.FadeAlpha(get, set, 1.0f, stretch.seconds)
                                  .SetEase(engine::Ease::Linear)
                                  .SetLoops(stretch.passes, engine::LoopType::Yoyo));
    // Kept alive and paused so that each new alarm can restart it.
    _alarmSequence.SetAutoKill(false).SetLink(LifeToken()).Pause();
}

void DeadZone::OnBecameActive() {
    _entered = ZoneChecker::EnterDeadZoneEvent.Subscribe([this](int delta) { OnZoneEvent(delta); });
    _exited = ZoneChecker::ExitDeadZoneEvent.Subscribe([this](int delta) { OnZoneEvent(delta); });
}

void DeadZone::OnBecameInactive() {
    _entered.Reset();
    _exited.Reset();
}

void DeadZone::OnDestroyed() {
    _alarmSequence.Kill();
    _alarmFade.Kill();
}

void DeadZone::OnZoneEvent(int delta) {
    // An entry missed while inactive must not leave the count below zero.
    _countBlocksInZone = std::max(0, _countBlocksInZone + delta);
    if (!_haveBlockInZone) {
        if (_countBlocksInZone > 0) {
            _haveBlockInZone = true;
            if (!_alarmSequence.IsPlaying()) {
                _alarmFade.Kill();
                _alarmSequence.Restart();
            }
        }
    } else if (_countBlocksInZone <= 0) {
        _haveBlockInZone = false;
        // The full time comes back as soon as the zone is empty, however little was left.
        _timeLeft = _countdownTime;
        _alarmSequence.Pause();
        _alarmFade.Kill();
        // Fades from whatever alpha the blinking stopped at.
        _alarmFade =
            engine::Tweens()
                .FadeAlpha([this] { return OverlayColor(); },
                           [this](engine::Color c) { SetOverlayColor(c); }, 0.0f, kResetFadeTime)
                .SetLink(LifeToken());
    }
}

void DeadZone::OnFrame() {
    if (_haveBlockInZone && _timeLeft > 0) _timeLeft -= engine::Time::DeltaTime();
    // Ends also on a countdown that lands exactly on zero.
    if (_haveBlockInZone && _timeLeft <= 0 && !_isGameOver) {
        GameOverEvent.Raise();
        if (auto* panel = _gameOverPanel.Get()) panel->SetActive(true);
        // Keeps the event from being raised again on every later frame while the zone is still
        // occupied.
        _isGameOver = true;
    }
}

// Resets only the game-over flag. The countdown refills in OnZoneEvent, once the exits of the
// swept items bring the count to zero.
void DeadZone::ClearZone() {
    ClearingTheZoneEvent.Raise();
    _isGameOver = false;
}
