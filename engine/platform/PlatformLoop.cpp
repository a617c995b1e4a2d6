#include <chrono>

#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"

namespace engine {

int RunWindowLoop(World& world, PlatformBackend& platform, const WindowLoopOptions& options) {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    bool wasPaused = false;
    for (long frame = 0;
         !world.QuitRequested() && (options.maxFrames < 0 || frame < options.maxFrames);) {
        Input::NewFrame();
        platform.PumpEvents(world);
        if (world.QuitRequested()) break;
        if (platform.IsPaused()) {
            // Like a phone in the background: no frames until it comes back.
            wasPaused = true;
            platform.WaitForEvents(100);
            continue;
        }
        const auto now = Clock::now();
        // The time spent in the background is not game time.
        const float dt = wasPaused ? 0.0f : std::chrono::duration<float>(now - last).count();
        last = now;
        wasPaused = false;
        if (options.beforeFrame) options.beforeFrame(world);
        world.Tick(dt);
        if (options.afterFrame) options.afterFrame(world);
        platform.Present();
        ++frame;
    }
    world.RunQuitSequence();
    platform.Uninstall();
    return 0;
}

}  // namespace engine
