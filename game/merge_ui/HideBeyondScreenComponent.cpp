#include "game/merge_ui/HideBeyondScreenComponent.h"

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/scene/TweenSystem.h"
#include "engine/ui/RectTransform.h"

void HideBeyondScreenComponent::OnFirstRun() {
    _rectTransform = GetComponent<engine::RectTransform>();
    if (!_rectTransform) return;
    _startPoint = _rectTransform->AnchoredPosition();
    UpdateCorners();
    _started = true;
    // Out of sight from the first frame on, without a slide.
    if (_settings.direction != Direction::DEFAULT)
        _rectTransform->SetAnchoredPosition(HiddenPoint());
}

void HideBeyondScreenComponent::OnBecameActive() {
    if (!_started) return;
    Show();
    _timer.Kill();
    _timer = engine::Tweens().DelayedCall(kAutoHideAfter, [this] { Hide(); }).SetLink(LifeToken());
}

void HideBeyondScreenComponent::Show() {
    SlideTo(_startPoint);
}

void HideBeyondScreenComponent::Hide() {
    if (_settings.direction == Direction::DEFAULT || !_rectTransform) return;
    SlideTo(HiddenPoint());
}

// Measured again at each use: the window may have changed size since the last one.
void HideBeyondScreenComponent::UpdateCorners() {
    const engine::Vec2 screen(static_cast<float>(engine::Screen::Width()),
                              static_cast<float>(engine::Screen::Height()));
    // No point maps while the element is scaled to nothing; the last corners stand.
    if (auto p = _rectTransform->ScreenPointToLocalPoint(screen)) _topRightCoord = *p;
    if (auto p = _rectTransform->ScreenPointToLocalPoint({0, 0})) _bottomLeftCoord = *p;
}

engine::Vec2 HideBeyondScreenComponent::HiddenPoint() {
    if (!_rectTransform) return _startPoint;
    UpdateCorners();
    const engine::Vec2 size = _rectTransform->Size();
    const engine::Vec2 pivot = _rectTransform->Pivot();
    const engine::Vec2 current = _rectTransform->AnchoredPosition();
    // The corners are measured from where the element is now, so adding its own anchored
    // position gives the same place whether it is shown, hidden or on its way.
    const engine::Vec2 positive(_settings.offset + size.x * pivot.x,
                                _settings.offset + size.y * pivot.y);
    const engine::Vec2 negative(size.x * pivot.x - size.x - _settings.offset,
                                size.y * pivot.y - size.y - _settings.offset);
    switch (_settings.direction) {
        case Direction::RIGHT:
            return {(_topRightCoord + current + positive).x, current.y};
        case Direction::TOP:
            return {current.x, (_topRightCoord + current + positive).y};
        case Direction::LEFT:
            return {(_bottomLeftCoord + current + negative).x, current.y};
        case Direction::BOTTOM:
            return {current.x, (_bottomLeftCoord + current + negative).y};
        case Direction::DEFAULT:
            break;
    }
    return _startPoint;
}

void HideBeyondScreenComponent::SlideTo(engine::Vec2 anchored) {
    engine::RectTransform* rect = _rectTransform;
    if (!rect) return;
    _slide.Kill();
    _slide = engine::Tweens()
                 .To([rect] { return rect->AnchoredPosition(); },
                     [rect](engine::Vec2 v) { rect->SetAnchoredPosition(v); }, anchored,
                     _settings.timeForHiding)
                 .SetTarget(this)
                 .SetLink(Owner().LifeToken());
}
