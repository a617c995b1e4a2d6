#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class Graphic;

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

// Tints multiplied into the target graphic's colour, by state.
struct ColorTints {
    bool enabled = true;
    Color normal{1, 1, 1, 1};
    Color highlighted{0.96f, 0.96f, 0.96f, 1};  // the mouse hovers it
    Color pressed{0.78f, 0.78f, 0.78f, 1};      // held down with the pointer over it
    Color selected{1, 1, 1, 1};                 // the event system's selected object
    Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

enum class Navigation {
    Automatic,  // arrow keys and the pad's directions may move the selection here
    None,       // never reached by navigation (pressing still selects it)
};

// An element the event system can select. Used alone it makes an element selectable on
// press (a full-screen touch panel); Button, Slider and Toggle build on it.
class Selectable : public Component, public PointerHandler {
public:
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool on) { _interactable = on; }
    // Interactable, active, and every canvas group above lets it interact.
    bool IsInteractable() const;

    // The graphic tinted by state; by default the Image (or other graphic) on this object.
    Graphic* TargetGraphic() const;
    void SetTargetGraphic(Graphic* graphic);
    const ColorTints& Tints() const { return _tints; }
    void SetTints(const ColorTints& tints) { _tints = tints; }
    Navigation GetNavigation() const { return _navigation; }
    void SetNavigation(Navigation navigation) { _navigation = navigation; }

    SelectionState CurrentState() const;
    Color CurrentTint() const;

    // Return or the pad's south button on the selected object.
    virtual void OnSubmit() {}
    // A direction key while selected; true when used here (a slider steps), false lets the
    // event system move the selection.
    virtual bool OnMove(MoveDirection) { return false; }

private:
    bool _interactable = true;
    ColorTints _tints;
    Navigation _navigation = Navigation::Automatic;
    Ref<Graphic> _target;
    bool _targetSet = false;
};

}  // namespace engine
