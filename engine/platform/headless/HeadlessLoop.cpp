#include "engine/platform/headless/HeadlessLoop.h"

#include <cmath>
#include <fstream>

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
        frames = std::lround(seconds / dt);
    }
    for (long i = 0; i < frames && !world.QuitRequested(); ++i) {
        Input::NewFrame();
        if (options.script) options.script->Feed(world.GetTime().unscaledTime + dt);
        if (options.beforeFrame) options.beforeFrame(world);
        world.Tick(dt);
    }
    int status = 0;
    if (!options.dumpPath.empty()) {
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
