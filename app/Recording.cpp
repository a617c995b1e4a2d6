/*
 * Wraps a run's two frame hooks so that an input recorder observes before each frame and is
 * stamped with the time after it, then saves the result as a script. With an empty record path no
 * recorder is made, and the hooks and the exit status stay as they were.
 */
#include "app/Recording.h"

#include <iostream>

#include "engine/core/World.h"

namespace app {

SessionRecording::SessionRecording(const CommandLine& cmd) : _file(cmd.record) {
    if (cmd.record.empty()) return;
    _recorder = std::make_shared<engine::InputRecorder>();
    _run.seed = cmd.seed;
    _run.game = cmd.game;
    _run.scene = cmd.scene;
}

void SessionRecording::Attach(std::function<void(engine::World&)>& before,
                              std::function<void(engine::World&)>& after) {
    if (!_recorder) return;
    // The hooks share ownership of the recorder, so they stay valid after this object is gone.
    before = [inner = std::move(before), recorder = _recorder](engine::World& world) {
        if (inner) inner(world);
        recorder->Observe();
    };
    after = [inner = std::move(after), recorder = _recorder](engine::World& world) {
        recorder->Stamp(world.GetTime().unscaledTime);
        if (inner) inner(world);
    };
}

int SessionRecording::Finish(const engine::World& world, int status) const {
    if (!_recorder) return status;
    engine::ScriptRun run = _run;
    run.seconds = world.GetTime().unscaledTime;
    std::string error;
    if (!_recorder->Save(_file, run, error)) {
        std::cerr << "zentak: " << error << "\n";
        // An earlier failure keeps its own code: 0 becomes 1, but 2 stays 2.
        return status == 0 ? 1 : status;
    }
    return status;
}

}  // namespace app
