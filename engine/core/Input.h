#pragma once
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position{0, 0};       // pixels, origin bottom-left
    Vec2 deltaPosition{0, 0};  // pixels since the last frame
    TouchPhase phase = TouchPhase::Began;
};

enum class Key {
    None,
    Space,
    Escape,
    Return,
    Backspace,
    Tab,
    BackQuote,
    Left,
    Right,
    Up,
    Down,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    // Gamepad buttons arrive as keys too.
    PadSouth,
    PadEast,
    PadWest,
    PadNorth,
    PadStart,
    PadBack,
    PadLeft,
    PadRight,
    PadUp,
    PadDown,
    Count
};

// Touches, mouse and keys of the current frame. Backends feed events between frames;
// NewFrame() ages them (Began -> Stationary, Ended removed, key/button edges cleared).
// A touch that begins and ends between two frames is seen as Began, then Ended.
class Input {
public:
    static int TouchCount();
    static const std::vector<Touch>& Touches();
    static Touch GetTouch(int index);

    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vec2 MousePosition();
    // Wheel notches turned this frame; positive away from the player (scroll up).
    static float MouseScroll();

    static bool GetKey(Key key);
    static bool GetKeyDown(Key key);
    static bool GetKeyUp(Key key);

    // Backend side.
    static void NewFrame();
    static void Reset();
    // The mouse's left button also reports as touch 0 (on by default: desktop play).
    static void SetMouseAsTouch(bool enabled);
    static void PointerDown(int fingerId, Vec2 position);
    static void PointerMove(int fingerId, Vec2 position);
    static void PointerUp(int fingerId, Vec2 position);
    static void PointerCancel(int fingerId);
    static void MouseButton(int button, bool down, Vec2 position);
    static void MouseMove(Vec2 position);
    static void MouseWheel(float notches);
    static void KeyEvent(Key key, bool down);
};

}  // namespace engine
