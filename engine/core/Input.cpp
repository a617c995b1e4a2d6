/*
 * Turns pointer, mouse and key events into a per-frame picture that game code polls. Events write
 * into one shared state as they arrive, the queries read it, and NewFrame moves it on to the next
 * frame. Held flags last until the opposite event, whereas down and up edges last only until the
 * next NewFrame. Mouse button 0 can also drive finger 0, so mouse play follows the same path as
 * touch.
 */
#include "engine/core/Input.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {
namespace {

struct State {
    std::vector<Touch> touches;
    std::vector<Touch> endedLater;  // ends that arrived in the same frame as their begin
    std::array<bool, 3> mouse{}, mouseDown{}, mouseUp{};
    Vec2 mousePosition{0, 0};
    float scroll = 0;  // wheel notches since the last frame
    std::array<bool, static_cast<size_t>(Key::Count)> keys{}, keysDown{}, keysUp{};
    bool mouseAsTouch = true;
};

State& S() {
    static State state;
    return state;
}

// Finished touches are skipped, because a finger may press again in the frame its last touch
// ended; the list then holds two entries with that id, only one of them live.
Touch* FindTouch(int fingerId) {
    for (auto& t : S().touches)
        if (t.fingerId == fingerId && t.phase != TouchPhase::Ended &&
            t.phase != TouchPhase::Canceled)
            return &t;
    return nullptr;
}

size_t K(Key key) {
    return static_cast<size_t>(key);
}
// None and Count are excluded, so a key that passes is a valid index into the key arrays.
bool ValidKey(Key key) {
    return key > Key::None && key < Key::Count;
}
bool ValidButton(int b) {
    return b >= 0 && b < 3;
}

}  // namespace

int Input::TouchCount() {
    return static_cast<int>(S().touches.size());
}
const std::vector<Touch>& Input::Touches() {
    return S().touches;
}
// An index out of range yields a default Touch, whose phase reads Began, so compare with
// TouchCount first.
Touch Input::GetTouch(int index) {
    const auto& t = S().touches;
    return index >= 0 && index < static_cast<int>(t.size()) ? t[static_cast<size_t>(index)]
                                                            : Touch{};
}

bool Input::GetMouseButton(int b) {
    return ValidButton(b) && S().mouse[static_cast<size_t>(b)];
}
bool Input::GetMouseButtonDown(int b) {
    return ValidButton(b) && S().mouseDown[static_cast<size_t>(b)];
}
bool Input::GetMouseButtonUp(int b) {
    return ValidButton(b) && S().mouseUp[static_cast<size_t>(b)];
}
Vec2 Input::MousePosition() {
    return S().mousePosition;
}

bool Input::GetKey(Key key) {
    return ValidKey(key) && S().keys[K(key)];
}
bool Input::GetKeyDown(Key key) {
    return ValidKey(key) && S().keysDown[K(key)];
}
bool Input::GetKeyUp(Key key) {
    return ValidKey(key) && S().keysUp[K(key)];
}

void Input::NewFrame() {
    State& s = S();
    std::erase_if(s.touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0, 0};
    }
    // Must follow the ageing above, which would reset the phase to Stationary. A tap pressed at
    // (10, 10) and released at (14, 10) within one frame reads Ended in the next, with a delta of
    // (4, 0).
    for (auto& ended : s.endedLater) {
        if (Touch* t = FindTouch(ended.fingerId)) {
            t->deltaPosition = ended.position - t->position;
            t->position = ended.position;
            t->phase = ended.phase;
        }
    }
    s.endedLater.clear();
    s.mouseDown = {};
    s.mouseUp = {};
    s.scroll = 0;
    s.keysDown = {};
    s.keysUp = {};
}

// Held keys, buttons and touches vanish without an up edge; the mouse-as-touch choice is a setting
// and survives.
void Input::Reset() {
    const bool mouseAsTouch = S().mouseAsTouch;
    S() = State{};
    S().mouseAsTouch = mouseAsTouch;
}

void Input::SetMouseAsTouch(bool enabled) {
    S().mouseAsTouch = enabled;
}

void Input::PointerDown(int fingerId, Vec2 position) {
    if (FindTouch(fingerId)) return;
    S().touches.push_back({fingerId, position, {0, 0}, TouchPhase::Began});
}

void Input::PointerMove(int fingerId, Vec2 position) {
    Touch* t = FindTouch(fingerId);
    if (!t) return;
    // Deltas add up because several moves can arrive in one frame: 3 pixels and then 2 give 5.
    t->deltaPosition += position - t->position;
    t->position = position;
    // Began is kept, so a press that moves at once still reads as a new touch.
    if (t->phase == TouchPhase::Stationary) t->phase = TouchPhase::Moved;
}

void Input::PointerUp(int fingerId, Vec2 position) {
    Touch* t = FindTouch(fingerId);
    if (!t) return;
    // Ending the touch now would overwrite Began before the game could see it, so the end waits
    // for NewFrame.
    if (t->phase == TouchPhase::Began) {
        S().endedLater.push_back({fingerId, position, {0, 0}, TouchPhase::Ended});
        return;
    }
    t->deltaPosition += position - t->position;
    t->position = position;
    t->phase = TouchPhase::Ended;
}

void Input::PointerCancel(int fingerId) {
    Touch* t = FindTouch(fingerId);
    if (!t) return;
    if (t->phase == TouchPhase::Began) {
        S().endedLater.push_back({fingerId, t->position, {0, 0}, TouchPhase::Canceled});
        return;
    }
    t->phase = TouchPhase::Canceled;
}

void Input::MouseButton(int button, bool down, Vec2 position) {
    if (!ValidButton(button)) return;
    State& s = S();
    const auto b = static_cast<size_t>(button);
    // Runs before the held flag changes, so a release first drags finger 0 to its last position,
    // while a press moves no touch.
    MouseMove(position);
    if (s.mouse[b] == down) return;
    s.mouse[b] = down;
    (down ? s.mouseDown : s.mouseUp)[b] = true;
    if (button == 0 && s.mouseAsTouch) {
        if (down)
            PointerDown(0, position);
        else
            PointerUp(0, position);
    }
}

void Input::MouseMove(Vec2 position) {
    State& s = S();
    s.mousePosition = position;
    if (s.mouseAsTouch && s.mouse[0]) PointerMove(0, position);
}

float Input::MouseScroll() {
    return S().scroll;
}

void Input::MouseWheel(float notches) {
    if (std::isfinite(notches)) S().scroll += notches;
}

void Input::KeyEvent(Key key, bool down) {
    if (!ValidKey(key)) return;
    State& s = S();
    // Repeated downs for a held key stop here and raise no new edge.
    if (s.keys[K(key)] == down) return;
    s.keys[K(key)] = down;
    (down ? s.keysDown : s.keysUp)[K(key)] = true;
}

}  // namespace engine
