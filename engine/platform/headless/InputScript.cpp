/*
 * Reads an input script from JSON and plays it into Input frame by frame. Load() fetches the
 * file's text under a size limit and hands it to Parse(), which checks the optional run details,
 * turns each entry into one or two events and sorts them by time. Feed() then walks that sorted
 * list with the cursor _next, which moves only forward, so a script plays once. Reading is all or
 * nothing: the first bad field ends it with a message, and no partial script is returned.
 */
#include "engine/platform/headless/InputScript.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/core/NumberText.h"

namespace engine {
namespace {

// Searched in both directions, by KeyFromName() and KeyName(), so a name written by the recorder
// reads back as the same key.
constexpr std::array<std::pair<std::string_view, Key>, 20> kNamedKeys{{
    {"Space", Key::Space},         {"Escape", Key::Escape},     {"Return", Key::Return},
    {"Backspace", Key::Backspace}, {"Tab", Key::Tab},           {"BackQuote", Key::BackQuote},
    {"Left", Key::Left},           {"Right", Key::Right},       {"Up", Key::Up},
    {"Down", Key::Down},           {"PadSouth", Key::PadSouth}, {"PadEast", Key::PadEast},
    {"PadWest", Key::PadWest},     {"PadNorth", Key::PadNorth}, {"PadStart", Key::PadStart},
    {"PadBack", Key::PadBack},     {"PadLeft", Key::PadLeft},   {"PadRight", Key::PadRight},
    {"PadUp", Key::PadUp},         {"PadDown", Key::PadDown},
}};

}  // namespace

// Tries the table, then the three patterns, matching case exactly. The patterns add an offset to
// the first key of a run ("C" is Key::A + 2), so letters, digits and function keys must each stay
// contiguous and in order in Key. Key::None means the name is unknown.
Key KeyFromName(std::string_view name) {
    for (const auto& [n, k] : kNamedKeys)
        if (n == name) return k;
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z')
        return static_cast<Key>(static_cast<int>(Key::A) + (name[0] - 'A'));
    if (name.size() == 6 && name.starts_with("Alpha") && name[5] >= '0' && name[5] <= '9')
        return static_cast<Key>(static_cast<int>(Key::Alpha0) + (name[5] - '0'));
    // The letter F itself was answered above, so at least one character follows here. "F5" gives
    // Key::F1 + 4; "F0" and "F13" fall through to Key::None.
    if (name.size() >= 2 && name[0] == 'F')
        if (auto n = ParseInt(name.substr(1)); n && *n >= 1 && *n <= 12)
            return static_cast<Key>(static_cast<int>(Key::F1) + (*n - 1));
    return Key::None;
}

// The inverse of KeyFromName(), relying on the same contiguous runs: Key::F1 + 4 gives "F5". A key
// outside the table and the runs gives an empty text.
std::string KeyName(Key key) {
    for (const auto& [n, k] : kNamedKeys)
        if (k == key) return std::string(n);
    const int v = static_cast<int>(key);
    if (v >= static_cast<int>(Key::A) && v <= static_cast<int>(Key::Z))
        return std::string(1, static_cast<char>('A' + (v - static_cast<int>(Key::A))));
    if (v >= static_cast<int>(Key::Alpha0) && v <= static_cast<int>(Key::Alpha9))
        return "Alpha" +
               std::string(1, static_cast<char>('0' + (v - static_cast<int>(Key::Alpha0))));
    if (v >= static_cast<int>(Key::F1) && v <= static_cast<int>(Key::F12))
        return "F" + FormatInt(static_cast<int64_t>(v - static_cast<int>(Key::F1) + 1));
    return {};
}

namespace {

using Json = nlohmann::json;

// A JSON number (integer or not) that is finite and in [lo, hi].
bool NumberIn(const Json& value, double lo, double hi, double& out) {
    if (!value.is_number()) return false;
    const double v = value.get<double>();
    // NaN would slip through both range tests, since comparisons with it are false, hence the
    // separate finite test. `out` keeps its old value on failure.
    if (!std::isfinite(v) || v < lo || v > hi) return false;
    out = v;
    return true;
}

// A whole number in [lo, hi]; 2.0 counts, 2.5 and 1e30 do not.
bool WholeIn(const Json& value, double lo, double hi, int64_t& out) {
    double v = 0;
    // The range test comes before the cast below, because converting a double too large for
    // int64_t is undefined.
    if (!NumberIn(value, lo, hi, v) || std::floor(v) != v) return false;
    out = static_cast<int64_t>(v);
    return true;
}

std::string Quoted(std::string_view text) {
    // A field name or value from the file, cut short so a message stays one line.
    std::string shown(text.substr(0, 40));
    // Without the cast, bytes of UTF-8 letters would be negative where char is signed and would be
    // replaced as if they were control characters.
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20) c = '?';
    return "\"" + shown + (text.size() > 40 ? "...\"" : "\"");
}

// Refuses a misspelt field by name instead of ignoring it. Callers make sure first that the value
// is an object.
bool OnlyFields(const Json& object, std::initializer_list<std::string_view> allowed,
                std::string& error) {
    for (const auto& [name, value] : object.items()) {
        if (std::find(allowed.begin(), allowed.end(), name) == allowed.end()) {
            error = "unknown field " + Quoted(name);
            return false;
        }
    }
    return true;
}

// Appends one event, or two for "key", and only once the whole entry has passed its checks. The
// message leaves out which entry failed; Parse() puts the index in front.
bool ParseEvent(const Json& e, std::vector<ScriptEvent>& out, std::string& error) {
    if (!e.is_object()) {
        error = "each event must be an object with \"t\" and \"type\"";
        return false;
    }
    // contains() has to come first here and below: operator[] on a const JSON object requires the
    // key to exist.
    if (!e.contains("type") || !e["type"].is_string()) {
        error = "\"type\" must be a text (down, move, up, key, keydown, keyup)";
        return false;
    }
    ScriptEvent ev;
    if (!e.contains("t") || !NumberIn(e["t"], 0, InputScript::kMaxTime, ev.time)) {
        error = "\"t\" must be a time in seconds from 0 to 10000000";
        return false;
    }
    const auto& type = e["type"].get_ref<const std::string&>();
    if (type == "down" || type == "move" || type == "up") {
        if (!OnlyFields(e, {"t", "type", "x", "y", "id"}, error)) return false;
        const double m = InputScript::kMaxCoordinate;
        double x = 0, y = 0;
        if (!e.contains("x") || !NumberIn(e["x"], -m, m, x) || !e.contains("y") ||
            !NumberIn(e["y"], -m, m, y)) {
            error = "a pointer event needs numbers \"x\" and \"y\" from -1000000 to 1000000";
            return false;
        }
        int64_t id = 0;
        // A missing id leaves 0, the mouse.
        if (e.contains("id") && !WholeIn(e["id"], 0, InputScript::kMaxPointer, id)) {
            error = "\"id\" must be a whole number from 0 (the mouse) to " +
                    FormatInt(static_cast<int64_t>(InputScript::kMaxPointer));
            return false;
        }
        ev.kind = type == "down"   ? ScriptEvent::Kind::PointerDown
                  : type == "move" ? ScriptEvent::Kind::PointerMove
                                   : ScriptEvent::Kind::PointerUp;
        ev.position = {static_cast<float>(x), static_cast<float>(y)};
        ev.pointer = static_cast<int>(id);
        out.push_back(ev);
        return true;
    }
    if (type == "key" || type == "keydown" || type == "keyup") {
        if (!OnlyFields(e, {"t", "type", "key"}, error)) return false;
        if (!e.contains("key") || !e["key"].is_string()) {
            error = "a key event needs a text \"key\" (Space, Escape, A, Alpha1, F5, PadSouth...)";
            return false;
        }
        const auto& name = e["key"].get_ref<const std::string&>();
        ev.key = KeyFromName(name);
        if (ev.key == Key::None) {
            error = "unknown key " + Quoted(name);
            return false;
        }
        ev.kind = type == "keyup" ? ScriptEvent::Kind::KeyUp : ScriptEvent::Kind::KeyDown;
        out.push_back(ev);
        // A tap at t = 2 becomes a press at 2 and a release at 2.0001. The gap is far shorter than
        // a usual frame, so both often come due together, and Feed() then holds the release back.
        if (type == "key") {
            ev.kind = ScriptEvent::Kind::KeyUp;
            ev.time += 1e-4;  // released on the next frame
            out.push_back(ev);
        }
        return true;
    }
    error = "unknown type " + Quoted(type) + " (down, move, up, key, keydown, keyup)";
    return false;
}

// Fills in the run details, all optional, and checks that "events" is a list without looking into
// it. `run` may be half filled on failure, which does not matter as Parse() then drops the script.
bool ParseRun(const Json& root, ScriptRun& run, std::string& error) {
    if (!OnlyFields(root, {"seed", "game", "scene", "seconds", "events"}, error)) return false;
    if (root.contains("seed")) {
        const Json& s = root["seed"];
        // The largest seed is INT64_MAX. One more fails here, turns negative as int64_t in the
        // next test and so is refused as well. Unlike in WholeIn(), 2.0 does not count as whole.
        if (s.is_number_unsigned() && s.get<uint64_t>() <= uint64_t(INT64_MAX)) {
            run.seed = s.get<uint64_t>();
        } else if (s.is_number_integer() && s.get<int64_t>() >= 0) {
            run.seed = static_cast<uint64_t>(s.get<int64_t>());
        } else {
            error = "\"seed\" must be a whole number >= 0";
            return false;
        }
    }
    if (root.contains("game")) {
        const Json& g = root["game"];
        if (!g.is_string() || (g != "merge" && g != "bricks" && g != "")) {
            error = "\"game\" must be \"merge\", \"bricks\" or empty";
            return false;
        }
        run.game = g.get<std::string>();
    }
    if (root.contains("scene")) {
        const Json& s = root["scene"];
        if (!s.is_string() || s.get_ref<const std::string&>().size() > 64) {
            error = "\"scene\" must be a scene name";
            return false;
        }
        run.scene = s.get<std::string>();
    }
    if (root.contains("seconds")) {
        double seconds = 0;
        if (!NumberIn(root["seconds"], 0, InputScript::kMaxTime, seconds)) {
            error = "\"seconds\" must be a number from 0 to 10000000";
            return false;
        }
        run.seconds = seconds;
    }
    if (!root.contains("events") || !root["events"].is_array()) {
        error = "a recording needs a list \"events\"";
        return false;
    }
    return true;
}

}  // namespace

