#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/tween/Sequence.h"

namespace engine {
class SceneObject;
class MeshRenderer;
}  // namespace engine

// Counts the items reported in the dead zone; while there is one, the alarm overlay blinks
// faster and faster and a countdown runs, and when it runs out the game is over.
class DeadZone : public engine::Component {
public:
    struct Settings {
        float countdownTime = 7.0f;  // s
    };
    static constexpr float kResetFadeTime = 0.25f;  // s for the overlay to fade out

    DeadZone() = default;
    explicit DeadZone(const Settings& settings) : _countdownTime(settings.countdownTime) {}

    // Scene links: the overlay drawn over the dead zone and the game-over screen.
    void SetAlarmZone(engine::MeshRenderer* spriteAlarmZone);
    void SetGameOverPanel(engine::SceneObject* gameOverPanel);

    static inline engine::Event<> ClearingTheZoneEvent;
    static inline engine::Event<> GameOverEvent;

    // Sweeps every item below the clear-zone line off the board; play can go on.
    void ClearZone();

    int CountBlocksInZone() const { return _countBlocksInZone; }
    bool HaveBlockInZone() const { return _haveBlockInZone; }
    float TimeLeft() const { return _timeLeft; }  // s
    bool IsGameOver() const { return _isGameOver; }
    bool IsAlarmPlaying() const { return _alarmSequence.IsPlaying(); }

protected:
    void OnFirstRun() override;
    void OnBecameActive() override;
    void OnBecameInactive() override;
    void OnFrame() override;
    void OnDestroyed() override;

private:
    void OnZoneEvent(int delta);
    engine::Color OverlayColor() const;
    void SetOverlayColor(engine::Color color);

    engine::Ref<engine::MeshRenderer> _spriteAlarmZone;
    engine::Ref<engine::SceneObject> _gameOverPanel;
    engine::Sequence _alarmSequence;
    engine::Tween _alarmFade;
    int _countBlocksInZone = 0;
    bool _haveBlockInZone = false;
    float _countdownTime = 7.0f;
    float _timeLeft = 7.0f;
    bool _isGameOver = false;
    engine::Subscription _entered;
    engine::Subscription _exited;
};
