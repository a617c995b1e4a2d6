/*
 * Sends left-button pointer clicks through Click, where the interactable check guards onClick.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::Click() {
    if (IsInteractable()) onClick.Raise();
}

void Button::OnPointerClick(const PointerEvent& e) {
    if (e.button == PointerButton::Left) Click();
}

}  // namespace engine
