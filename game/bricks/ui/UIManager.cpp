/*
 * Turns game events into calls on two views. The subscriptions are taken on activation and dropped
 * on deactivation, so an event raised while the component is inactive changes nothing here. Each
 * handler fetches its view anew and does nothing when there is none.
 */
#include "game/bricks/ui/UIManager.h"

#include "game/bricks/BallsSpawner.h"
#include "game/bricks/GameLogicBricksBreaker.h"
#include "game/bricks/item/AlongZMover.h"
#include "game/bricks/ui/UIViewerGame.h"
#include "game/shell/GameLogic.h"

namespace UI::BricksBreaker {

UIManager::UIManager(const Def& def)
    : _viewerGame(def.viewerGame), _viewerGameOver(def.viewerGameOver) {}

void UIManager::OnBecameActive() {
    _showButton =
        ::BricksBreaker::GameLogicBricksBreaker::ShowingBackToFinishButtonEvent.Subscribe([this] {
            if (UIViewerGame* game = _viewerGame.Get()) game->ShowButtonBackToFinish();
        });
    // After a click the button is already hidden by UIViewerGame; this covers balls that return
    // without one.
    _allBack = ::BricksBreaker::BallsSpawner::AllBallsRetunedEvent.Subscribe([this] {
        if (UIViewerGame* game = _viewerGame.Get()) game->HideButtonBackToFinish();
    });
    _gameOver = ::BricksBreaker::AlongZMover::GameOverEvent.Subscribe([this] {
        if (UIViewerGameOver* over = _viewerGameOver.Get()) over->ShowView();
    });
    _restart = GameLogic::ClickRestartGameEvent.Subscribe([this] { OnRestartGame(); });
}

void UIManager::OnBecameInactive() {
    _showButton.Reset();
    _allBack.Reset();
    _gameOver.Reset();
    _restart.Reset();
}

// Hides both whatever their state, so a restart in the middle of a round leaves no recall button
// behind.
void UIManager::OnRestartGame() {
    if (UIViewerGameOver* over = _viewerGameOver.Get()) over->HideView();
    if (UIViewerGame* game = _viewerGame.Get()) game->HideButtonBackToFinish();
}

}  // namespace UI::BricksBreaker
