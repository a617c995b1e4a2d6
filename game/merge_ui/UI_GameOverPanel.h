#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace engine {
class SceneObject;
class Text;
}  // namespace engine

// The game-over screen: each time it opens, the run's score, the high score and the
// largest block count up from zero in real time, and the restart button appears after
// 2.5 s of real time. The totals are read from the progress at every frame, so the
// counters end on the record as it stands; the best never shows less than the score, and
// the largest block counts through block values only (2, 4, 8 ...).
class UI_GameOverPanel : public engine::Component {
public:
    struct Views {
        engine::Text* scoreGameOverText = nullptr;
        engine::Text* highScoreText = nullptr;
        engine::Text* maxBlockText = nullptr;
        engine::SceneObject* buttonRestart = nullptr;
    };
    static constexpr float kRestartDelay = 2.5f;    // s of real time
    static constexpr float kScoreCountTime = 1.0f;  // s of real time
    static constexpr float kHighScoreCountTime = 1.5f;
    static constexpr float kMaxBlockCountTime = 2.0f;

    // What the three counters show `seconds` of real time after the panel opened.
    struct Shown {
        int score = 0;
        int highScore = 0;
        int maxBlock = 0;  // a value of the block table
    };
    static Shown ShownAt(float seconds, int score, int highScore, int maxFoundBlockIndex);

    explicit UI_GameOverPanel(const Views& views);

protected:
    void OnBecameActive() override;
    void OnBecameInactive() override;
    void OnFrame() override;

private:
    void Show();

    engine::Ref<engine::Text> _scoreGameOverText;
    engine::Ref<engine::Text> _highScoreText;
    engine::Ref<engine::Text> _maxBlockText;
    engine::Ref<engine::SceneObject> _buttonRestart;
    engine::Tween _showRestart;
    float _elapsed = 0;  // s of real time since the panel opened
};
