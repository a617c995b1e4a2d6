#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace engine {
class Text;
}

namespace UI::BricksBreaker {

// The score label of the game view: counts up to each new score, drops at once to a lower
// one (a new round or a new game starts from zero).
class ScoreCounter : public engine::Component {
public:
    struct Def {
        engine::Text* label = nullptr;
        float countSeconds = 0.3f;  // s of game time to count up to a new score
    };
    explicit ScoreCounter(const Def& def);

    int Shown() const { return _shown; }

protected:
    void OnBecameActive() override;
    void OnBecameInactive() override;

private:
    void CountTo(int score);
    void Show(int value);

    engine::Ref<engine::Text> _label;
    float _countSeconds;
    int _shown = 0;
    engine::Tween _count;
    engine::Subscription _scoreChanged;
};

}  // namespace UI::BricksBreaker
