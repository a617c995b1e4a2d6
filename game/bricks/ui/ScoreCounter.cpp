#include "game/bricks/ui/ScoreCounter.h"

#include <algorithm>

#include "engine/core/NumberText.h"
#include "engine/tween/scene/TweenSystem.h"
#include "engine/ui/Text.h"
#include "game/bricks/GameLogicBricksBreaker.h"
#include "game/bricks/GameProgressBricksBreaker.h"

namespace UI::BricksBreaker {

using Progress = ::BricksBreaker::GameProgressBricksBreaker;

ScoreCounter::ScoreCounter(const Def& def)
    : _label(def.label), _bestLabel(def.bestLabel), _countSeconds(def.countSeconds) {}

void ScoreCounter::OnBecameActive() {
    _scoreChanged = Progress::ScoreChangedEvent.Subscribe([this](int v) { OnScore(v); });
    _roundCompleted = ::BricksBreaker::GameLogicBricksBreaker::RoundComplitedEvent.Subscribe(
        [this](int, int) { OnRoundCompleted(); });
    _bestChanged = Progress::HighScoreChangedEvent.Subscribe([this](int v) { OnBest(v); });
}

void ScoreCounter::OnBecameInactive() {
    _scoreChanged.Reset();
    _roundCompleted.Reset();
    _bestChanged.Reset();
    _count.Kill();
}

void ScoreCounter::Show(int value) {
    _shown = value;
    if (engine::Text* text = _label.Get()) text->SetText(engine::FormatInt(value));
}

void ScoreCounter::OnScore(int score) {
    // The game's score drops to zero only when a round ends or a game starts; those are
    // told apart by the round's end and the best score.
    if (score <= 0) return;
    if (!_turnScored) {
        _turnScored = true;
        _count.Kill();
        Show(0);
    }
    CountTo(score);
}

void ScoreCounter::OnRoundCompleted() {
    // A turn that scored nothing shows its nothing; one that scored stays in sight.
    if (!_turnScored) {
        _count.Kill();
        Show(0);
    }
    _turnScored = false;
}

void ScoreCounter::OnBest(int best) {
    _best = best;
    if (engine::Text* text = _bestLabel.Get()) text->SetText(engine::FormatInt(best));
    if (_shown > best) {
        _turnScored = false;
        _count.Kill();
        Show(std::max(best, 0));
    }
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
