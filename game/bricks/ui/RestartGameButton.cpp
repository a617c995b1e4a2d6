/*
 * Listens to the button only while the component is active. A click hides the game-over view first
 * and then asks the game logic to restart. Both are looked up at click time, so a missing one
 * skips just its own step.
 */
#include "game/bricks/ui/RestartGameButton.h"

#include "engine/ui/Button.h"
#include "game/bricks/GameLogicBricksBreaker.h"
#include "game/bricks/ui/UIViewer.h"

namespace UI::BricksBreaker {

RestartGameButton::RestartGameButton(const Def& def)
    : _button(def.button), _viewerGameOver(def.viewerGameOver), _gameLogic(def.gameLogic) {}

void RestartGameButton::OnBecameActive() {
    engine::Button* button = _button.Get();
    if (!button) return;
    _click = button->onClick.Subscribe([this] {
        if (UIViewerGameOver* view = _viewerGameOver.Get()) view->HideView();
        if (::BricksBreaker::GameLogicBricksBreaker* logic = _gameLogic.Get())
            logic->OnClickRestartGame();
    });
}

void RestartGameButton::OnBecameInactive() {
    _click.Reset();
}

}  // namespace UI::BricksBreaker
