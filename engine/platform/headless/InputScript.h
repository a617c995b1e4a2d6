#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Input.h"

namespace engine {

// One timed input event of a replay script.
struct ScriptEvent {
    enum class Kind { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp };
    double time = 0;  // s of simulated time since start
    Kind kind = Kind::PointerDown;
    int pointer = 0;
    Vec2 position{0, 0};  // pixels, origin bottom-left
    Key key = Key::None;
};

// A JSON list of timed events, e.g.
//   [{"t": 0.5, "type": "down", "x": 640, "y": 100},
//    {"t": 0.7, "type": "move", "x": 700, "y": 100},
//    {"t": 0.9, "type": "up", "x": 700, "y": 100},
//    {"t": 2.0, "type": "key", "key": "Escape"}]
// "key" presses and releases in one event; "keydown"/"keyup" give both halves.
class InputScript {
public:
    // Null with `error` set when the text or file cannot be used.
    static std::optional<InputScript> Parse(std::string_view json, std::string& error);
    static std::optional<InputScript> Load(const std::filesystem::path& file, std::string& error);

    // Feeds every event due by `now` into Input; call once per frame after Input::NewFrame().
    void Feed(double now);
    bool Finished() const { return _next >= _events.size(); }
    const std::vector<ScriptEvent>& Events() const { return _events; }

private:
    std::vector<ScriptEvent> _events;
    size_t _next = 0;
};

// "Space", "Escape", "A", "Alpha1", "F5", "PadSouth"... ; Key::None when unknown.
Key KeyFromName(std::string_view name);

}  // namespace engine
