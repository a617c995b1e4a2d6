/*
 * Declares a component that links a button to a view and the game logic, with a click subscription
 * that lasts from activation to deactivation.
 */
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
}
namespace BricksBreaker {
class GameLogicBricksBreaker;
}
namespace UI {
class UIViewerGameOver;
}

namespace UI::BricksBreaker {

// The game-over view's restart control: hides the view and starts a new game in place.
class RestartGameButton : public engine::Component {
public:
    // A null button means no subscription at all; a null view or logic only drops its part of the
    // click.
    struct Def {
        engine::Button* button = nullptr;
        UIViewerGameOver* viewerGameOver = nullptr;
        ::BricksBreaker::GameLogicBricksBreaker* gameLogic = nullptr;
    };
    explicit RestartGameButton(const Def& def);

protected:
    void OnBecameActive() override;
    void OnBecameInactive() override;

private:
    engine::Ref<engine::Button> _button;
    engine::Ref<UIViewerGameOver> _viewerGameOver;
    engine::Ref<::BricksBreaker::GameLogicBricksBreaker> _gameLogic;
    // The handler captures this, so the subscription must not outlive the component.
    engine::Subscription _click;
};

}  // namespace UI::BricksBreaker
