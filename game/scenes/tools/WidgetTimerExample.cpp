/*
 * Drives one timer from three buttons and mirrors its state in two labels and the pause button's
 * colour and caption. Button clicks change the timer; the timer's own events write the value
 * label. The timer is made on the first start and reused afterwards, so pause and stop do nothing
 * before that.
 */
#include "game/scenes/tools/WidgetTimerExample.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

WidgetTimerExample::WidgetTimerExample(const WidgetTimerExampleDef& def)
    : _timerType(def.timerType),
      _remainingSeconds(def.remainingSeconds),
      _buttonStart(def.buttonStart),
      _buttonPause(def.buttonPause),
      _buttonStop(def.buttonStop),
      _textType(def.textType),
      _textValue(def.textValue),
      _colorPaused(def.colorPaused),
      _colorUnpaused(def.colorUnpaused) {}

void WidgetTimerExample::OnCreated() {
    // A missing element only earns a warning: later uses check their reference, so the panel works
    // with whatever it was given.
    if (!_buttonStart || !_buttonPause || !_buttonStop || !_textType || !_textValue)
        engine::Log::Warning("widget timer example '" + Owner().Name() +
                             "': a button or label is missing");
    UpdatePauseButton();
    WriteType();
    WriteValue(_remainingSeconds);
}

// Only the button subscriptions follow the active state. The timer's are made once and stay, so
// its events still write the value label while the panel is inactive.
void WidgetTimerExample::OnBecameActive() {
    if (_buttonStart) _startSub = _buttonStart->onClick.Subscribe([this] { OnStartClicked(); });
    if (_buttonPause) _pauseSub = _buttonPause->onClick.Subscribe([this] { OnPauseClicked(); });
    if (_buttonStop) _stopSub = _buttonStop->onClick.Subscribe([this] { OnStopClicked(); });
}

void WidgetTimerExample::OnBecameInactive() {
    _startSub.Reset();
    _pauseSub.Reset();
    _stopSub.Reset();
}

void WidgetTimerExample::OnStartClicked() {
    // Creating the timer once also subscribes to it once; a later start reuses both.
    if (!_timer) {
        _timer = std::make_unique<SyncedTimer>(_timerType);
        // Subscribed before Start below, so a value raised during the start already reaches the
        // label.
        _timerValueSub = _timer->TimerValueChanged.Subscribe(
            [this](float seconds, TimeChangingSource) { WriteValue(seconds); });
        _timerFinishedSub = _timer->TimerFinished.Subscribe([this] { WriteFinished(); });
    }
    WriteType();
    // _remainingSeconds is never changed, so a start after a pause or stop begins from the full
    // time again.
    _timer->Start(_remainingSeconds);
    UpdatePauseButton();
}

void WidgetTimerExample::OnPauseClicked() {
    if (!_timer) return;
    if (_timer->isPaused())
        _timer->Unpause();
    else
        _timer->Pause();
    UpdatePauseButton();
}

void WidgetTimerExample::OnStopClicked() {
    if (!_timer) return;
    _timer->Stop();
    UpdatePauseButton();
}

void WidgetTimerExample::UpdatePauseButton() {
    engine::Button* button = _buttonPause.Get();
    if (!button) return;
    auto* image = button->GetComponent<engine::Image>();
    // Before the first start only the colour is set; the caption stays as the panel's builder
    // wrote it.
    if (!_timer) {
        if (image) image->SetColor(_colorUnpaused);
        return;
    }
    const bool paused = _timer->isPaused();
    if (image) image->SetColor(paused ? _colorPaused : _colorUnpaused);
    if (auto* label = button->Owner().GetComponentInChildren<engine::Text>(true))
        label->SetText(paused ? "Unpause" : "Pause");
}

void WidgetTimerExample::WriteType() {
    if (_textType) _textType->SetText("Type: " + std::string(TimerTypeName(_timerType)));
}

void WidgetTimerExample::WriteValue(float seconds) {
    if (_textValue) _textValue->SetText("Value: " + engine::FormatShortest(seconds));
}

void WidgetTimerExample::WriteFinished() {
    if (_textValue) _textValue->SetText("Value: Finished (0)");
}
