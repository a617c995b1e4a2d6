/*
 * Runs a world for a frame count settled up front, each frame worth the same simulated step
 * however long it really takes. Scripted input goes in after Input::NewFrame() and ahead of the
 * beforeFrame hook, so that hook can see it. A quit request ends the run early, but the optional
 * dump and the quit sequence still follow.
 */
#include "engine/platform/headless/HeadlessLoop.h"

#include <chrono>
#include <cmath>
#include <fstream>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/StateDump.h"
#include "engine/core/World.h"

namespace engine {

int RunHeadless(World& world, HeadlessOptions& options) {
    Application::SetHeadless(true);
    const float dt = options.frameSeconds > 0 ? options.frameSeconds : 1.0f / 60.0f;
    long frames = options.frames;
    if (frames < 0) {
        const double seconds = options.seconds >= 0 ? options.seconds : 10.0;
        // Rounded because the float step is slightly off: 2 s at 1/60 comes to about 119.99999
        // frames, which truncation would cut to 119.
        frames = std::lround(seconds / dt);
    }
    for (long i = 0; i < frames && !world.QuitRequested(); ++i) {
        if (options.backgrounded && options.backgrounded()) {
            // As on a phone: no frames in the background, and no simulated time passes.
            world.SendAppPause(true);
            while (options.backgrounded() && !world.QuitRequested())
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            world.SendAppPause(false);
        }
        Input::NewFrame();
        if (options.script) options.script->Feed(world.GetTime().unscaledTime + dt);
        if (options.beforeFrame) options.beforeFrame(world);
        world.Tick(dt);
        if (options.afterFrame) options.afterFrame(world);
    }
    int status = 0;
    if (!options.dumpPath.empty()) {
        // Written ahead of the quit sequence, so it shows the world before teardown; a failed
        // write only changes the exit status.
        std::ofstream out(options.dumpPath, std::ios::binary | std::ios::trunc);
        out << StateDump::Collect(world) << '\n';
        if (!out) {
            Log::Error("cannot write the state dump to " + options.dumpPath.string());
            status = 1;
        }
    }
    world.RunQuitSequence();
    return status;
}

}  // namespace engine
