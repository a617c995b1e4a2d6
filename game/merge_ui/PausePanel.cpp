#include "game/merge_ui/PausePanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/scene/TweenSystem.h"

void PausePanel::OnEnable() {
    engine::Time::SetTimeScale(0);
    if (engine::GameObject* button = _button.Get()) {
        _showButton.Kill();
        _showButton = engine::Tweens()
                          .DelayedCall(_delayActivate, [button] { button->SetActive(true); })
                          .SetUpdate(true)
                          .SetLink(button->LifeToken());
    }
}

void PausePanel::OnDisable() {
    engine::Time::SetTimeScale(1);
    _showButton.Kill();
    if (engine::GameObject* button = _button.Get()) button->SetActive(false);
}
