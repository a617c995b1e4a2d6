#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Canvas;
}

namespace UI {

// A view of the bricks-breaker interface: shown and hidden by enabling its canvas.
class UIViewer : public engine::Component {
public:
    void ShowView();
    void HideView();
    bool IsActive() const;  // whether the canvas is enabled

protected:
    explicit UIViewer(engine::Canvas* canvas);

private:
    engine::Ref<engine::Canvas> _canvas;
};

// The game-over view.
class UIViewerGameOver : public UIViewer {
public:
    explicit UIViewerGameOver(engine::Canvas* canvas) : UIViewer(canvas) {}
};

}  // namespace UI
