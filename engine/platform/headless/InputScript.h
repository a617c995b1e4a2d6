#pragma once
#include <cstdint>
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

// What a recording says about the run it came from, so a replay starts the same way.
struct ScriptRun {
    std::optional<uint64_t> seed;
    std::string game;               // empty: the run stayed in the menu
    std::string scene;              // a tool scene instead of the menu
    std::optional<double> seconds;  // simulated time the run lasted
};

// A JSON list of timed events, e.g.
//   [{"t": 0.5, "type": "down", "x": 640, "y": 100},
//    {"t": 0.7, "type": "move", "x": 700, "y": 100},
//    {"t": 0.9, "type": "up", "x": 700, "y": 100},
//    {"t": 2.0, "type": "key", "key": "Escape"}]
// "key" presses and releases in one event; "keydown"/"keyup" give both halves. Pointer
// events may carry "id" (0 the mouse, 1.. fingers). A recording is an object
//   {"seed": 7, "game": "merge", "seconds": 60, "events": [...]}.
// Every field is checked for its type and range; anything else is refused.
class InputScript {
public:
    static constexpr double kMaxTime = 1e7;        // s, as the longest headless run
    static constexpr double kMaxCoordinate = 1e6;  // pixels
    static constexpr int kMaxPointer = 63;         // finger ids 1..63
    static constexpr size_t kMaxEvents = 1000000;  //
    static constexpr uintmax_t kMaxFileBytes = 64u << 20;

    // Null with `error` set when the text or file cannot be used.
    static std::optional<InputScript> Parse(std::string_view json, std::string& error);
    // Only a regular file of at most kMaxFileBytes is read (never a pipe or a device).
    static std::optional<InputScript> Load(const std::filesystem::path& file, std::string& error);

    // Feeds every event due by `now` into Input; call once per frame after Input::NewFrame().
    void Feed(double now);
    bool Finished() const { return _next >= _events.size(); }
    const std::vector<ScriptEvent>& Events() const { return _events; }
    const ScriptRun& Run() const { return _run; }

private:
    std::vector<ScriptEvent> _events;
    ScriptRun _run;
    size_t _next = 0;
};

// "Space", "Escape", "A", "Alpha1", "F5", "PadSouth"... ; Key::None when unknown.
Key KeyFromName(std::string_view name);
// The name KeyFromName reads back; empty for Key::None.
std::string KeyName(Key key);

}  // namespace engine
