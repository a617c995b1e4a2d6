#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {
class RectTransform;
}

// Slides an interface element out beyond a screen edge and back. The first time it is
// active it records where it rests and is put beyond its edge at once; each later
// activation slides it back in and hides it again 3 s later.
class HideBeyondScreenComponent : public engine::Component {
public:
    enum class Direction { DEFAULT = 0, RIGHT = 1, LEFT = 2, TOP = 3, BOTTOM = 4 };
    // How screen points map to the element: an overlay canvas, or one a camera renders.
    // Every canvas here is an overlay, so both map the same way.
    enum class CanvasType { OVERLAY = 0, CAMERATYPE = 1 };

    struct Settings {
        Direction direction = Direction::DEFAULT;
        CanvasType canvasType = CanvasType::OVERLAY;
        float timeForHiding = 1.0f;  // s of every slide
        float offset = 50.0f;        // canvas units beyond the edge
    };
    static constexpr float kAutoHideAfter = 3.0f;  // s of game time

    HideBeyondScreenComponent() = default;
    explicit HideBeyondScreenComponent(const Settings& settings) : _settings(settings) {}

    // Slides to the resting place (no auto-hide).
    void Show();
    // Slides beyond the edge; nothing for DEFAULT.
    void Hide();

    // Where it rests, as its anchored position (canvas units), so a resize keeps it.
    engine::Vec2 StartPoint() const { return _startPoint; }
    // Anchored position at which it lies wholly beyond its edge, `offset` units clear.
    engine::Vec2 HiddenPoint();
    bool IsStarted() const { return _started; }

protected:
    void OnFirstRun() override;
    void OnBecameActive() override;

private:
    void SlideTo(engine::Vec2 anchored);
    void UpdateCorners();

    Settings _settings;
    engine::RectTransform* _rectTransform = nullptr;
    engine::Vec2 _startPoint{0, 0};
    // The screen's corners in the element's own rectangle coordinates (relative to its pivot).
    engine::Vec2 _topRightCoord{0, 0};
    engine::Vec2 _bottomLeftCoord{0, 0};
    engine::Tween _slide;
    engine::Tween _timer;
    bool _started = false;
};
