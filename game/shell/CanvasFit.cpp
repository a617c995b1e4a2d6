#include "game/shell/CanvasFit.h"

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiBuilders.h"
#include "game/shell/ShellStyle.h"

void CanvasFit::Apply() {
    auto* canvas = GetComponent<engine::Canvas>();
    if (!canvas) return;
    const float screenAspect =
        static_cast<float>(engine::Screen::Width()) / static_cast<float>(engine::Screen::Height());
    const float layoutAspect =
        ShellStyle::kReferenceResolution.x / ShellStyle::kReferenceResolution.y;
    const float match = screenAspect >= layoutAspect ? 1.0f : 0.0f;
    engine::CanvasScaling scaling = canvas->Scaling();
    if (scaling.matchWidthOrHeight == match &&
        scaling.referenceResolution == ShellStyle::kReferenceResolution)
        return;
    scaling.mode = engine::CanvasScaleMode::ScaleWithScreenSize;
    scaling.referenceResolution = ShellStyle::kReferenceResolution;
    scaling.matchWidthOrHeight = match;
    canvas->SetScaling(scaling);
}

engine::Canvas& CreateShellCanvas(engine::World& world, const char* name, int sortOrder) {
    engine::Canvas& canvas =
        engine::ui::CreateCanvas(world, {.name = name, .sortOrder = sortOrder});
    canvas.Owner().AddComponent<CanvasFit>()->Apply();
    return canvas;
}
