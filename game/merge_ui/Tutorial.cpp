/*
 * Plays the tutorial as a coroutine that fills in a step's texts, waits, shows the pop-up and
 * waits for a press. The settings event and OfferOnce() both enter through StartTutorial(), where
 * _running keeps runs from overlapping. A run ends after its last step or when the object is
 * switched off, and both ways reset the state.
 */
#include "game/merge_ui/Tutorial.h"

#include <utility>

#include "engine/core/NumberText.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneObject.h"
#include "engine/services/Localization.h"
#include "engine/ui/Text.h"
#include "game/merge_ui/TextWrap.h"
#include "game/shell/SettingsActions.h"

Tutorial::Tutorial(int stepsCount, Views views)
    : _stepsCount(stepsCount < 0 ? 0 : stepsCount),
      _tutorialPopUp(views.tutorialPopUp),
      _tutorialText(views.tutorialText),
      _buttonText(views.buttonText),
      _wrapWidth(views.wrapWidth) {}

std::string Tutorial::StepTerm(int step) {
    return "Tutorial." + engine::FormatInt(step);
}

std::string Tutorial::ButtonTerm(int step) {
    return "Tutorial.Button." + engine::FormatInt(step);
}

void Tutorial::OnCreated() {
    // It answers while it exists, also while no step shows.
    _howToPlay = SettingsActions::HowToPlay.Subscribe([this] { StartTutorial(); });
}

void Tutorial::OnDestroyed() {
    // The callback captures this, so it must not outlive the object.
    _howToPlay.Reset();
}

void Tutorial::OnBecameInactive() {
    // The routine stops with the object; the next start begins afresh.
    _running = false;
    _step = 0;
    if (_tutorialPopUp) _tutorialPopUp->SetActive(false);
}

void Tutorial::StartTutorial() {
    // A second run beside the first would finish a step of each with one press.
    if (_running) return;
    // Comes before the routine starts, because the routine stops with an inactive object.
    Owner().SetActive(true);
    _running = true;
    StartRoutine(TutorialRoutine());
}

void Tutorial::OnClickStepCompleted() {
    if (_running) _isStepCompleted = true;
}

void Tutorial::Close() {
    Owner().SetActive(false);
}

void Tutorial::OfferOnce(bool newPlayer) {
    if (engine::Prefs::HasKey(kOfferedKey)) return;
    // Stored before the check below, so a returning player or a run already going also uses up the
    // offer.
    engine::Prefs::SetInt(kOfferedKey, 1);
    engine::Prefs::Save();
    if (!newPlayer || _running) return;
    _firstDelay = kFirstVisitDelay;
    StartTutorial();
}

engine::Routine Tutorial::TutorialRoutine() {
    Owner().SetActive(true);
    _isStepCompleted = false;
    for (int i = 1; i <= _stepsCount; ++i) {
        _step = i;
        // A missing term shows the term itself.
        if (_tutorialText) {
            const std::string text = engine::Tr(StepTerm(i));
            _tutorialText->SetText(
                _wrapWidth > 0 ? WrapText(text, _tutorialText->FontSize(), _wrapWidth) : text);
        }
        if (_buttonText) _buttonText->SetText(engine::Tr(ButtonTerm(i)));
        // The exchange zeroes the extra delay as it is read: on a first visit step 1 waits 0.3 +
        // 1.5 = 1.8 s and step 2 only 0.3 s.
        co_await engine::WaitSeconds{kStepDelay + std::exchange(_firstDelay, 0.0f)};
        if (_tutorialPopUp) _tutorialPopUp->SetActive(true);
        co_await engine::WaitUntil{[this] { return _isStepCompleted; }};
        if (_tutorialPopUp) _tutorialPopUp->SetActive(false);
        // Without this reset one press would complete all the remaining steps.
        _isStepCompleted = false;
    }
    _step = 0;
    _running = false;
    Owner().SetActive(false);
}
