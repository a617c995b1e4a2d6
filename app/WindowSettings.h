#pragma once
#include <string_view>

#include "engine/core/Event.h"
#include "engine/platform/Platform.h"

// The window the app opens, and the player's window choices kept in the key-value store.
namespace app {

// 1 fullscreen; anything else (or nothing stored) a window.
inline constexpr std::string_view kFullscreenKey = "Fullscreen";

// The app's window: no smaller than the layout rule allows, fullscreen as last chosen.
// Reads the key-value store, so open it first.
engine::WindowDef MakeWindowDef();

// Stores each change of `platform`'s fullscreen state while the subscription lives.
[[nodiscard]] engine::Subscription RememberFullscreen(engine::PlatformBackend& platform);

}  // namespace app
