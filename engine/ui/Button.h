#pragma once
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

// Raises onClick when pressed and released on it with the primary pointer, or submitted
// while selected; never while not interactable.
class Button : public Selectable {
public:
    Event<> onClick;

    // Clicks from code, under the same rule.
    void Click();

    void OnPointerClick(const PointerEvent& e) override;
    void OnSubmit() override { Click(); }
};

}  // namespace engine
