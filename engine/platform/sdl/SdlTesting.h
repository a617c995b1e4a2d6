#pragma once
#include "engine/core/Input.h"
#include "engine/core/Math.h"

namespace engine {
class PlatformBackend;
}

// Events put into the SDL queue as if the window system had sent them; they go through
// the platform's real event path on the next PumpEvents. For tests and benchmarks.
namespace engine::sdl::testing {

// A left mouse button press or release at a drawable pixel (origin bottom-left).
// False when `platform` is not the SDL one.
bool PushMouseButton(PlatformBackend& platform, Vec2 pixel, bool down);
bool PushKey(Key key, bool down);
// A finger of a touch screen going down, moving or up at a drawable pixel.
enum class FingerPhase { Down, Move, Up };
bool PushFinger(PlatformBackend& platform, long long finger, Vec2 pixel, FingerPhase phase);
bool PushWindowClose(PlatformBackend& platform);
bool PushMinimised(PlatformBackend& platform, bool minimised);

}  // namespace engine::sdl::testing
