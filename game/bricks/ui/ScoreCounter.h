#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace engine {
class Text;
}

namespace UI::BricksBreaker {

// The score labels of the game view. The score of a turn counts up while the balls fly.
// When the round ends the game's score starts again from zero, but the label keeps the
// turn's result in sight until the next turn scores, which counts up from zero again. It
// never shows more than the best score, so a new game (best score 0) clears it at once.
// The best score is the best turn of the game, shown as it is.
class ScoreCounter : public engine::Component {
public:
    struct Def {
        engine::Text* label = nullptr;
        engine::Text* bestLabel = nullptr;
        float countSeconds = 0.3f;  // s of game time to count up to a new score
    };
    explicit ScoreCounter(const Def& def);

    int Shown() const { return _shown; }
    int ShownBest() const { return _best; }

protected:
    void OnBecameActive() override;
    void OnBecameInactive() override;

private:
    void OnScore(int score);
    void OnRoundCompleted();
    void OnBest(int best);
    void CountTo(int score);
    void Show(int value);

    engine::Ref<engine::Text> _label;
    engine::Ref<engine::Text> _bestLabel;
    float _countSeconds;
    int _shown = 0;
    int _best = 0;
    bool _turnScored = false;  // the label counts this turn's points, not the last turn's
    engine::Tween _count;
    engine::Subscription _scoreChanged, _roundCompleted, _bestChanged;
};

}  // namespace UI::BricksBreaker
