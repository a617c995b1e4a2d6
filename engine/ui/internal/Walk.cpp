/*
 * Turns the canvas hierarchies into a stream of WalkNodes. Each object starts from a copy of its
 * parent's node, refines the rectangle, group state and clip, goes to the callback, and then
 * serves as the parent for its children, so siblings cannot affect each other. NodeContains later
 * tests a screen point against such a node.
 */
#include "engine/ui/internal/Walk.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/internal/CanvasRegistry.h"

namespace engine::detail {
namespace {

UiRect Intersect(const UiRect& a, const UiRect& b) {
    const Vec2 lo = glm::max(a.Min(), b.Min());
    // Separate rectangles collapse to an empty one, not an inverted one: x ranges 0..10 and 20..30
    // give lo 20 and hi max(20, 10) = 20.
    const Vec2 hi = glm::max(lo, glm::min(a.Max(), b.Max()));
    return UiRect::FromMinMax(lo, hi);
}

void Visit(SceneObject& object, const WalkNode& parent, bool isRoot,
           const std::function<void(const WalkNode&)>& visit) {
    if (!object.ActiveSelf() || object.IsDestroying()) return;
    WalkNode node = parent;
    node.object = &object;
    if (!isRoot) {
        // A disabled nested canvas hides its whole subtree.
        if (const auto* nested = object.GetComponent<Canvas>(); nested && !nested->Enabled())
            return;
        if (const auto* rect = object.GetComponent<RectTransform>())
            node.node = rect->ComputeNode(parent.node);
    }
    node.groups = parent.groups.With(object);
    if (const auto* mask = object.GetComponent<RectMask>(); mask && mask->Enabled()) {
        const UiRect bounds = ScreenBounds(node.node);
        node.clip = node.clip ? Intersect(*node.clip, bounds) : bounds;
    }
    visit(node);
    const auto& children = object.GetTransform().Children();
    for (size_t i = 0; i < children.size(); ++i) Visit(children[i]->Owner(), node, false, visit);
}

}  // namespace

void WalkCanvases(const World& world, const std::function<void(const WalkNode&)>& visit) {
    for (const Canvas* canvas : RootCanvasesInDrawOrder(world)) {
        WalkNode root;
        root.canvas = canvas;
        root.node = CanvasNode(*canvas);
        Visit(canvas->Owner(), root, true, visit);
    }
}

bool NodeContains(const WalkNode& node, Vec2 screenPoint) {
    if (node.clip && !node.clip->Contains(screenPoint)) return false;
    // A transform without an inverse contains no point.
    const auto inverse = node.node.toScreen.Inverse();
    return inverse && node.node.local.Contains(inverse->Apply(screenPoint));
}

}  // namespace engine::detail
