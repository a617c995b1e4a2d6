#pragma once
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/bricks/ui/UIViewer.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace UI::BricksBreaker {

// The game view: round, best round and ball count, and the button that recalls every
// flying ball.
class UIViewerGame : public UIViewer {
public:
    struct Def {
        engine::Canvas* canvas = nullptr;
        engine::Text* roundText = nullptr;
        engine::Text* bestRoundText = nullptr;
        engine::Text* ballCountText = nullptr;
        engine::Button* backToFinishButton = nullptr;
    };
    static inline engine::Event<> ReturningToFinishEvent;  // every flying ball returns

    explicit UIViewerGame(const Def& def);

    void ShowButtonBackToFinish();
    void HideButtonBackToFinish();
    bool IsButtonBackToFinishShown() const;
    engine::Button* BackToFinishButton() const { return _backToFinishButton.Get(); }
    // Hides the button, then recalls the balls.
    void OnButtonClickBackToFinish();

protected:
    void OnBecameActive() override;
    void OnBecameInactive() override;

private:
    engine::Ref<engine::Text> _roundText, _bestRoundText, _ballCountText;
    engine::Ref<engine::Button> _backToFinishButton;
    engine::Subscription _click, _round, _bestRound, _ballsCount;
};

}  // namespace UI::BricksBreaker
