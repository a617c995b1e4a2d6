/*
 * Builds the whole life of a pop-up from tweens each time it becomes active: a zoom in, an
 * optional sideways punch and an optional zoom out that can switch the object off. The tweens are
 * all started at once, and their delays alone put them in order. They share this component as
 * their target, so one KillAll clears an earlier showing.
 */
#include "game/merge_ui/UI_PopUpAnimator.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/tween/scene/TweenSystem.h"
#include "engine/ui/RectTransform.h"

void UI_PopUpAnimator::OnCreated() {
    _rectTransform = GetComponent<engine::RectTransform>();
}

void UI_PopUpAnimator::OnBecameActive() {
    auto& tweens = engine::Tweens();
    // A pop-up shown again before its last showing ended must not be switched off, shrunk
    // or left shaken by that showing's tweens.
    tweens.KillAll(this);
    engine::RectTransform* rect = _rectTransform;
    if (rect) {
        // The first activation records the layout's position and later ones restore it, since a
        // shake killed halfway leaves the rect off its place.
        if (_restPosition)
            rect->SetAnchoredPosition(*_restPosition);
        else
            _restPosition = rect->AnchoredPosition();
    }

    engine::Transform& t = GetTransform();
    const auto getScale = [&t] { return t.LocalScale(); };
    const auto setScale = [&t](engine::Vec3 s) { t.SetLocalScale(s); };
    // Gives each tween the same target, lifetime and clock; without the target, KillAll above
    // would miss it.
    const auto own = [this](engine::Tween tween) {
        tween.SetTarget(this).SetLink(Owner().LifeToken()).SetUpdate(_settings.unscaled);
    };

    t.SetLocalScale(engine::Vec3(0, 0, 1));
    own(tweens.Scale(getScale, setScale, engine::Vec3(1), _settings.zoomTime)
            .SetEase(engine::Ease::OutBack));
    if (_settings.punch && rect) {
        own(tweens
                .Punch([rect] { return engine::Vec3(rect->AnchoredPosition(), 0); },
                       [rect](engine::Vec3 p) {
                           rect->SetAnchoredPosition({p.x, p.y});
                       },
                       engine::PunchDef{.punch = engine::Vec3(kPunch, 0),
                                        .duration = kPunchTime,
                                        .vibrato = kPunchVibrato,
                                        .elasticity = kPunchElasticity})
                .SetDelay(_settings.zoomTime));
    }
    if (_settings.zoomOut) {
        engine::SceneObject* owner = &Owner();
        const bool disable = _settings.disable;
        // The delay makes the zoom out end at animationTime: with 2 s and 0.25 s it starts at 1.75
        // s, after the punch that runs from 0.25 to 1.25 s. A zoomTime above animationTime gives
        // no delay.
        own(tweens.Scale(getScale, setScale, engine::Vec3(0, 0, 1), _settings.zoomTime)
                .SetEase(engine::Ease::InQuad)
                .SetDelay(std::max(0.0f, _settings.animationTime - _settings.zoomTime))
                .OnComplete([owner, disable] {
                    if (disable) owner->SetActive(false);
                }));
    }
}
