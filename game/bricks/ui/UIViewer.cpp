/*
 * Shows or hides a view through two independent switches, its canvas and its content object,
 * skipping whichever is missing.
 */
#include "game/bricks/ui/UIViewer.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace UI {

UIViewer::UIViewer(engine::Canvas* canvas, engine::SceneObject* content)
    : _canvas(canvas), _content(content) {}

void UIViewer::ShowView() {
    if (engine::Canvas* canvas = _canvas.Get()) canvas->SetEnabled(true);
    if (engine::SceneObject* content = _content.Get()) content->SetActive(true);
}

void UIViewer::HideView() {
    if (engine::Canvas* canvas = _canvas.Get()) canvas->SetEnabled(false);
    if (engine::SceneObject* content = _content.Get()) content->SetActive(false);
}

// Judged by the canvas alone: without one the answer is false, even if the content is on.
bool UIViewer::IsActive() const {
    const engine::Canvas* canvas = _canvas.Get();
    return canvas && canvas->Enabled();
}

}  // namespace UI
