#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace UI {
class UIViewerGameOver;
}

namespace UI::BricksBreaker {

class UIViewerGame;

// Switches the views in answer to the game: the recall button while balls fly, the
// game-over view at game over; a restart takes both away again.
class UIManager : public engine::Component {
public:
    struct Def {
        UIViewerGame* viewerGame = nullptr;
        UIViewerGameOver* viewerGameOver = nullptr;
    };
    explicit UIManager(const Def& def);

    // A new game: the game-over view and the recall button go.
    void OnRestartGame();

    UIViewerGame* ViewerGame() const { return _viewerGame.Get(); }
    UIViewerGameOver* ViewerGameOver() const { return _viewerGameOver.Get(); }

protected:
    void OnBecameActive() override;
    void OnBecameInactive() override;

private:
    engine::Ref<UIViewerGame> _viewerGame;
    engine::Ref<UIViewerGameOver> _viewerGameOver;
    engine::Subscription _showButton, _allBack, _gameOver, _restart;
};

}  // namespace UI::BricksBreaker