std::optional<InputScript> InputScript::Parse(std::string_view text, std::string& error) {
    // No callback and no exceptions: malformed text comes back as a discarded value.
    const auto json = Json::parse(text, nullptr, false);
    if (json.is_discarded()) {
        error = "the script is not valid JSON";
        return std::nullopt;
    }
    InputScript script;
    if (json.is_object() && !ParseRun(json, script._run, error)) return std::nullopt;
    if (!json.is_array() && !json.is_object()) {
        error = "the script must be a JSON list of events (or a recording object)";
        return std::nullopt;
    }
    // An object has its "events" list by now, as ParseRun() refuses one without it.
    const Json& events = json.is_array() ? json : json["events"];
    // Counts entries, not events: each "key" entry adds two, so the list may outgrow the reserve
    // below.
    if (events.size() > kMaxEvents) {
        error =
            "the script holds more than " + FormatInt(static_cast<int64_t>(kMaxEvents)) + " events";
        return std::nullopt;
    }
    script._events.reserve(events.size());
    for (size_t i = 0; i < events.size(); ++i) {
        std::string why;
        if (!ParseEvent(events[i], script._events, why)) {
            error = "event " + FormatInt(static_cast<int64_t>(i)) + ": " + why;
            return std::nullopt;
        }
    }
    // Feed() stops at the first event not yet due, so the list must be in time order. The sort is
    // stable because equal times are common (a recorded frame shares one), and swapping a press
    // with its release would change the input.
    std::stable_sort(script._events.begin(), script._events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.time < b.time; });
    return script;
}

