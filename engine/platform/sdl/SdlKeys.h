#pragma once
#include "engine/core/Input.h"

namespace engine::sdl {

// SDL key codes and controller buttons as engine keys; Key::None when not mapped.
Key KeyFromSdl(int keycode);
Key KeyFromPadButton(int button);

}  // namespace engine::sdl
