/*
 * Writes progress figures into labels as their events arrive and runs the recall button.
 * Activation only subscribes and writes no label itself, so a figure appears with the next event
 * that carries it. The button is shown and hidden from outside too, by UIManager.
 */
#include "game/bricks/ui/UIViewerGame.h"

#include "engine/core/NumberText.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/bricks/GameProgressBricksBreaker.h"

namespace UI::BricksBreaker {
namespace {
using Progress = ::BricksBreaker::GameProgressBricksBreaker;

void Show(const engine::Ref<engine::Text>& label, int value) {
    if (engine::Text* text = label.Get()) text->SetText(engine::FormatInt(value));
}
}  // namespace

// The base gets no content object, so showing or hiding this view switches just the canvas.
UIViewerGame::UIViewerGame(const Def& def)
    : UIViewer(def.canvas),
      _roundText(def.roundText),
      _bestRoundText(def.bestRoundText),
      _ballCountText(def.ballCountText),
      _backToFinishButton(def.backToFinishButton) {}

void UIViewerGame::OnBecameActive() {
    // A missing button skips only the click; the labels are still subscribed.
    if (engine::Button* button = _backToFinishButton.Get())
        _click = button->onClick.Subscribe([this] { OnButtonClickBackToFinish(); });
    _round = Progress::RoundChangedEvent.Subscribe([this](int v) { Show(_roundText, v); });
    _bestRound =
        Progress::BestRoundChangedEvent.Subscribe([this](int v) { Show(_bestRoundText, v); });
    _ballsCount =
        Progress::BallsCountChangedEvent.Subscribe([this](int v) { Show(_ballCountText, v); });
}

void UIViewerGame::OnBecameInactive() {
    _click.Reset();
    _round.Reset();
    _bestRound.Reset();
    _ballsCount.Reset();
}

void UIViewerGame::ShowButtonBackToFinish() {
    if (engine::Button* button = _backToFinishButton.Get()) button->Owner().SetActive(true);
}

void UIViewerGame::HideButtonBackToFinish() {
    if (engine::Button* button = _backToFinishButton.Get()) button->Owner().SetActive(false);
}

// Asks for the hierarchy state, so a button switched on under an inactive parent counts as not
// shown.
bool UIViewerGame::IsButtonBackToFinishShown() const {
    const engine::Button* button = _backToFinishButton.Get();
    return button && button->Owner().ActiveInHierarchy();
}

void UIViewerGame::OnButtonClickBackToFinish() {
    // Comes before the event, so listeners that run during the raise find the button already gone.
    HideButtonBackToFinish();
    ReturningToFinishEvent.Raise();
}

}  // namespace UI::BricksBreaker
