/*
 * Holds an on/off state and mirrors it in the check graphic before listeners are told. Left clicks
 * go through OnSubmit, so both inputs share one interactable test.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"

namespace engine {

void Toggle::SetIsOn(bool on) {
    if (on == _isOn) return;
    SetIsOnWithoutNotify(on);
    onValueChanged.Raise(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    _isOn = on;
    Show();
}

void Toggle::SetCheckGraphic(Graphic* graphic) {
    _check = graphic;
    Show();
}

void Toggle::Show() const {
    if (Graphic* check = _check.Get()) check->SetEnabled(_isOn);
}

void Toggle::OnPointerClick(const PointerEvent& e) {
    if (e.button == PointerButton::Left) OnSubmit();
}

void Toggle::OnSubmit() {
    if (IsInteractable()) SetIsOn(!_isOn);
}

}  // namespace engine
