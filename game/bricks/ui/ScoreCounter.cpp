#include "game/bricks/ui/ScoreCounter.h"

#include "engine/core/NumberText.h"
#include "engine/tween/scene/TweenSystem.h"
#include "engine/ui/Text.h"
#include "game/bricks/GameProgressBricksBreaker.h"

namespace UI::BricksBreaker {

ScoreCounter::ScoreCounter(const Def& def) : _label(def.label), _countSeconds(def.countSeconds) {}

void ScoreCounter::OnBecameActive() {
    _scoreChanged = ::BricksBreaker::GameProgressBricksBreaker::ScoreChangedEvent.Subscribe(
        [this](int score) { CountTo(score); });
}

void ScoreCounter::OnBecameInactive() {
    _scoreChanged.Reset();
    _count.Kill();
}

void ScoreCounter::Show(int value) {
    _shown = value;
    if (engine::Text* text = _label.Get()) text->SetText(engine::FormatInt(value));
}

void ScoreCounter::CountTo(int score) {
    _count.Kill();
    if (score <= _shown || !(_countSeconds > 0)) {
        Show(score);
        return;
    }
    _count = engine::Tweens()
                 .Counter(_shown, score, _countSeconds, [this](int v) { Show(v); })
                 .SetLink(LifeToken());
}

}  // namespace UI::BricksBreaker
