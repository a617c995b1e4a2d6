/*
 * Works out an element's selection state and tint afresh on each call, from its own flag, its
 * canvas groups and the world's event system. CurrentTint asks CurrentState, which settles
 * IsInteractable first, so no stored state has to be kept in step.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine {

bool Selectable::IsInteractable() const {
    return _interactable && IsActiveAndEnabled() && GroupState::Of(Owner()).interactable;
}

Graphic* Selectable::TargetGraphic() const {
    if (_targetSet) return _target.Get();
    return Owner().GetComponent<Graphic>();
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
    _target = graphic;
    // Makes a null choice last: TargetGraphic then returns null instead of falling back to the
    // graphic on this object.
    _targetSet = true;
    if (graphic) graphic->_tintSource = this;
}

// The tests run in order of priority: an element both pressed and hovered reports Pressed, and a
// disabled one never consults the event system.
SelectionState Selectable::CurrentState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    const EventSystem* events = GetWorld().GetSystem<EventSystem>();
    if (!events) return SelectionState::Normal;
    if (events->IsPressed(Owner())) return SelectionState::Pressed;
    if (events->IsHovered(Owner())) return SelectionState::Highlighted;
    if (events->CurrentSelected() == &Owner()) return SelectionState::Selected;
    return SelectionState::Normal;
}

Color Selectable::CurrentTint() const {
    if (!_tints.enabled) return Color{};
    switch (CurrentState()) {
        case SelectionState::Highlighted:
            return _tints.highlighted;
        case SelectionState::Pressed:
            return _tints.pressed;
        case SelectionState::Selected:
            return _tints.selected;
        case SelectionState::Disabled:
            return _tints.disabled;
        case SelectionState::Normal:
            break;
    }
    return _tints.normal;
}

}  // namespace engine
