/*
 * Keeps each click subscription in a member, so the bindings last as long as the component.
 */
#include "game/merge_ui/hud/HudControls.h"

#include "engine/ui/Button.h"

namespace scenes {

void HudControls::Bind(engine::Button& button, std::function<void()> action) {
    _bindings.push_back(button.onClick.Subscribe(std::move(action)));
}

}  // namespace scenes
