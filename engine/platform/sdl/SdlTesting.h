#pragma once
#include <optional>

#include "engine/core/Input.h"
#include "engine/core/Math.h"
#include "engine/platform/Platform.h"

// Events put into the SDL queue as if the window system had sent them; they go through
// the platform's real event path on the next PumpEvents. For tests and benchmarks.
namespace engine::sdl::testing {

// A left mouse button press or release at a drawable pixel (origin bottom-left).
// False when `platform` is not the SDL one.
bool PushMouseButton(PlatformBackend& platform, Vec2 pixel, bool down);
// A keyboard key (letters, digits, F1-F12 and the named keys), with Alt held or not.
bool PushKey(Key key, bool down, bool alt = false);
// A game controller button (Key::PadSouth ... Key::PadDown).
bool PushPadButton(Key button, bool down);
// A finger of a touch screen going down, moving or up at a drawable pixel.
enum class FingerPhase { Down, Move, Up };
bool PushFinger(PlatformBackend& platform, long long finger, Vec2 pixel, FingerPhase phase);
bool PushWindowClose(PlatformBackend& platform);
bool PushMinimised(PlatformBackend& platform, bool minimised);
bool PushFocus(PlatformBackend& platform, bool focused);
// The window system reporting that the player resized the window to `width` x `height`.
bool PushResized(PlatformBackend& platform, int width, int height);
// The window's size as the window system has it (screen points).
std::optional<WindowSize> SizeOf(PlatformBackend& platform);

}  // namespace engine::sdl::testing
