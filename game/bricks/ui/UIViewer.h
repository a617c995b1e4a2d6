#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Canvas;
class SceneObject;
}  // namespace engine

namespace UI {

// A view of the bricks-breaker interface: shown and hidden by enabling its canvas, and by
// switching its content object on and off when it has one (so what lives on the content,
// such as its way back, counts only while the view shows).
class UIViewer : public engine::Component {
public:
    void ShowView();
    void HideView();
    bool IsActive() const;  // whether the canvas is enabled

protected:
    explicit UIViewer(engine::Canvas* canvas, engine::SceneObject* content = nullptr);

private:
    engine::Ref<engine::Canvas> _canvas;
    engine::Ref<engine::SceneObject> _content;
};

// The game-over view.
class UIViewerGameOver : public UIViewer {
public:
    explicit UIViewerGameOver(engine::Canvas* canvas, engine::SceneObject* content = nullptr)
        : UIViewer(canvas, content) {}
};

}  // namespace UI
