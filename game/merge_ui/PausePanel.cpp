/*
 * Holds game time at 0 while the panel is active, and reveals a button only after a delay.
 */
#include "game/merge_ui/PausePanel.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/tween/scene/TweenSystem.h"

void PausePanel::OnBecameActive() {
    engine::Time::SetTimeScale(0);
    if (engine::SceneObject* button = _button.Get()) {
        _showButton.Kill();
        // Game time stands still here, so the delay runs on real time; otherwise the button would
        // never appear.
        _showButton = engine::Tweens()
                          .DelayedCall(_delayActivate, [button] { button->SetActive(true); })
                          .SetUpdate(true)
                          .SetLink(button->LifeToken());
    }
}

void PausePanel::OnBecameInactive() {
    // Sets 1 whatever the scale was before the pause.
    engine::Time::SetTimeScale(1);
    _showButton.Kill();
    if (engine::SceneObject* button = _button.Get()) button->SetActive(false);
}