// Opens first and then inspects the descriptor, so the type and size checks apply to the very file
// that is read, even if the path is replaced meanwhile.
std::optional<InputScript> InputScript::Load(const std::filesystem::path& file,
                                             std::string& error) {
    const std::string name = file.string();
    // Non-blocking, so opening a pipe with no writer returns at once; it is refused below.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot read the script " + name + ": " + std::strerror(errno);
        return std::nullopt;
    }
    // Closes the descriptor on each return below, the error ones included.
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "the script " + name + " is not a regular file";
        return std::nullopt;
    }
    if (static_cast<uintmax_t>(info.st_size) > kMaxFileBytes) {
        error = "the script " + name + " is larger than " +
                FormatInt(static_cast<int64_t>(kMaxFileBytes >> 20)) + " MiB";
        return std::nullopt;
    }
    std::string text;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal can interrupt a read before it delivers anything; that is no failure, so the
        // read is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = "cannot read the script " + name + ": " + std::strerror(errno);
            return std::nullopt;
        }
        if (n == 0) break;
        text.append(buffer, static_cast<size_t>(n));
        // It may have grown since the size was checked.
        if (text.size() > kMaxFileBytes) {
            error = "the script " + name + " is larger than " +
                    FormatInt(static_cast<int64_t>(kMaxFileBytes >> 20)) + " MiB";
            return std::nullopt;
        }
    }
    auto script = Parse(text, error);
    if (!script) error = name + ": " + error;
    return script;
}

