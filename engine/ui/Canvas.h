#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class CanvasScaleMode {
    ConstantPixelSize,    // one canvas unit = `scaleFactor` pixels
    ScaleWithScreenSize,  // a layout made for `referenceResolution` scales to the screen
};

struct CanvasScaling {
    CanvasScaleMode mode = CanvasScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1280, 720};  // canvas units (pixels of the reference screen)
    // 0 follows the screen width, 1 the height; between, a blend in log space.
    float matchWidthOrHeight = 0;
    float scaleFactor = 1;  // pixels per canvas unit, ConstantPixelSize only
};

// A screen-space overlay that draws every element below it. Root canvases are drawn in
// ascending sort order (equal orders: the older canvas first), each in hierarchy order, so
// the last drawn element lies on top. Disabling the component hides the whole canvas.
// A canvas below another canvas is part of that one's drawing; disabling it hides its
// subtree. Adds a RectTransform to its object; on a root canvas that rectangle covers the
// screen (pivot at the centre) and its own layout values are ignored.
class Canvas : public Component {
public:
    Canvas();
    ~Canvas() override;

    int SortOrder() const { return _sortOrder; }
    void SetSortOrder(int order) { _sortOrder = order; }

    const CanvasScaling& Scaling() const { return _scaling; }
    // Invalid values (non-positive or non-finite sizes and factors) are logged and replaced
    // by the defaults.
    void SetScaling(const CanvasScaling& scaling);

    // Pixels per canvas unit for the current screen size (Screen::Width/Height).
    float ScaleFactor() const;
    // Size of the canvas in canvas units: the screen size divided by the scale factor.
    Vec2 Size() const;

    // True when no ancestor carries a canvas.
    bool IsRootCanvas() const;
    // The topmost canvas at or above `object`, or null.
    static Canvas* RootOf(const SceneObject& object);

protected:
    void OnCreated() override;

private:
    int _sortOrder = 0;
    CanvasScaling _scaling;
};

}  // namespace engine
