/*
 * Keeps a canvas scaled to the window's short side by checking the window's shape on activation
 * and after each frame. The shell's canvas factory adds this component together with the one that
 * fits texts.
 */
#include "game/shell/CanvasFit.h"

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiBuilders.h"
#include "game/shell/HudLayout.h"
#include "game/shell/LocalizedText.h"

void CanvasFit::Apply() {
    auto* canvas = GetComponent<engine::Canvas>();
    if (!canvas) return;
    // Follow the short side: the width of a portrait window, the height of a wide one.
    const float match = engine::Screen::Width() >= engine::Screen::Height() ? 1.0f : 0.0f;
    // Both reference sides are equal, so only the match value has to change when the window turns.
    const engine::Vec2 reference{HudLayout::kShortSide, HudLayout::kShortSide};
    engine::CanvasScaling scaling = canvas->Scaling();
    // This runs every frame, so an unchanged shape leaves the canvas alone.
    if (scaling.matchWidthOrHeight == match && scaling.referenceResolution == reference) return;
    scaling.mode = engine::CanvasScaleMode::ScaleWithScreenSize;
    scaling.referenceResolution = reference;
    scaling.matchWidthOrHeight = match;
    canvas->SetScaling(scaling);
}

engine::Canvas& CreateShellCanvas(engine::World& world, const char* name, int sortOrder) {
    engine::Canvas& canvas =
        engine::ui::CreateCanvas(world, {.name = name, .sortOrder = sortOrder});
    // Applied here directly so that the scale is set before the caller lays out children.
    canvas.Owner().AddComponent<CanvasFit>()->Apply();
    canvas.Owner().AddComponent<FitEveryText>();
    return canvas;
}