// Plays the events due by `now`, the end time of the coming frame, and leaves _next at the first
// one still to come.
void InputScript::Feed(double now) {
    // Key releases wait one frame after their press so GetKeyDown is seen.
    bool pressedThisFrame[static_cast<size_t>(Key::Count)] = {};
    // The small tolerance absorbs rounding in summed frame times: an event at 0.05 still plays
    // when `now` comes out as 0.0499999999999, not a frame late.
    while (_next < _events.size() && _events[_next].time <= now + 1e-9) {
        const ScriptEvent& e = _events[_next];
        switch (e.kind) {
            // Pointer 0 is the mouse, as on the desktop; others are extra fingers.
            case ScriptEvent::Kind::PointerDown:
                if (e.pointer == 0)
                    Input::MouseButton(0, true, e.position);
                else
                    Input::PointerDown(e.pointer, e.position);
                break;
            case ScriptEvent::Kind::PointerMove:
                if (e.pointer == 0)
                    Input::MouseMove(e.position);
                else
                    Input::PointerMove(e.pointer, e.position);
                break;
            case ScriptEvent::Kind::PointerUp:
                if (e.pointer == 0)
                    Input::MouseButton(0, false, e.position);
                else
                    Input::PointerUp(e.pointer, e.position);
                break;
            case ScriptEvent::Kind::KeyDown:
                Input::KeyEvent(e.key, true);
                pressedThisFrame[static_cast<size_t>(e.key)] = true;
                break;
            case ScriptEvent::Kind::KeyUp:
                // Returns without moving _next, so the next call starts with this release and an
                // empty pressed list. Later events wait with it, which keeps their order. With a
                // press at 2 and a release at 2.0001, a call for 2.01 plays the press and the
                // following call the release. Pointer releases are not held back.
                if (pressedThisFrame[static_cast<size_t>(e.key)]) return;
                Input::KeyEvent(e.key, false);
                break;
        }
        ++_next;
    }
}

}  // namespace engine
