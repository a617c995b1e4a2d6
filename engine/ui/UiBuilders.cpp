/*
 * Assembles ready-made interface elements from plain definitions. Each element starts as a child
 * object that gets its RectTransform and layout first, then its graphic, then the component that
 * gives it behaviour; the builder returns the component a caller is most likely to adjust.
 * Composite elements build their inner parts with the same helpers and wire them up at the end.
 */
#include "engine/ui/UiBuilders.h"

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"

namespace engine::ui {
namespace {

SceneObject& CreateChild(Transform& parent, const std::string& name, const RectLayout& layout) {
    SceneObject& object = parent.Owner().GetWorld().CreateObject(name, &parent);
    object.AddComponent<RectTransform>()->SetLayout(layout);
    return object;
}

Image& AddImage(SceneObject& object, Color color, const std::string& sprite) {
    auto* image = object.AddComponent<Image>();
    image->SetColor(color);
    image->SetSprite(sprite);
    return *image;
}

}  // namespace

// With the anchors on the parent's corners, sizeDelta is what the insets take away, and the
// centred pivot shifts by half their difference. Insets of 10 on the left and 30 on the right in a
// parent 100 wide give a width of 100 - 40 = 60 and an offset of -10, so the element spans 10 to
// 70.
RectLayout Stretch(Vec2 insetMin, Vec2 insetMax) {
    return {.anchorMin = {0, 0},
            .anchorMax = {1, 1},
            .pivot = {0.5f, 0.5f},
            .anchoredPosition = (insetMin - insetMax) * 0.5f,
            .sizeDelta = -(insetMin + insetMax)};
}

RectLayout Centered(Vec2 size, Vec2 offset) {
    // Anchors and pivot keep RectLayout's defaults of 0.5, which is what centres it.
    return {.anchoredPosition = offset, .sizeDelta = size};
}

// Sharing one point for anchor and pivot keeps the element inside its parent's edge at offset 0.
// With anchor {1, 1}, an offset of {-10, -10} puts its top-right corner 10 units in from both
// edges.
RectLayout Pinned(Vec2 anchor, Vec2 size, Vec2 offset) {
    return {.anchorMin = anchor,
            .anchorMax = anchor,
            .pivot = anchor,
            .anchoredPosition = offset,
            .sizeDelta = size};
}

Canvas& CreateCanvas(World& world, const CanvasDef& def) {
    EventSystem::Install(world);
    SceneObject& object = world.CreateObject(def.name, def.parent);
    auto* canvas = object.AddComponent<Canvas>();
    canvas->SetSortOrder(def.sortOrder);
    canvas->SetScaling(def.scaling);
    return *canvas;
}

Image& CreateImage(Transform& parent, const ImageDef& def) {
    Image& image = AddImage(CreateChild(parent, def.name, def.layout), def.color, def.sprite);
    image.SetRaycastTarget(def.raycastTarget);
    return image;
}

Text& CreateText(Transform& parent, const TextDef& def) {
    auto* text = CreateChild(parent, def.name, def.layout).AddComponent<Text>();
    text->SetText(def.text);
    text->SetFontSize(def.fontSize);
    text->SetColor(def.color);
    text->SetAlignment(def.alignment);
    return *text;
}

CanvasGroup& CreatePanel(Transform& parent, const PanelDef& def) {
    SceneObject& object = CreateChild(parent, def.name, def.layout);
    AddImage(object, def.color, {});
    auto* group = object.AddComponent<CanvasGroup>();
    group->SetAlpha(def.alpha);
    return *group;
}

Button& CreateButton(Transform& parent, const ButtonDef& def) {
    SceneObject& object = CreateChild(parent, def.name, def.layout);
    AddImage(object, def.color, def.sprite);
    auto* button = object.AddComponent<Button>();
    // The label lets presses through, as Text does by default, so it does not cover the button's
    // own image.
    if (!def.label.empty())
        CreateText(object.GetTransform(), {.name = "Label",
                                           .layout = Stretch(),
                                           .text = def.label,
                                           .fontSize = def.fontSize,
                                           .color = def.labelColor});
    return *button;
}

Slider& CreateSlider(Transform& parent, const SliderDef& def) {
    SceneObject& object = CreateChild(parent, def.name, def.layout);
    AddImage(object, def.background, {});
    auto* slider = object.AddComponent<Slider>();

    const bool horizontal = def.direction == SliderDirection::LeftToRight ||
                            def.direction == SliderDirection::RightToLeft;
    // The fill gets an area of its own because the slider rewrites the fill's anchors, which are
    // fractions of its parent's rectangle.
    SceneObject& fillArea = CreateChild(object.GetTransform(), "Fill Area", Stretch());
    Image& fill = CreateImage(
        fillArea.GetTransform(),
        {.name = "Fill", .layout = Stretch(), .color = def.fill, .raycastTarget = false});
    // The handle's centre travels the full length, so its area is inset by half a handle.
    const Vec2 inset = horizontal ? Vec2(def.handleSize * 0.5f, 0) : Vec2(0, def.handleSize * 0.5f);
    // In a slider 320 long with a handle of 32, the area runs from 16 to 304, so the handle's
    // outer edges just reach 0 and 320.
    SceneObject& handleArea =
        CreateChild(object.GetTransform(), "Handle Area", Stretch(inset, inset));
    // Zero across the axis makes the handle as thick as its area once the slider has stretched its
    // anchors there.
    const Vec2 handleSize = horizontal ? Vec2(def.handleSize, 0) : Vec2(0, def.handleSize);
    Image& handle =
        CreateImage(handleArea.GetTransform(),
                    {.name = "Handle", .layout = {.sizeDelta = handleSize}, .color = def.handle});

    // Set explicitly, since the default would be the background image on the slider's own object.
    slider->SetTargetGraphic(&handle);
    slider->SetFillRect(&fill.Rect());
    slider->SetHandleRect(&handle.Rect());
    slider->SetDirection(def.direction);
    // The range comes before the value, which would otherwise be clamped to the initial 0..1: a
    // value of 5 meant for 0..10 would end up as 1. A minimum briefly above the maximum does no
    // harm, because Clamp sorts the bounds.
    slider->SetMinValue(def.minValue);
    slider->SetMaxValue(def.maxValue);
    slider->SetWholeNumbers(def.wholeNumbers);
    slider->SetValueWithoutNotify(def.value);
    return *slider;
}

Toggle& CreateToggle(Transform& parent, const ToggleDef& def) {
    SceneObject& object = CreateChild(parent, def.name, def.layout);
    AddImage(object, def.box, {});
    auto* toggle = object.AddComponent<Toggle>();
    Image& check = CreateImage(object.GetTransform(), {.name = "Checkmark",
                                                       .layout = Stretch({8, 8}, {8, 8}),
                                                       .color = def.check,
                                                       .raycastTarget = false});
    toggle->SetCheckGraphic(&check);
    // A toggle starts out on, so this call is what hides the check when the definition says off.
    toggle->SetIsOnWithoutNotify(def.isOn);
    return *toggle;
}

}  // namespace engine::ui
