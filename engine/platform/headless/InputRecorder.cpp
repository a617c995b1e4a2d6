/*
 * Turns Input's per-frame state into a replayable event list in two steps. Observe() appends what
 * changed, with no time yet, because the frame's end time is known only after it has run; Stamp()
 * then dates those entries. _unstamped marks the border between dated and undated events, and
 * ToJson() writes only the dated part, so a frame observed but not stamped stays out of the
 * recording.
 */
#include "engine/platform/headless/InputRecorder.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace engine {

void InputRecorder::Add(ScriptEvent::Kind kind, int pointer, Vec2 position, Key key) {
    ScriptEvent e;
    e.kind = kind;
    e.pointer = pointer;
    e.position = position;
    e.key = key;
    _events.push_back(e);
}

void InputRecorder::Observe() {
    using Kind = ScriptEvent::Kind;
    // The mouse is pointer 0; a press also moves it, so a press or release carries the
    // position and needs no move of its own.
    const Vec2 mouse = Input::MousePosition();
    const bool pressed = Input::GetMouseButtonDown(0);
    const bool released = Input::GetMouseButtonUp(0);
    // Both edges fell in one frame, so the state at its end gives their order: still held means
    // let go and pressed again (up, down), not held means a click (down, up).
    if (pressed && released) {
        const bool held = Input::GetMouseButton(0);
        Add(held ? Kind::PointerUp : Kind::PointerDown, 0, mouse);
        Add(held ? Kind::PointerDown : Kind::PointerUp, 0, mouse);
    } else if (pressed || released) {
        Add(pressed ? Kind::PointerDown : Kind::PointerUp, 0, mouse);
    } else if (mouse.x != _mouse.x || mouse.y != _mouse.y) {
        Add(Kind::PointerMove, 0, mouse);
    }
    // Updated after presses and releases too, so a position they already carried is not written
    // again as a move next frame.
    _mouse = mouse;

    // Fingers; touch 0 is the mouse's own copy.
    for (const Touch& t : Input::Touches()) {
        // InputScript::Parse refuses an id above kMaxPointer, and one refused event would make the
        // whole recording unreadable.
        if (t.fingerId <= 0 || t.fingerId > InputScript::kMaxPointer) continue;
        switch (t.phase) {
            case TouchPhase::Began:
                Add(Kind::PointerDown, t.fingerId, t.position);
                break;
            case TouchPhase::Moved:
                Add(Kind::PointerMove, t.fingerId, t.position);
                break;
            case TouchPhase::Ended:
            // Scripts have no cancel, so a cancelled touch replays as a plain release.
            case TouchPhase::Canceled:
                Add(Kind::PointerUp, t.fingerId, t.position);
                break;
            case TouchPhase::Stationary:
                break;
        }
    }

    // A key pressed and released within one frame is replayed over two (the runner holds
    // a release back a frame so the press is seen); those releases go last, so they hold
    // back nothing else.
    std::vector<Key> lateReleases;
    for (int k = static_cast<int>(Key::None) + 1; k < static_cast<int>(Key::Count); ++k) {
        const Key key = static_cast<Key>(k);
        const bool down = Input::GetKeyDown(key);
        const bool up = Input::GetKeyUp(key);
        if (down && up && !Input::GetKey(key)) {
            Add(Kind::KeyDown, 0, {0, 0}, key);
            lateReleases.push_back(key);
        } else if (down && up) {
            // Still held after both edges, so the release came first. Feed() holds back only a
            // release that follows its press in the same frame, so this pair replays within one
            // frame.
            Add(Kind::KeyUp, 0, {0, 0}, key);
            Add(Kind::KeyDown, 0, {0, 0}, key);
        } else if (down || up) {
            Add(down ? Kind::KeyDown : Kind::KeyUp, 0, {0, 0}, key);
        }
    }
    for (Key key : lateReleases) Add(Kind::KeyUp, 0, {0, 0}, key);
}

// Events of one frame share one time and keep their order because Parse() sorts stably. Frame end
// times must not go backwards, or that sort would mix the frames.
void InputRecorder::Stamp(double frameEndTime) {
    for (; _unstamped < _events.size(); ++_unstamped) _events[_unstamped].time = frameEndTime;
}

std::string InputRecorder::ToJson(const ScriptRun& run) const {
    nlohmann::json root = nlohmann::json::object();
    if (run.seed) root["seed"] = *run.seed;
    if (!run.game.empty()) root["game"] = run.game;
    if (!run.scene.empty()) root["scene"] = run.scene;
    if (run.seconds) root["seconds"] = *run.seconds;
    nlohmann::json events = nlohmann::json::array();
    for (size_t i = 0; i < _unstamped; ++i) {
        const ScriptEvent& e = _events[i];
        nlohmann::json j;
        j["t"] = e.time;
        switch (e.kind) {
            case ScriptEvent::Kind::PointerDown:
            case ScriptEvent::Kind::PointerMove:
            case ScriptEvent::Kind::PointerUp:
                j["type"] = e.kind == ScriptEvent::Kind::PointerDown   ? "down"
                            : e.kind == ScriptEvent::Kind::PointerMove ? "move"
                                                                       : "up";
                // Floats widen to doubles exactly, so the text reads back to the same float.
                j["x"] = static_cast<double>(e.position.x);
                j["y"] = static_cast<double>(e.position.y);
                // Left out for the mouse, as Parse() takes a missing id as 0.
                if (e.pointer != 0) j["id"] = e.pointer;
                break;
            case ScriptEvent::Kind::KeyDown:
            case ScriptEvent::Kind::KeyUp:
                j["type"] = e.kind == ScriptEvent::Kind::KeyDown ? "keydown" : "keyup";
                j["key"] = KeyName(e.key);
                break;
        }
        events.push_back(std::move(j));
    }
    root["events"] = std::move(events);
    return root.dump(1) + "\n";
}

bool InputRecorder::Save(const std::filesystem::path& file, const ScriptRun& run,
                         std::string& error) const {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << ToJson(run);
    // Pushes the buffered bytes out now, so a failed open, a failed write or a full disk all show
    // in the one test below.
    out.flush();
    if (!out) {
        error = "cannot write the recording to " + file.string();
        return false;
    }
    return true;
}

}  // namespace engine
