/*
 * Fills pop-up labels and switches their objects on, with one live instance reachable through a
 * static reference and through the link slot. Labels and pop-ups are looked up from their
 * references at the moment of use, so one that no longer resolves is skipped. The dynamite,
 * wildcard and test pop-ups share one path, while the combo shows and hides its two labels
 * directly.
 */
#include "game/merge_ui/PopUpEnabler.h"

#include "engine/core/NumberText.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/tween/scene/TweenSystem.h"
#include "engine/ui/Text.h"
#include "game/merge_ui/CountingLabel.h"

namespace {

void SetText(const engine::Ref<engine::Text>& label, std::string text) {
    if (engine::Text* t = label.Get()) t->SetText(std::move(text));
}

// "+5": the amount gained.
std::string Gained(int value) {
    std::string text(1, '+');
    text += engine::FormatInt(value);
    return text;
}

void SetVisible(const engine::Ref<engine::Text>& label, bool visible) {
    if (engine::Text* t = label.Get()) t->Owner().SetActive(visible);
}

}  // namespace

PopUpEnabler::PopUpEnabler(const Views& views)
    : _dynamitePopUp(views.dynamitePopUp),
      _dynamitePopUpText(views.dynamitePopUpText),
      _uniquePopUp(views.uniquePopUp),
      _uniquePopUpText(views.uniquePopUpText),
      _adsErrorPopUp(views.adsErrorPopUp),
      _comboTitleText(views.comboTitleText),
      _comboNumberText(views.comboNumberText),
      _forTestPopUp(views.forTestPopUp),
      _forTestPopUpText(views.forTestPopUpText) {}

void PopUpEnabler::OnCreated() {
    // A later instance destroys its own object and returns before it reaches the slot, so the
    // first one stays registered.
    if (_instance && !_instance.Is(this)) {
        GetWorld().Destroy(Owner());
        return;
    }
    _instance = this;
    PopUpEnablerLink::Slot().Set(*this, *this);
}

void PopUpEnabler::Show(const engine::Ref<engine::SceneObject>& view) {
    if (engine::SceneObject* o = view.Get()) o->SetActive(true);
}

void PopUpEnabler::ShowDynamitePopUp(int value) {
    // The text goes in before the activation, so the pop-up does not come up with the previous
    // amount.
    SetText(_dynamitePopUpText, Gained(value));
    Show(_dynamitePopUp);
}

void PopUpEnabler::ShowUniquePopUp(int value) {
    SetText(_uniquePopUpText, Gained(value));
    Show(_uniquePopUp);
}

void PopUpEnabler::ShowAdsErrorPopUp() {
    engine::SceneObject* popUp = _adsErrorPopUp.Get();
    if (popUp && !popUp->ActiveSelf()) popUp->SetActive(true);
}

void PopUpEnabler::ShowCombo(int value) {
    SetVisible(_comboTitleText, true);
    SetVisible(_comboNumberText, true);
    // Each call starts from 0 again, also when an earlier combo still shows: 12 counts from 0 to
    // 12 within 0.2 s.
    if (engine::Text* number = _comboNumberText.Get())
        CountLabel(*number, 0, value, kComboCountTime, CounterFormat::Grouped, false);
}

void PopUpEnabler::HideCombo() {
    if (engine::Text* number = _comboNumberText.Get()) {
        // A count still running would write its number back into the hidden label.
        engine::Tweens().KillAll(number);
        number->SetText("");
    }
    // Hidden outside the check above, so the title goes away even when the number label no longer
    // exists.
    SetVisible(_comboTitleText, false);
    SetVisible(_comboNumberText, false);
}

void PopUpEnabler::ShowTestPopUp(const std::string& text) {
    SetText(_forTestPopUpText, text);
    Show(_forTestPopUp);
}
