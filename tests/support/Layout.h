#pragma once
// The one layout rule, checked on whatever the interface shows now: every active label and
// control of the root canvases, in draw order. A layer that takes presses over the whole
// screen (a modal panel's dim, a game's touch panel) hides what was drawn before it and is
// itself no control. Labels inside their own control are part of it. Reported, by object
// name: overlapping pairs, anything closer than the margin to a window edge or over a
// reserved slot, labels drawn smaller than the smallest readable size, and labels whose
// text does not fit their box.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Font.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace testsupport {

struct LayoutRules {
    float minTextPixels = 12;  // a label's font size on screen, pixels
    float minFontUnits = 0;    // a label's font size, canvas units
    float marginUnits = 16;    // kept clear at every window edge, canvas units
    // Labels drawn fainter than this (their alpha times their groups') are decoration, such
    // as a backdrop's faint numbers, and are not checked.
    float decorationAlpha = 0.35f;
    struct Slot {
        std::string owner;    // the one object allowed there
        engine::UiRect rect;  // pixels
    };
    std::vector<Slot> reserved;
};

struct LayoutItem {
    std::string name;     // "Parent/Label" for labels
    engine::UiRect rect;  // pixels
    const engine::SceneObject* object = nullptr;
    const engine::SceneObject* control = nullptr;  // the control a label sits in, or itself
    const engine::Text* text = nullptr;            // null for a control
};

