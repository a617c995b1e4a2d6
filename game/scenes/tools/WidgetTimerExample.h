#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/foundation/timers/SyncedTimer.h"
#include "game/foundation/timers/TimerType.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

// Scene data of the demonstration panel; the elements are the panel's own children.
struct WidgetTimerExampleDef {
    TimerType timerType = TimerType::UpdateTick;
    float remainingSeconds = 10;  // s, the time each start counts down from
    engine::Button* buttonStart = nullptr;
    engine::Button* buttonPause = nullptr;
    engine::Button* buttonStop = nullptr;
    engine::Text* textType = nullptr;
    engine::Text* textValue = nullptr;
    engine::Color colorPaused{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};  // a yellow
    engine::Color colorUnpaused{1, 1, 1, 1};
};

// A demonstration panel for a synced timer: start, pause/unpause and stop buttons, the
// timer type and its remaining time. Listens to its buttons while active.
class WidgetTimerExample : public engine::Component {
public:
    explicit WidgetTimerExample(const WidgetTimerExampleDef& def);

    // Null until the first start.
    const SyncedTimer* Timer() const { return _timer.get(); }

protected:
    void OnCreated() override;
    void OnBecameActive() override;
    void OnBecameInactive() override;

private:
    void OnStartClicked();
    void OnPauseClicked();
    void OnStopClicked();
    void UpdatePauseButton();
    void WriteType();
    void WriteValue(float seconds);
    void WriteFinished();

    TimerType _timerType;
    float _remainingSeconds;  // s
    engine::Ref<engine::Button> _buttonStart, _buttonPause, _buttonStop;
    engine::Ref<engine::Text> _textType, _textValue;
    engine::Color _colorPaused, _colorUnpaused;

    std::unique_ptr<SyncedTimer> _timer;
    engine::Subscription _timerValueSub, _timerFinishedSub;
    engine::Subscription _startSub, _pauseSub, _stopSub;
};
