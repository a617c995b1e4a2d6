/*
 * Arms a single delayed switch-off on each activation.
 */
#include "game/merge_ui/AutoDisabler.h"

#include "engine/core/SceneObject.h"
#include "engine/tween/scene/TweenSystem.h"

void AutoDisabler::OnBecameActive() {
    // A timer left from an earlier activation would cut this showing short.
    _timer.Kill();
    engine::SceneObject* owner = &Owner();
    _timer = engine::Tweens()
                 .DelayedCall(_disableTime, [owner] { owner->SetActive(false); })
                 .SetLink(owner->LifeToken());
}