namespace layout_detail {
inline bool Covers(engine::UiRect r, float w, float h) {
    return r.x <= 1 && r.y <= 1 && r.x + r.width >= w - 1 && r.y + r.height >= h - 1;
}
inline float Overlap(float a0, float a1, float b0, float b1) {
    return std::min(a1, b1) - std::max(a0, b0);
}
inline bool Overlaps(engine::UiRect a, engine::UiRect b) {
    return Overlap(a.x, a.x + a.width, b.x, b.x + b.width) > 0.5f &&
           Overlap(a.y, a.y + a.height, b.y, b.y + b.height) > 0.5f;
}
inline bool Inside(const engine::SceneObject* o, const engine::SceneObject* ancestor) {
    for (const engine::Transform* t = o ? &o->GetTransform() : nullptr; t; t = t->Parent())
        if (&t->Owner() == ancestor) return true;
    return false;
}
inline bool InsideNamed(const engine::SceneObject* o, const std::string& name) {
    for (const engine::Transform* t = o ? &o->GetTransform() : nullptr; t; t = t->Parent())
        if (t->Owner().Name() == name) return true;
    return false;
}
inline engine::UiRect Clip(engine::UiRect r, const std::optional<engine::UiRect>& clip) {
    if (!clip) return r;
    const float x0 = std::max(r.x, clip->x), y0 = std::max(r.y, clip->y);
    const float x1 = std::min(r.x + r.width, clip->x + clip->width);
    const float y1 = std::min(r.y + r.height, clip->y + clip->height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}
inline void Walk(engine::SceneObject& o, const engine::SceneObject* control, float faint,
                 std::vector<LayoutItem>& items, std::optional<engine::UiRect> clip = {}) {
    const float groupAlpha = engine::GroupState::Of(o).alpha;
    if (!o.ActiveInHierarchy() || groupAlpha <= 0.01f) return;
    const auto* rect = o.GetComponent<engine::RectTransform>();
    const float w = float(engine::Screen::Width()), h = float(engine::Screen::Height());
    if (rect) {
        const engine::UiRect full = rect->ScreenRect();
        if (const auto* mask = o.GetComponent<engine::RectMask>(); mask && mask->Enabled())
            clip = Clip(full, clip);
        const engine::UiRect r = Clip(full, clip);
        for (const engine::Graphic* g : o.GetComponents<engine::Graphic>())
            if (g->IsActiveAndEnabled() && g->RaycastTarget() && Covers(r, w, h)) {
                items.clear();  // a full-screen layer hides what lies below it
                break;
            }
        const auto* selectable = o.GetComponent<engine::Selectable>();
        const bool onScreen = r.x < w && r.y < h && r.x + r.width > 0 && r.y + r.height > 0 &&
                              r.width > 0.5f && r.height > 0.5f;
        if (selectable && selectable->IsActiveAndEnabled() && !Covers(r, w, h) && onScreen) {
            items.push_back({o.Name(), r, &o, &o, nullptr});
            control = &o;
        }
        const auto* text = o.GetComponent<engine::Text>();
        if (text && text->IsActiveAndEnabled() && !text->GetText().empty() &&
            text->GetColor().a * groupAlpha >= faint && onScreen) {
            const engine::Transform* parent = o.GetTransform().Parent();
            items.push_back(
                {(parent ? parent->Owner().Name() + "/" : "") + o.Name(), r, &o, control, text});
        }
    }
    for (engine::Transform* child : o.GetTransform().Children())
        Walk(child->Owner(), control, faint, items, clip);
}
}  // namespace layout_detail

// What is up now, in draw order, less what a full-screen layer hides and labels fainter
// than `decorationAlpha`.
inline std::vector<LayoutItem> CollectLayout(engine::World& world, float decorationAlpha = 0.35f) {
    std::vector<engine::Canvas*> roots;
    for (engine::Canvas* c : world.FindComponents<engine::Canvas>())
        if (c->IsRootCanvas() && c->IsActiveAndEnabled()) roots.push_back(c);
    std::stable_sort(roots.begin(), roots.end(),
                     [](const engine::Canvas* a, const engine::Canvas* b) {
                         return a->SortOrder() < b->SortOrder();
                     });
    std::vector<LayoutItem> items;
    for (engine::Canvas* c : roots)
        layout_detail::Walk(c->Owner(), nullptr, decorationAlpha, items);
    return items;
}

// Every way the interface shown now breaks the rule; empty when it keeps it.
inline std::vector<std::string> CheckLayout(engine::World& world, const LayoutRules& rules) {
    using layout_detail::Inside;
    const std::vector<LayoutItem> items = CollectLayout(world, rules.decorationAlpha);
    const float w = float(engine::Screen::Width()), h = float(engine::Screen::Height());
    std::vector<std::string> problems;
    const auto where = [](engine::UiRect r) {
        return " at (" + std::to_string(int(r.x)) + ", " + std::to_string(int(r.y)) + ") " +
               std::to_string(int(r.width)) + "x" + std::to_string(int(r.height));
    };
    for (size_t i = 0; i < items.size(); ++i) {
        const LayoutItem& a = items[i];
        const auto* rect = a.object->GetComponent<engine::RectTransform>();
        const float ppu = rect->PixelsPerUnit();
        const float margin = rules.marginUnits * ppu - 0.5f;
        const engine::UiRect r = a.rect;
        if (r.x < margin || r.y < margin || r.x + r.width > w - margin ||
            r.y + r.height > h - margin)
            problems.push_back(a.name + " is closer than the margin to an edge" + where(r));
        for (const LayoutRules::Slot& slot : rules.reserved)
            if (!layout_detail::InsideNamed(a.object, slot.owner) &&
                layout_detail::Overlaps(r, slot.rect))
                problems.push_back(a.name + " is in the slot of " + slot.owner + where(r));
        if (a.text) {
            const float size = a.text->FontSize();
            if (size < rules.minFontUnits - 0.01f)
                problems.push_back(a.name + " has a font of " + std::to_string(size) +
                                   " units, below " + std::to_string(rules.minFontUnits));
            if (size * ppu < rules.minTextPixels - 0.01f)
                problems.push_back(a.name + " is drawn " + std::to_string(size * ppu) +
                                   " px high, below " + std::to_string(rules.minTextPixels));
            const engine::TextLayout ink =
                engine::LayoutText(*engine::Font::Default(), a.text->GetText(), {.size = size});
            const engine::Vec2 box = rect->Size();
            if (ink.inkMax.x - ink.inkMin.x > box.x + 1 || ink.inkMax.y - ink.inkMin.y > box.y + 1)
                problems.push_back(a.name + " \"" + a.text->GetText() + "\" does not fit its box");
        }
        for (size_t j = i + 1; j < items.size(); ++j) {
            const LayoutItem& b = items[j];
            // A control's own labels and parts, and a label in the control below it.
            if (Inside(a.object, b.object) || Inside(b.object, a.object)) continue;
            if (a.text && b.text && a.control && a.control == b.control) continue;
            if (layout_detail::Overlaps(a.rect, b.rect))
                problems.push_back(a.name + " overlaps " + b.name + where(a.rect) + where(b.rect));
        }
    }
    return problems;
}

}  // namespace testsupport
