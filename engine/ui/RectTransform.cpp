/*
 * Works out where a rectangle lies on screen from its anchors, pivot and size within its parent's
 * rectangle. Nothing is cached: each query climbs to the root canvas or the screen and computes
 * the nodes back down through ComputeNode. On the way SyncPosition reconciles the layout with the
 * Transform's local position, so even const getters may update both.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/internal/RectNode.h"

namespace engine {

namespace detail {

RectNode ScreenNode() {
    RectNode node;
    node.local = {0, 0, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
    return node;
}

// Canvas space has its origin in the middle. A 1000 x 500 canvas at scale 2 on a 2000 x 1000
// screen puts its corner (-500, -250) at pixel (0, 0).
RectNode CanvasNode(const Canvas& canvas) {
    const float scale = canvas.ScaleFactor();
    const Vec2 size = canvas.Size();
    RectNode node;
    node.local = {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
    node.toScreen = Affine2::Translation(Vec2(static_cast<float>(Screen::Width()),
                                              static_cast<float>(Screen::Height())) *
                                         0.5f) *
                    Affine2::Scale(scale);
    return node;
}

std::array<Vec2, 4> ScreenCorners(const RectNode& node) {
    const Vec2 lo = node.local.Min(), hi = node.local.Max();
    const Affine2& m = node.toScreen;
    return {m.Apply(lo), m.Apply({lo.x, hi.y}), m.Apply(hi), m.Apply({hi.x, lo.y})};
}

UiRect ScreenBounds(const RectNode& node) {
    const auto corners = ScreenCorners(node);
    Vec2 lo = corners[0], hi = corners[0];
    for (const Vec2& c : corners) {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    return UiRect::FromMinMax(lo, hi);
}

namespace {

const Canvas* RootCanvasOn(const SceneObject& object) {
    const Canvas* canvas = object.GetComponent<Canvas>();
    return canvas && canvas->IsRootCanvas() ? canvas : nullptr;
}

}  // namespace
}  // namespace detail

// Takes over the position the Transform already has, so adding this component does not reset a
// placed object.
void RectTransform::OnCreated() {
    const Vec3 p = GetTransform().LocalPosition();
    _written = {p.x, p.y};
    _layout.anchoredPosition = _written;
}

bool RectTransform::Check(Vec2 v, const char* what) const {
    if (std::isfinite(v.x) && std::isfinite(v.y)) return true;
    Log::Warning("rect " + Owner().Name() + ": ignored a non-finite " + what);
    return false;
}

Vec2 RectTransform::SyncPosition(Vec2 anchorRef) const {
    Transform& t = GetTransform();
    const Vec3 current = t.LocalPosition();
    const Vec2 seen{current.x, current.y};
    // A position other than the last one written was set directly on the Transform, so it becomes
    // the new anchored position. It is measured from the old reference: with reference 50 and
    // anchored 10, 60 was written; if 75 is found, anchored becomes 25. Should the reference now
    // be 80, the result is 105. Updating _anchorRef before this step would lose the move.
    if (seen != _written && std::isfinite(seen.x) && std::isfinite(seen.y))
        _layout.anchoredPosition = seen - _anchorRef;
    _anchorRef = anchorRef;
    const Vec2 wanted = anchorRef + _layout.anchoredPosition;
    if (wanted != seen) t.SetLocalPosition({wanted.x, wanted.y, current.z});
    _written = wanted;
    return wanted;
}

detail::RectNode RectTransform::ComputeNode(const detail::RectNode& parent) const {
    if (const Canvas* canvas = detail::RootCanvasOn(Owner())) return detail::CanvasNode(*canvas);
    const Vec2 pMin = parent.local.Min(), pSize = parent.local.Size();
    // Example for one axis: a parent from -200 to 200 with anchors 0 and 1 gives a span of 400. A
    // size delta of -20 makes the box 380 wide, and pivot 0.5 puts the reference at 0.
    const Vec2 aMin = pMin + pSize * _layout.anchorMin;
    const Vec2 span = pSize * (_layout.anchorMax - _layout.anchorMin);
    const Vec2 size = span + _layout.sizeDelta;
    const Vec2 position = SyncPosition(aMin + span * _layout.pivot);

    const Transform& t = GetTransform();
    const Quat q = t.LocalRotation();
    const Vec3 s = t.LocalScale();
    // Only x and y of the turned axes are kept, so a rotation out of the plane shows as a narrower
    // or flatter box.
    const Vec3 ax = q * Vec3(s.x, 0, 0), ay = q * Vec3(0, s.y, 0);
    const detail::Affine2 local{{ax.x, ax.y}, {ay.x, ay.y}, position};

    detail::RectNode node;
    // The pivot is the local origin, which is why scale and rotation act about it.
    node.local = {-size.x * _layout.pivot.x, -size.y * _layout.pivot.y, size.x, size.y};
    node.toScreen = parent.toScreen * local;
    return node;
}

// Ancestors with neither a RectTransform nor a root canvas are stepped over, and their own
// transforms do not enter the result.
detail::RectNode RectTransform::ParentNode() const {
    for (const Transform* t = GetTransform().Parent(); t; t = t->Parent()) {
        if (const auto* rect = t->Owner().GetComponent<RectTransform>()) return rect->Node();
        if (const Canvas* canvas = detail::RootCanvasOn(t->Owner()))
            return detail::CanvasNode(*canvas);
    }
    return detail::ScreenNode();
}

detail::RectNode RectTransform::Node() const {
    if (const Canvas* canvas = detail::RootCanvasOn(Owner())) return detail::CanvasNode(*canvas);
    return ComputeNode(ParentNode());
}

Vec2 RectTransform::AnchoredPosition() const {
    // Called for its side effect: it takes in a position set directly on the Transform before the
    // layout is read.
    Node();
    return _layout.anchoredPosition;
}

RectLayout RectTransform::Layout() const {
    Node();
    return _layout;
}

void RectTransform::SetAnchorMin(Vec2 v) {
    if (Check(v, "anchor")) Edit([&] { _layout.anchorMin = v; });
}

void RectTransform::SetAnchorMax(Vec2 v) {
    if (Check(v, "anchor")) Edit([&] { _layout.anchorMax = v; });
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    if (!Check(min, "anchor") || !Check(max, "anchor")) return;
    Edit([&] {
        _layout.anchorMin = min;
        _layout.anchorMax = max;
    });
}

void RectTransform::SetPivot(Vec2 v) {
    if (Check(v, "pivot")) Edit([&] { _layout.pivot = v; });
}

void RectTransform::SetAnchoredPosition(Vec2 v) {
    if (Check(v, "anchored position")) Edit([&] { _layout.anchoredPosition = v; });
}

void RectTransform::SetSizeDelta(Vec2 v) {
    // The size delta plays no part in the position reference, so it can be stored directly.
    if (Check(v, "size")) _layout.sizeDelta = v;
}

void RectTransform::SetLayout(const RectLayout& layout) {
    // All five values are checked before anything is stored, so a layout is taken whole or not at
    // all.
    if (Check(layout.anchorMin, "anchor") && Check(layout.anchorMax, "anchor") &&
        Check(layout.pivot, "pivot") && Check(layout.anchoredPosition, "anchored position") &&
        Check(layout.sizeDelta, "size"))
        Edit([&] { _layout = layout; });
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
    if (!std::isfinite(size)) {
        Log::Warning("rect " + Owner().Name() + ": ignored a non-finite size");
        return;
    }
    const int i = axis == RectAxis::Horizontal ? 0 : 1;
    const float parentSize = ParentNode().local.Size()[i];
    // Inverts the size formula of ComputeNode: for a size of 250 in a parent of 400 with anchors
    // 0.25 and 0.75, the delta is 250 - 200 = 50.
    _layout.sizeDelta[i] = size - parentSize * (_layout.anchorMax[i] - _layout.anchorMin[i]);
}

UiRect RectTransform::LocalRect() const {
    return Node().local;
}
Vec2 RectTransform::Size() const {
    return Node().local.Size();
}

Vec2 RectTransform::LocalPosition() const {
    Node();
    return _written;
}

void RectTransform::SetLocalPosition(Vec2 p) {
    if (Check(p, "position")) Edit([&] { _layout.anchoredPosition = p - _anchorRef; });
}

std::array<Vec2, 4> RectTransform::ScreenCorners() const {
    return detail::ScreenCorners(Node());
}
UiRect RectTransform::ScreenRect() const {
    return detail::ScreenBounds(Node());
}

std::optional<Vec2> RectTransform::ScreenPointToLocalPoint(Vec2 screenPoint) const {
    const auto inverse = Node().toScreen.Inverse();
    // A box scaled to zero has no inverse, hence no local point.
    if (!inverse) return std::nullopt;
    return inverse->Apply(screenPoint);
}

bool RectTransform::ContainsScreenPoint(Vec2 screenPoint) const {
    const detail::RectNode node = Node();
    const auto inverse = node.toScreen.Inverse();
    // Testing in local space follows the turned box itself, not its wider screen bounds.
    return inverse && node.local.Contains(inverse->Apply(screenPoint));
}

float RectTransform::PixelsPerUnit() const {
    // Measured along the vertical axis, so a purely horizontal stretch does not change it.
    return glm::length(Node().toScreen.axisY);
}

Canvas* RectTransform::RootCanvas() const {
    return Canvas::RootOf(Owner());
}

}  // namespace engine
