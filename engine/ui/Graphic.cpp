/*
 * Gives a drawn element its rectangle and multiplies its own colour by the tint of the selectable
 * driving it.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

void Graphic::OnCreated() {
    if (!Owner().GetComponent<RectTransform>()) Owner().AddComponent<RectTransform>();
}

RectTransform& Graphic::Rect() const {
    // Added in OnCreated; a second one is added back if someone destroyed it.
    if (auto* rect = Owner().GetComponent<RectTransform>()) return *rect;
    return *Owner().AddComponent<RectTransform>();
}

Color Graphic::Tint() const {
    const Selectable* source = _tintSource.Get();
    // The stored source may have moved on to another target graphic, so it counts only while it
    // still names this one; a selectable on the same object is the fallback under the same
    // condition.
    if (!source || source->TargetGraphic() != this) {
        source = Owner().GetComponent<Selectable>();
        if (source && source->TargetGraphic() != this) source = nullptr;
    }
    if (!source || !source->IsActiveAndEnabled()) return Color{};
    return source->CurrentTint();
}

Color Graphic::DrawColor() const {
    const Color t = Tint();
    return {_color.r * t.r, _color.g * t.g, _color.b * t.b, _color.a * t.a};
}

}  // namespace engine
