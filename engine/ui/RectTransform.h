#pragma once
#include <array>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Canvas;
namespace detail {
struct RectNode;
}

enum class RectAxis { Horizontal, Vertical };

// Where a rectangle sits in its parent's rectangle. Anchors and pivot are fractions
// (0 = left/bottom, 1 = right/top); positions and sizes are canvas units.
struct RectLayout {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};  // the pivot's offset from the anchors' reference point
    Vec2 sizeDelta{100, 100};     // the size minus the span between the anchors
};

// The rectangle of an interface element, laid out in its parent's rectangle (the nearest
// ancestor with a RectTransform; the canvas at the top). Computed on demand, so it follows
// screen-size changes at once. Scale and rotation come from the object's Transform (local
// scale x/y, rotation projected on the screen plane) and act about the pivot.
// The Transform's local position mirrors LocalPosition(): writing either one moves the
// element, and the anchored position is what stays fixed when the parent's rectangle
// changes. Objects without a RectTransform between an element and its canvas are passed
// through (their transforms are ignored).
class RectTransform : public Component {
public:
    Vec2 AnchorMin() const { return _layout.anchorMin; }
    Vec2 AnchorMax() const { return _layout.anchorMax; }
    Vec2 Pivot() const { return _layout.pivot; }
    Vec2 AnchoredPosition() const;
    Vec2 SizeDelta() const { return _layout.sizeDelta; }
    RectLayout Layout() const;

    // Non-finite values are logged and ignored.
    void SetAnchorMin(Vec2 v);
    void SetAnchorMax(Vec2 v);
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 v);
    void SetAnchoredPosition(Vec2 v);
    void SetSizeDelta(Vec2 v);
    void SetLayout(const RectLayout& layout);
    // Changes sizeDelta so the size on `axis` becomes `size` (canvas units).
    void SetSizeWithCurrentAnchors(RectAxis axis, float size);

    // The rectangle in the element's own space, relative to its pivot (canvas units).
    UiRect LocalRect() const;
    Vec2 Size() const;
    // The pivot's position in the parent's space (canvas units, relative to its pivot).
    Vec2 LocalPosition() const;
    void SetLocalPosition(Vec2 p);

    // Corners on the screen in pixels (origin bottom-left), scale and rotation applied:
    // bottom-left, top-left, top-right, bottom-right.
    std::array<Vec2, 4> ScreenCorners() const;
    // Axis-aligned bounds of the corners, pixels.
    UiRect ScreenRect() const;
    // A screen point (pixels) in the element's own space (as LocalRect); none when the
    // element is scaled to nothing.
    std::optional<Vec2> ScreenPointToLocalPoint(Vec2 screenPoint) const;
    bool ContainsScreenPoint(Vec2 screenPoint) const;
    // Screen pixels per canvas unit along the element's vertical axis (font sizes).
    float PixelsPerUnit() const;
    Canvas* RootCanvas() const;

    // Layout for drawing and hit testing: this element within `parent`.
    detail::RectNode ComputeNode(const detail::RectNode& parent) const;
    // Layout through the parent chain.
    detail::RectNode Node() const;

protected:
    void OnCreated() override;

private:
    detail::RectNode ParentNode() const;
    // Takes in a local position written to the Transform by others, then writes the
    // position that the anchored position asks for against `anchorRef`.
    Vec2 SyncPosition(Vec2 anchorRef) const;
    bool Check(Vec2 v, const char* what) const;
    // Takes in outside moves first, then applies `change` and lays out again.
    template <class F>
    void Edit(F change) {
        Node();
        change();
        Node();
    }

    mutable RectLayout _layout;     // anchoredPosition takes in outside Transform writes
    mutable Vec2 _anchorRef{0, 0};  // reference point the anchored position was last applied to
    mutable Vec2 _written{0, 0};    // local position last seen on or written to the Transform
};

}  // namespace engine
