#include "game/merge_ui/UI_GameOverPanel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/tween/scene/TweenSystem.h"
#include "engine/ui/Text.h"
#include "game/merge/Skin.h"
#include "game/merge/progress/GameProgress.h"
#include "game/merge_ui/CountingLabel.h"

namespace {
// `to` reached after `duration`, counting up evenly from zero.
int CountedTo(int to, float seconds, float duration) {
    const float share = duration > 0 ? std::clamp(seconds / duration, 0.0f, 1.0f) : 1.0f;
    return static_cast<int>(std::lround(static_cast<double>(to) * share));
}
}  // namespace

UI_GameOverPanel::Shown UI_GameOverPanel::ShownAt(float seconds, int score, int highScore,
                                                  int maxFoundBlockIndex) {
    Shown shown;
    shown.score = CountedTo(std::max(0, score), seconds, kScoreCountTime);
    // A record is never below the run it came from, also while the two count.
    shown.highScore =
        std::max(CountedTo(std::max(0, highScore), seconds, kHighScoreCountTime), shown.score);
    // The record is outside input: an index beyond the table shows its nearest value.
    const int maxIndex = std::clamp(maxFoundBlockIndex, 0, kNumbersCount - 1);
    const int index = CountedTo(maxIndex, seconds, kMaxBlockCountTime);
    shown.maxBlock = Skin::Numbers()[static_cast<size_t>(index)];
    return shown;
}

UI_GameOverPanel::UI_GameOverPanel(const Views& views)
    : _scoreGameOverText(views.scoreGameOverText),
      _highScoreText(views.highScoreText),
      _maxBlockText(views.maxBlockText),
      _buttonRestart(views.buttonRestart) {}

void UI_GameOverPanel::OnBecameActive() {
    // The panel can open again in the same scene after play went on: the button waits anew.
    if (engine::SceneObject* button = _buttonRestart.Get()) {
        button->SetActive(false);
        _showRestart.Kill();
        _showRestart = engine::Tweens()
                           .DelayedCall(kRestartDelay, [button] { button->SetActive(true); })
                           .SetUpdate(true)
                           .SetLink(button->LifeToken());
    }
    _elapsed = 0;
    Show();
}

void UI_GameOverPanel::OnBecameInactive() {
    _showRestart.Kill();
}

void UI_GameOverPanel::OnFrame() {
    _elapsed += engine::Time::UnscaledDeltaTime();
    Show();
}

void UI_GameOverPanel::Show() {
    const GameProgress* progress = GameProgress::Agent();
    const Shown shown =
        ShownAt(_elapsed, progress ? progress->Score() : 0, progress ? progress->HighScore() : 0,
                progress ? progress->MaxFoundBlockIndex() : 0);
    if (engine::Text* t = _scoreGameOverText.Get())
        t->SetText(CounterText(shown.score, CounterFormat::Grouped));
    if (engine::Text* t = _highScoreText.Get())
        t->SetText(CounterText(shown.highScore, CounterFormat::Grouped));
    if (engine::Text* t = _maxBlockText.Get())
        t->SetText(CounterText(shown.maxBlock, CounterFormat::Plain));
}
