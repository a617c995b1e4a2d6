/*
 * Turns a world's visible interface into a flat list of draw items in screen pixels. WalkCanvases
 * visits the nodes and supplies each one's placement, group state and clip, and the callback adds
 * one item per enabled Image or Text. Items keep the order of the walk, and graphics on the same
 * object keep the order GetComponents returns.
 */
#include "engine/ui/DrawList.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/internal/Walk.h"

namespace engine::ui {
namespace {

Color WithAlpha(Color c, float alpha) {
    c.a *= alpha;
    return c;
}

void PlaceBox(const detail::RectNode& node, UiDrawItem& item) {
    const detail::Affine2& m = node.toScreen;
    const UiRect& r = node.local;
    item.corners = detail::ScreenCorners(node);
    const float sx = glm::length(m.axisX), sy = glm::length(m.axisY);
    item.pivot = m.origin;
    item.rotation = glm::degrees(std::atan2(m.axisX.y, m.axisX.x));
    // The box is scaled but not rotated; turning it by rotation about pivot gives the real
    // placement. With origin x 400, scale 2, local x -50 and width 100, it starts at 300 and is
    // 200 wide.
    item.rect = {m.origin.x + r.x * sx, m.origin.y + r.y * sy, r.width * sx, r.height * sy};
}

}  // namespace

std::vector<UiDrawItem> CollectDrawItems(World& world) {
    std::vector<UiDrawItem> items;
    detail::WalkCanvases(world, [&](const detail::WalkNode& n) {
        const float alpha = n.groups.alpha;
        // Written as a negation so that a NaN alpha is skipped too.
        if (!(alpha > 0)) return;
        for (const Graphic* g : n.object->GetComponents<Graphic>()) {
            if (!g->IsActiveAndEnabled()) continue;
            const auto* image = dynamic_cast<const Image*>(g);
            const auto* text = dynamic_cast<const Text*>(g);
            // Other kinds of Graphic have no draw item.
            if (!image && !text) continue;
            UiDrawItem item;
            item.object = n.object;
            item.canvasSortOrder = n.canvas->SortOrder();
            PlaceBox(n.node, item);
            item.color = WithAlpha(g->DrawColor(), alpha);
            if (n.clip) {
                item.clipped = true;
                item.clip = *n.clip;
            }
            if (image) {
                item.kind = DrawKind::Image;
                item.sprite = image->Sprite();
                item.fillMethod = image->GetFillMethod();
                item.fillOrigin = image->GetFillOrigin();
                item.fillAmount = image->FillAmount();
                item.fillClockwise = image->FillClockwise();
                item.uvRect = image->UvRect();
            } else {
                // Text sizes follow the vertical scale: font size 24 at px 1.5 becomes 36.
                const float px = glm::length(n.node.toScreen.axisY);
                item.kind = DrawKind::Text;
                item.text = text->GetText();
                item.fontSize = text->FontSize() * px;
                item.alignment = text->Alignment();
                item.outline = text->Outline();
                item.outline.width *= px;
                // item.color.a already holds the group alpha, so text of alpha 0.5 in a group of
                // 0.5 draws a solid outline at 0.25.
                item.outline.color = WithAlpha(item.outline.color, item.color.a);
                item.shadow = text->Shadow();
                item.shadow.offset *= px;
                item.shadow.color = WithAlpha(item.shadow.color, item.color.a);
            }
            items.push_back(std::move(item));
        }
    });
    return items;
}

}  // namespace engine::ui
