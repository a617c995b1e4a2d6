/*
 * Ties a pause hold, keyed by this component, to the panel being active, and times its button with
 * a tween that ignores time scale.
 */
#include "game/shell/PausePanel.h"

#include "engine/core/SceneObject.h"
#include "engine/tween/scene/TweenSystem.h"
#include "game/shell/GamePause.h"

void PausePanel::OnBecameActive() {
    GamePause::Hold(this);
    if (engine::SceneObject* button = _button.Get()) {
        _showButton.Kill();
        _showButton = engine::Tweens()
                          .DelayedCall(_delayActivate, [button] { button->SetActive(true); })
                          .SetUpdate(true)
                          .SetLink(button->LifeToken());
    }
}

void PausePanel::OnBecameInactive() {
    GamePause::Release(this);
    // A panel closed within the delay must not have its button appear later; each opening waits
    // the full delay again.
    _showButton.Kill();
    if (engine::SceneObject* button = _button.Get()) button->SetActive(false);
}
