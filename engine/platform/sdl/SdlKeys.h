#pragma once
#include "engine/core/Input.h"

namespace engine::sdl {

// SDL key codes and controller buttons as engine keys; Key::None when not mapped.
Key KeyFromSdl(int keycode);
Key KeyFromPadButton(int button);

// The window's own keys, which the game never sees: F11, or Alt with Return (or the keypad's
// Enter), switch fullscreen. `modifiers` are SDL's key modifier bits.
bool IsFullscreenToggle(int keycode, int modifiers);

}  // namespace engine::sdl
