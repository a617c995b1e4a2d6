#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

// The HUD view: the score counts up to each new value, the stocks of dynamite and wildcard
// blocks show as plain numbers. Follows the progress events while it is active.
class UI_Viewer : public engine::Component {
public:
    struct Labels {
        engine::Text* scoreText = nullptr;
        engine::Text* dynamiteCountText = nullptr;
        engine::Text* uniqueBlockCountText = nullptr;
    };
    static constexpr float kScoreCountTime = 0.5f;  // s of real time

    explicit UI_Viewer(const Labels& labels);

    // Bound to buttons.
    void ShowLeaderboard();
    void ShowAchievements();
    void NextSkin();

protected:
    void OnBecameActive() override;
    void OnBecameInactive() override;

private:
    engine::Ref<engine::Text> _scoreText;
    engine::Ref<engine::Text> _dynamiteCountText;
    engine::Ref<engine::Text> _uniqueBlockCountText;
    engine::Subscription _scoreChanged;
    engine::Subscription _dynamiteChanged;
    engine::Subscription _uniqueChanged;
};
