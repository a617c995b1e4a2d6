#include "game/merge_ui/AutoDisabler.h"

#include "engine/core/GameObject.h"
#include "engine/tween/scene/TweenSystem.h"

void AutoDisabler::OnEnable() {
    _timer.Kill();
    engine::GameObject* owner = &Owner();
    _timer = engine::Tweens()
                 .DelayedCall(_disableTime, [owner] { owner->SetActive(false); })
                 .SetLink(owner->LifeToken());
}
