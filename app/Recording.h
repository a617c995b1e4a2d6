#pragma once
#include <functional>
#include <memory>

#include "app/CommandLine.h"
#include "engine/platform/headless/InputRecorder.h"

namespace engine {
class World;
}

namespace app {

// --record: writes what Input saw in this run, with the seed and the game, as a script that
// --replay plays headless. Window and headless runs record through the same hooks.
class SessionRecording {
public:
    explicit SessionRecording(const CommandLine& cmd);
    bool Active() const { return _recorder != nullptr; }
    // Observes after `before` (backend input, script and bot are in), stamps after the frame.
    void Attach(std::function<void(engine::World&)>& before,
                std::function<void(engine::World&)>& after);
    // Writes the file; a failed write turns a good `status` into 1.
    int Finish(const engine::World& world, int status) const;

private:
    std::shared_ptr<engine::InputRecorder> _recorder;
    std::string _file;
    engine::ScriptRun _run;
};

}  // namespace app
