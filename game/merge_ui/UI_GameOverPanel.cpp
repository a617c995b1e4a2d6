#include "game/merge_ui/UI_GameOverPanel.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/tween/scene/TweenSystem.h"
#include "engine/ui/Text.h"
#include "game/merge/Skin.h"
#include "game/merge/progress/GameProgress.h"
#include "game/merge_ui/CountingLabel.h"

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

    const GameProgress* progress = GameProgress::Agent();
    const int score = progress ? progress->Score() : 0;
    const int highScore = progress ? progress->HighScore() : 0;
    // The record is outside input: an index beyond the table shows its nearest value.
    const int maxIndex =
        std::clamp(progress ? progress->MaxFoundBlockIndex() : 0, 0, kNumbersCount - 1);
    const int maxBlock = Skin::Numbers()[static_cast<size_t>(maxIndex)];
    if (engine::Text* t = _scoreGameOverText.Get())
        CountLabel(*t, 0, score, kScoreCountTime, CounterFormat::Grouped, true);
    if (engine::Text* t = _highScoreText.Get())
        CountLabel(*t, 0, highScore, kHighScoreCountTime, CounterFormat::Grouped, true);
    if (engine::Text* t = _maxBlockText.Get())
        CountLabel(*t, 0, maxBlock, kMaxBlockCountTime, CounterFormat::Plain, true);
}

void UI_GameOverPanel::OnBecameInactive() {
    _showRestart.Kill();
}
