#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Camera;
}

namespace scenes::bricks {

// The screen area left to the field, in pixels (origin bottom-left).
struct ScreenArea {
    float x = 0, y = 0, width = 0, height = 0;
};

// Places the camera so the whole field, walls included, shows as large as it can in the
// part of the window the HUD leaves free: between a top and a bottom band on a tall
// window, between two side columns on a wide one (whichever gives the larger field). The
// camera keeps its angle; only where it stands changes. Follows changes of the window size.
class BoardFraming : public engine::Component {
public:
    // The free area for a window of `width` x `height` pixels in one of the two layouts.
    static ScreenArea FreeArea(int width, int height, bool sideColumns);
    // The field's projected bounds (pixels) with the camera as it stands.
    static ScreenArea FieldOnScreen(const engine::Camera& camera);

    void Apply();
    bool UsesSideColumns() const { return _sideColumns; }

protected:
    void OnBecameActive() override { Apply(); }
    void OnAfterFrame() override;

private:
    // Fits the field into `area`; returns the field's projected height (pixels).
    float FitInto(engine::Camera& camera, const ScreenArea& area);

    int _width = 0, _height = 0;
    bool _sideColumns = false;
};

}  // namespace scenes::bricks
