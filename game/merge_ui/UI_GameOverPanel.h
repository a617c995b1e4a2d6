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
// 2.5 s of real time.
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

    explicit UI_GameOverPanel(const Views& views);

protected:
    void OnBecameActive() override;
    void OnBecameInactive() override;

private:
    engine::Ref<engine::Text> _scoreGameOverText;
    engine::Ref<engine::Text> _highScoreText;
    engine::Ref<engine::Text> _maxBlockText;
    engine::Ref<engine::SceneObject> _buttonRestart;
    engine::Tween _showRestart;
};
