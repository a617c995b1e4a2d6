#include "engine/platform/headless/InputScript.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/NumberText.h"

namespace engine {
namespace {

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

Key KeyFromName(std::string_view name) {
    for (const auto& [n, k] : kNamedKeys)
        if (n == name) return k;
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z')
        return static_cast<Key>(static_cast<int>(Key::A) + (name[0] - 'A'));
    if (name.size() == 6 && name.starts_with("Alpha") && name[5] >= '0' && name[5] <= '9')
        return static_cast<Key>(static_cast<int>(Key::Alpha0) + (name[5] - '0'));
    if (name.size() >= 2 && name[0] == 'F')
        if (auto n = ParseInt(name.substr(1)); n && *n >= 1 && *n <= 12)
            return static_cast<Key>(static_cast<int>(Key::F1) + (*n - 1));
    return Key::None;
}

std::optional<InputScript> InputScript::Parse(std::string_view text, std::string& error) {
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded()) {
        error = "the script is not valid JSON";
        return std::nullopt;
    }
    if (!json.is_array()) {
        error = "the script must be a JSON list of events";
        return std::nullopt;
    }
    InputScript script;
    for (size_t i = 0; i < json.size(); ++i) {
        const auto& e = json[i];
        const std::string where = "event " + FormatInt(static_cast<int64_t>(i)) + ": ";
        if (!e.is_object() || !e.contains("t") || !e["t"].is_number() || !e.contains("type") ||
            !e["type"].is_string()) {
            error = where + "needs a number \"t\" and a text \"type\"";
            return std::nullopt;
        }
        ScriptEvent ev;
        ev.time = e["t"].get<double>();
        if (!std::isfinite(ev.time) || ev.time < 0) {
            error = where + "\"t\" must be a time in seconds >= 0";
            return std::nullopt;
        }
        const auto type = e["type"].get<std::string>();
        if (type == "down" || type == "move" || type == "up") {
            if (!e.value("x", nlohmann::json()).is_number() ||
                !e.value("y", nlohmann::json()).is_number()) {
                error = where + "a pointer event needs numbers \"x\" and \"y\"";
                return std::nullopt;
            }
            ev.kind = type == "down"   ? ScriptEvent::Kind::PointerDown
                      : type == "move" ? ScriptEvent::Kind::PointerMove
                                       : ScriptEvent::Kind::PointerUp;
            ev.position = {e["x"].get<float>(), e["y"].get<float>()};
            ev.pointer = e.value("id", 0);
            script._events.push_back(ev);
        } else if (type == "key" || type == "keydown" || type == "keyup") {
            const auto name = e.value("key", std::string());
            ev.key = KeyFromName(name);
            if (ev.key == Key::None) {
                error = where + "unknown key \"" + name + "\"";
                return std::nullopt;
            }
            ev.kind = type == "keyup" ? ScriptEvent::Kind::KeyUp : ScriptEvent::Kind::KeyDown;
            script._events.push_back(ev);
            if (type == "key") {
                ev.kind = ScriptEvent::Kind::KeyUp;
                ev.time += 1e-4;  // released on the next frame
                script._events.push_back(ev);
            }
        } else {
            error = where + "unknown type \"" + type + "\" (down, move, up, key, keydown, keyup)";
            return std::nullopt;
        }
    }
    std::stable_sort(script._events.begin(), script._events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.time < b.time; });
    return script;
}

std::optional<InputScript> InputScript::Load(const std::filesystem::path& file,
                                             std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read the script " + file.string();
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    auto script = Parse(text.str(), error);
    if (!script) error = file.string() + ": " + error;
    return script;
}

void InputScript::Feed(double now) {
    // Key releases wait one frame after their press so GetKeyDown is seen.
    bool pressedThisFrame[static_cast<size_t>(Key::Count)] = {};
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
                if (pressedThisFrame[static_cast<size_t>(e.key)]) return;
                Input::KeyEvent(e.key, false);
                break;
        }
        ++_next;
    }
}

}  // namespace engine
