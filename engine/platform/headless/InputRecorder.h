#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/headless/InputScript.h"

namespace engine {

// Writes down what Input saw, frame by frame, as a script the headless runner replays.
// It reads Input's state rather than the backend's events, so a window session, a script
// and a bot are recorded the same way. Call Observe() once the frame's input is in (after
// the backend, the script and any bot) and Stamp() after the frame ran, with the frame's
// end time: the runner feeds an event in the first frame ending at or after its time.
class InputRecorder {
public:
    void Observe();
    void Stamp(double frameEndTime);
    const std::vector<ScriptEvent>& Events() const { return _events; }

    // The recording as JSON text that InputScript::Parse reads back.
    std::string ToJson(const ScriptRun& run) const;
    bool Save(const std::filesystem::path& file, const ScriptRun& run, std::string& error) const;

private:
    void Add(ScriptEvent::Kind kind, int pointer, Vec2 position, Key key = Key::None);

    std::vector<ScriptEvent> _events;
    size_t _unstamped = 0;
    Vec2 _mouse{0, 0};
};

}  // namespace engine
