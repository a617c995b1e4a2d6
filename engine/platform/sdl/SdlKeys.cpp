/*
 * Translates SDL key codes and controller buttons into engine keys, and picks out the chords that
 * the window keeps for itself; the functions hold no state.
 */
#include "engine/platform/sdl/SdlKeys.h"

#include <SDL.h>

namespace engine::sdl {

Key KeyFromSdl(int keycode) {
    // The three ranges map by offset, so Key must keep its letters, digits and F keys consecutive
    // and in SDL's order: SDLK_c is 2 past SDLK_a and becomes Key::A + 2.
    if (keycode >= SDLK_a && keycode <= SDLK_z)
        return static_cast<Key>(static_cast<int>(Key::A) + (keycode - SDLK_a));
    if (keycode >= SDLK_0 && keycode <= SDLK_9)
        return static_cast<Key>(static_cast<int>(Key::Alpha0) + (keycode - SDLK_0));
    if (keycode >= SDLK_F1 && keycode <= SDLK_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (keycode - SDLK_F1));
    switch (keycode) {
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_BACKQUOTE:
            return Key::BackQuote;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        default:
            return Key::None;
    }
}

// Face buttons are named by position, so SDL's A, the lower one, becomes PadSouth whatever is
// printed on the pad.
Key KeyFromPadButton(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return Key::PadSouth;
        case SDL_CONTROLLER_BUTTON_B:
            return Key::PadEast;
        case SDL_CONTROLLER_BUTTON_X:
            return Key::PadWest;
        case SDL_CONTROLLER_BUTTON_Y:
            return Key::PadNorth;
        case SDL_CONTROLLER_BUTTON_START:
            return Key::PadStart;
        case SDL_CONTROLLER_BUTTON_BACK:
            return Key::PadBack;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return Key::PadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return Key::PadRight;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return Key::PadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return Key::PadDown;
        default:
            return Key::None;
    }
}

// F11 counts without Alt and Return with it, so Alt+F11 and plain Return both give false and go on
// to the game. KMOD_ALT covers the left and the right Alt.
bool IsFullscreenToggle(int keycode, int modifiers) {
    // With Ctrl or the system key held, the chord belongs to the desktop.
    if (modifiers & (KMOD_CTRL | KMOD_GUI)) return false;
    if (keycode == SDLK_F11) return (modifiers & KMOD_ALT) == 0;
    return (keycode == SDLK_RETURN || keycode == SDLK_KP_ENTER) && (modifiers & KMOD_ALT) != 0;
}

}  // namespace engine::sdl
