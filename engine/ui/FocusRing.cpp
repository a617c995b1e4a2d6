/*
 * Keeps four bar images around the control that the event system reports as selected. The bars are
 * made once in OnCreated, then shown, hidden and placed anew in OnAfterFrame, which follows
 * controls that move or change size.
 */
#include "engine/ui/FocusRing.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiBuilders.h"

namespace engine {

void FocusRing::OnCreated() {
    for (auto& bar : _bars) {
        // The bars are not raycast targets, so the ring never takes a press meant for the control
        // under it.
        Image& image = ui::CreateImage(GetTransform(), {.name = "Ring Edge",
                                                        .layout = ui::Pinned({0, 0}, {0, 0}),
                                                        .color = _color,
                                                        .raycastTarget = false});
        image.Owner().SetActive(false);
        bar = &image;
    }
}

void FocusRing::SetColor(Color color) {
    _color = color;
    for (auto& bar : _bars)
        if (Image* image = bar.Get()) image->SetColor(color);
}

void FocusRing::OnAfterFrame() {
    const EventSystem* events = EventSystem::Current();
    SceneObject* selected = events && events->FocusVisible() ? events->CurrentSelected() : nullptr;
    const auto* target = selected ? selected->GetComponent<RectTransform>() : nullptr;
    const Canvas* canvas = Canvas::RootOf(Owner());
    // The scale must be above zero because the pixel rectangle is divided by it below.
    _showing = target && canvas && canvas->ScaleFactor() > 0;
    for (auto& bar : _bars)
        if (Image* image = bar.Get()) image->Owner().SetActive(_showing);
    if (!_showing) return;

    // The control's screen rectangle in this canvas's units, grown by the gap.
    const float scale = canvas->ScaleFactor();
    const UiRect r = target->ScreenRect();
    // With scale 2, a control spanning 200 to 400 pixels covers 100 to 200 units, and the ring's
    // outer edge runs from 89 to 211 (gap 6 plus thickness 5).
    const Vec2 lo = Vec2(r.x, r.y) / scale - Vec2(kGap + kThickness);
    const Vec2 hi = Vec2(r.x + r.width, r.y + r.height) / scale + Vec2(kGap + kThickness);
    const Vec2 size = hi - lo;
    // The order matches _bars. Bars overlap at the corners, which leaves no notch there.
    const UiRect edges[4] = {{lo.x, lo.y, size.x, kThickness},
                             {lo.x, hi.y - kThickness, size.x, kThickness},
                             {lo.x, lo.y, kThickness, size.y},
                             {hi.x - kThickness, lo.y, kThickness, size.y}};
    for (size_t i = 0; i < _bars.size(); ++i) {
        Image* image = _bars[i].Get();
        if (!image) continue;
        RectTransform& rect = image->Rect();
        rect.SetAnchoredPosition({edges[i].x, edges[i].y});
        rect.SetSizeDelta({edges[i].width, edges[i].height});
    }
}

FocusRing& CreateFocusRing(World& world, int sortOrder, Color color) {
    Canvas& canvas = ui::CreateCanvas(world, {.name = "Focus Ring", .sortOrder = sortOrder});
    auto* ring = canvas.Owner().AddComponent<FocusRing>();
    ring->SetColor(color);
    return *ring;
}

}  // namespace engine
