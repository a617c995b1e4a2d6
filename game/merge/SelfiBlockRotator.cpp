#include "game/merge/SelfiBlockRotator.h"

#include "engine/core/SceneObject.h"
#include "engine/tween/scene/TweenSystem.h"

void SelfiBlockRotator::OnCreated() {
    _rest = GetTransform().LocalRotation();
}

void SelfiBlockRotator::OnBecameActive() {
    // The link restarts a held rocking; a block's own clean-up may have killed it instead.
    if (_rocking.IsActive()) return;
    engine::Transform& t = GetTransform();
    engine::SceneObject& owner = Owner();
    t.SetLocalRotation(_rest);
    // Not tagged with the object: a pooled block drops its object's tweens when it goes off.
    _rocking =
        engine::Tweens()
            .Rotate([&t] { return t.LocalRotation(); },
                    [&t](engine::Quat q) { t.SetLocalRotation(q); }, kEndAngles, kHalfTurnTime)
            .SetEase(engine::Ease::Linear)
            .SetLoops(-1, engine::LoopType::Yoyo)
            .SetUpdate(true)
            .SetTarget(this)
            .SetLink(
                owner.LifeToken(), [&owner] { return owner.ActiveInHierarchy(); },
                engine::LinkBehaviour::RestartWhenActive);
}

void SelfiBlockRotator::OnDestroyed() {
    _rocking.Kill();
}
