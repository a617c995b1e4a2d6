/*
 * Finds a place on the left edge for a small box by collecting the drawn labels and controls of
 * other canvases as rectangles and lifting the box over those it covers. The search works in
 * screen pixels, so the placing function converts the box's size and margin from canvas units and
 * the result back again.
 */
#include "game/shell/ClearSpot.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/shell/HudLayout.h"

namespace {

// The comparisons are strict, so rectangles that merely share an edge do not overlap.
bool Overlap(const engine::UiRect& a, const engine::UiRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

engine::UiRect Bounds(const std::array<engine::Vec2, 4>& corners) {
    engine::Vec2 lo = corners[0], hi = corners[0];
    for (const engine::Vec2& c : corners) {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    return engine::UiRect::FromMinMax(lo, hi);
}

}  // namespace

std::vector<engine::UiRect> ScreenObstacles(engine::World& world, const engine::Canvas* own) {
    const float screenArea =
        static_cast<float>(engine::Screen::Width()) * static_cast<float>(engine::Screen::Height());
    std::vector<engine::UiRect> out;
    for (const engine::ui::UiDrawItem& item : engine::ui::CollectDrawItems(world)) {
        if (!item.object || item.color.a < 0.5f) continue;
        // Skipping the readout's own canvas keeps the box from dodging itself.
        if (engine::Canvas::RootOf(*item.object) == own) continue;
        const bool label = item.kind == engine::ui::DrawKind::Text && !item.text.empty();
        // Looks up through the parents, so a picture inside a button counts as part of that
        // control.
        const bool control = item.object->GetComponentInParent<engine::Selectable>() != nullptr;
        if (!label && !control) continue;
        const engine::UiRect r = Bounds(item.corners);
        // On a 1000 x 500 screen, anything over 200,000 square pixels is passed over, or a
        // full-screen button would leave no clear height.
        if (r.width * r.height > 0.4f * screenArea) continue;
        out.push_back(r);
    }
    return out;
}

engine::Vec2 ClearSpotOnLeftEdge(engine::Vec2 screen, engine::Vec2 box, float margin,
                                 std::span<const engine::UiRect> obstacles) {
    const engine::Vec2 corner{margin, margin};
    engine::UiRect here{corner.x, corner.y, box.x, box.y};
    // Each step lifts the box above every obstacle it covers, so none is met twice.
    for (size_t step = 0; step <= obstacles.size(); ++step) {
        // -1 means nothing is covered. With a margin of zero or more, a covered obstacle's top
        // lies above the box's bottom, so it can't be mistaken for this.
        float top = -1;
        for (const engine::UiRect& o : obstacles)
            if (Overlap(here, o)) top = std::max(top, o.y + o.height);
        if (top < 0) return here.Min();
        // With a margin of 20, an obstacle reaching y = 50 lifts the box to 70. The next pass
        // tests that height, since the box may now cover something else.
        here.y = top + margin;
        // On a screen 600 high with a margin of 20, a box 40 high lifted to 550 would end at 590,
        // past 580, so the corner is used instead.
        if (here.y + here.height > screen.y - margin) break;
    }
    return corner;
}

void PlaceOnClearLeftEdge(engine::World& world, const engine::Canvas& canvas,
                          engine::RectTransform& box) {
    // The lower bound keeps the division at the end finite if the canvas has no scale yet.
    const float scale = std::max(canvas.ScaleFactor(), 1e-3f);
    const engine::Vec2 screen{static_cast<float>(engine::Screen::Width()),
                              static_cast<float>(engine::Screen::Height())};
    const engine::Vec2 spot =
        ClearSpotOnLeftEdge(screen, box.SizeDelta() * scale, HudLayout::kSafeMargin * scale,
                            ScreenObstacles(world, &canvas));
    // At a scale of 2, a box of 150 x 40 units was searched for as 300 x 80 pixels, and the spot
    // is halved to return to units.
    box.SetAnchoredPosition(spot / scale);
}
