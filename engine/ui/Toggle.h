#pragma once
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"

namespace engine {

// An on/off switch; a click or submit flips it. Its check graphic is enabled while on.
class Toggle : public Selectable {
public:
    Event<bool> onValueChanged;

    bool IsOn() const { return _isOn; }
    // Notifies only when the value changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    Graphic* CheckGraphic() const { return _check.Get(); }
    void SetCheckGraphic(Graphic* graphic);

    void OnPointerClick(const PointerEvent& e) override;
    void OnSubmit() override;

private:
    void Show() const;

    bool _isOn = true;
    Ref<Graphic> _check;
};

}  // namespace engine
