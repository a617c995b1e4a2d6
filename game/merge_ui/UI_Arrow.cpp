/*
 * Runs a one-time hint: the first empty-shot event starts a routine that scales the arrow in,
 * swings it along x and waits until dynamite is used. The event handlers just set flags or start
 * that routine, which itself reports the progress and switches the object off. _reacted keeps the
 * hint from starting twice, and both subscriptions are dropped while the object is inactive.
 */
#include "game/merge_ui/UI_Arrow.h"

#include "engine/core/SceneObject.h"
#include "engine/tween/scene/TweenSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/analytics/Analytics.h"
#include "game/merge/Spawner.h"
#include "game/merge/progress/GameProgress.h"

void UI_Arrow::OnCreated() {
    _rectTransform = GetComponent<engine::RectTransform>();
    // An image given to the constructor wins; the lookup on this object is the fallback for null.
    if (!_arrowImage) _arrowImage = GetComponent<engine::Image>();
    if (_arrowImage) _arrowImage->SetEnabled(false);
    if (engine::SceneObject* caption = _caption.Get()) caption->SetActive(false);
}

bool UI_Arrow::IsShown() const {
    // An enabled image is not enough, since an inactive parent hides the arrow too.
    return _arrowImage && _arrowImage->Enabled() && Owner().ActiveInHierarchy();
}

void UI_Arrow::OnBecameActive() {
    if (!_reacted)
        _firstEmpty =
            Spawner::SpawnedFirstEmptyBlockEvent.Subscribe([this] { OnSpawnedFirstEmptyBlock(); });
    _usedDynamite = Spawner::UsedDynamiteEvent.Subscribe([this] { OnUsedDynamite(); });
}

void UI_Arrow::OnBecameInactive() {
    _firstEmpty.Reset();
    _usedDynamite.Reset();
    _tweenMove.Kill();
    if (engine::SceneObject* caption = _caption.Get()) caption->SetActive(false);
}

void UI_Arrow::OnSpawnedFirstEmptyBlock() {
    _reacted = true;
    // A later empty shot must not start a second routine on the same transform.
    _firstEmpty.Reset();
    StartRoutine(ArrowRoutine());
}

void UI_Arrow::OnUsedDynamite() {
    // Dynamite armed before the arrow shows does not count.
    if (_arrowImage && _arrowImage->Enabled()) _isUsedDynamite = true;
}

engine::Routine UI_Arrow::ArrowRoutine() {
    auto& tweens = engine::Tweens();
    engine::Transform& t = GetTransform();
    t.SetLocalScale(engine::Vec3(0, 0, 1));
    tweens
        .Scale([&t] { return t.LocalScale(); }, [&t](engine::Vec3 s) { t.SetLocalScale(s); },
               engine::Vec3(1), kScaleTime)
        .SetUpdate(true)
        .SetTarget(this)
        .SetLink(Owner().LifeToken());
    if (_arrowImage) _arrowImage->SetEnabled(true);
    if (engine::SceneObject* caption = _caption.Get()) caption->SetActive(true);
    if (engine::RectTransform* rect = _rectTransform)
        _tweenMove = tweens
                         .To([rect] { return rect->AnchoredPosition().x; },
                             [rect](float x) {
                                 // The tween drives x alone; y is read back at each step, so a
                                 // vertical change made elsewhere survives.
                                 rect->SetAnchoredPosition({x, rect->AnchoredPosition().y});
                             },
                             kMoveToX, kMoveTime)
                         .SetDelay(kMoveDelay)
                         .SetLoops(-1, engine::LoopType::Yoyo)
                         .SetTarget(this)
                         .SetLink(Owner().LifeToken());
    Analytics::LogEvent("first_empty_block");
    // OnUsedDynamite sets this flag only while the image is enabled, so the image has to be
    // switched on before this wait or it would not end.
    co_await engine::WaitUntil{[this] { return _isUsedDynamite; }};
    if (GameProgress* progress = GameProgress::Agent()) progress->FirstEmptyBlockDynamiteUsed();
    Analytics::LogEvent("first_empty_block_and_used_dynamite");
    Owner().SetActive(false);
    _tweenMove.Kill();
}
