#include "game/bricks/ui/UIViewer.h"

#include "engine/ui/Canvas.h"

namespace UI {

UIViewer::UIViewer(engine::Canvas* canvas) : _canvas(canvas) {}

void UIViewer::ShowView() {
    if (engine::Canvas* canvas = _canvas.Get()) canvas->SetEnabled(true);
}

void UIViewer::HideView() {
    if (engine::Canvas* canvas = _canvas.Get()) canvas->SetEnabled(false);
}

bool UIViewer::IsActive() const {
    const engine::Canvas* canvas = _canvas.Get();
    return canvas && canvas->Enabled();
}

}  // namespace UI
