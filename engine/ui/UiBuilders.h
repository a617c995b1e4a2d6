#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine {

class Button;
class CanvasGroup;
class Image;
class Toggle;
class Transform;
class World;

namespace ui {

// Common layouts.
RectLayout Stretch(Vec2 insetMin = {0, 0}, Vec2 insetMax = {0, 0});  // insets in canvas units
RectLayout Centered(Vec2 size, Vec2 offset = {0, 0});
// Anchored to a corner or edge (anchor and pivot both at `anchor`).
RectLayout Pinned(Vec2 anchor, Vec2 size, Vec2 offset = {0, 0});

struct CanvasDef {
    std::string name = "Canvas";
    int sortOrder = 0;
    CanvasScaling scaling;
    Transform* parent = nullptr;
};
// Also installs the world's event system.
Canvas& CreateCanvas(World& world, const CanvasDef& def);

struct ImageDef {
    std::string name = "Image";
    RectLayout layout;
    Color color{1, 1, 1, 1};
    std::string sprite;
    bool raycastTarget = true;
};
Image& CreateImage(Transform& parent, const ImageDef& def);

struct TextDef {
    std::string name = "Text";
    RectLayout layout;
    std::string text;
    float fontSize = 32;  // canvas units
    Color color{0.2f, 0.2f, 0.2f, 1};
    TextAlignment alignment = TextAlignment::MiddleCenter;
};
Text& CreateText(Transform& parent, const TextDef& def);

// An image that fills its parent with a canvas group on it, for fading and gating.
struct PanelDef {
    std::string name = "Panel";
    RectLayout layout = Stretch();
    Color color{0, 0, 0, 0.6f};
    float alpha = 1;
};
CanvasGroup& CreatePanel(Transform& parent, const PanelDef& def);

// An image with a button, and a stretched label child when `label` is not empty.
struct ButtonDef {
    std::string name = "Button";
    RectLayout layout{.sizeDelta = {240, 80}};
    Color color{1, 1, 1, 1};
    std::string sprite;
    std::string label;
    float fontSize = 32;  // canvas units
    Color labelColor{0.2f, 0.2f, 0.2f, 1};
};
Button& CreateButton(Transform& parent, const ButtonDef& def);

// A background image with a "Fill Area"/"Fill" and a "Handle Area"/"Handle" inside.
struct SliderDef {
    std::string name = "Slider";
    RectLayout layout{.sizeDelta = {320, 32}};
    float minValue = 0, maxValue = 1, value = 0;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    Color background{0.3f, 0.3f, 0.3f, 1}, fill{0.3f, 0.7f, 1, 1}, handle{1, 1, 1, 1};
    float handleSize = 32;  // canvas units
};
Slider& CreateSlider(Transform& parent, const SliderDef& def);

// A box image with a "Checkmark" image inside, shown while on.
struct ToggleDef {
    std::string name = "Toggle";
    RectLayout layout{.sizeDelta = {48, 48}};
    bool isOn = true;
    Color box{1, 1, 1, 1}, check{0.2f, 0.6f, 0.2f, 1};
};
Toggle& CreateToggle(Transform& parent, const ToggleDef& def);

}  // namespace ui
}  // namespace engine
