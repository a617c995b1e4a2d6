#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {
class Button;
class SceneObject;
class Text;
class Transform;
class World;
}  // namespace engine

namespace gameservices {

// A list area that clips what lies outside it and scrolls: drag it, turn the mouse wheel over
// it, or select it and use the up and down keys (at an end the keys move on). A tracked control
// inside it that gets the keyboard is scrolled into view.
class ScrollView : public engine::Selectable {
public:
    static constexpr float kKeyStep = 90;  // canvas units per key press or wheel notch

    void Bind(engine::RectTransform& viewport, engine::RectTransform& content);
    // Canvas units of content below its top edge.
    void SetContentHeight(float height);
    float ContentHeight() const { return _contentHeight; }
    // Canvas units the content is scrolled up by, 0 .. MaxOffset().
    float Offset() const { return _offset; }
    float MaxOffset() const;
    void SetOffset(float offset);
    // Scrolls the least that shows content from `top` to `bottom` (units below its top).
    void ShowRange(float top, float bottom);
    // Scrolls so that content from `top` to `bottom` sits in the middle, as far as it can.
    void Center(float top, float bottom);
    void Track(engine::SceneObject& control, float top, float bottom);

    bool OnMove(engine::MoveDirection direction) override;
    void OnPointerDrag(const engine::PointerEvent& e) override;

protected:
    void OnAfterFrame() override;

private:
    struct Tracked {
        engine::Ref<engine::SceneObject> control;
        float top, bottom;
    };
    float ViewportHeight() const;
    engine::Ref<engine::RectTransform> _viewport, _content;
    float _contentHeight = 0, _offset = 0;
    std::vector<Tracked> _tracked;
    engine::Ref<engine::SceneObject> _lastSelected;
};

// The frame every screen shares: a dim layer over everything, a card with a title, a list
// area and a close button at the bottom. Closing (button or Escape) calls `onClose` and then
// destroys the screen.
struct ScreenFrame {
    engine::SceneObject* root = nullptr;  // the canvas object
    engine::Transform* card = nullptr;
    engine::Text* title = nullptr;
    engine::Text* status = nullptr;  // a line in the list area while it is empty
    engine::Transform* content = nullptr;
    ScrollView* scroll = nullptr;
    engine::Button* close = nullptr;
};

struct ScreenFrameDef {
    const char* name;
    std::string title;
    float listTop = 120;  // canvas units from the card's top to the list area
    std::function<void()> onClose;
};

ScreenFrame BuildScreenFrame(engine::World& world, ScreenFrameDef def);
// Closes the screen as its button would.
void CloseScreen(engine::SceneObject& root);
// Runs `action` on every click of `button` while the screen lives.
void OnClick(engine::SceneObject& root, engine::Button& button, std::function<void()> action);

// Layout inside the card.
inline constexpr float kCardWidth = 688;  // canvas units: the portrait canvas less margins
inline constexpr float kCardPadding = 16;
inline constexpr float kListWidth = kCardWidth - 2 * kCardPadding;
inline constexpr float kRowFont = 26;  // canvas units

// A rectangle in a list's content: `x` from its left edge, `top` below its top edge.
engine::RectLayout ContentRect(float x, float top, float width, float height);

}  // namespace gameservices
