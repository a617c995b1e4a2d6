#pragma once
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Event.h"

namespace engine {

class Renderer;
class World;

struct WindowDef {
    std::string title = "Zentak";
    int width = 1280;  // window size in screen points (pixels at 96 dpi)
    int height = 720;
    bool resizable = true;
    bool highDpi = true;   // a drawable at the display's full pixel density
    bool hidden = false;   // tests and benchmarks may keep it off screen
    bool gamepads = true;  // open game controllers and read their buttons
    // The smallest size the player may give it, same unit as width/height; 0 is no limit.
    int minWidth = 0;
    int minHeight = 0;
    bool fullscreen = false;  // opens covering its display at the display's own resolution
};

struct WindowSize {
    int width = 0;
    int height = 0;
    bool operator==(const WindowSize&) const = default;
};

// Smallest window any backend makes, whatever is asked.
inline constexpr int kSmallestWindow = 64;

// `asked` grown to the definition's minimum (and never below kSmallestWindow): the size a
// window opens at, and what a resize below the minimum is put back to.
inline WindowSize AllowedWindowSize(const WindowDef& def, WindowSize asked) {
    return {std::max({asked.width, def.minWidth, kSmallestWindow}),
            std::max({asked.height, def.minHeight, kSmallestWindow})};
}

// A window-system backend: turns its events into Input and application calls and shows
// the frames the renderer draws. Made by a backend module (engine/platform/sdl); the headless
// runner needs none.
class PlatformBackend {
public:
    virtual ~PlatformBackend() = default;
    virtual std::string_view Name() const = 0;

    // Puts a GPU-backed Renderer into `world` (or attaches the GPU to the one there),
    // installs the URL opener and the vibration rumble. Once, before the first frame.
    virtual Renderer& Install(World& world) = 0;
    // Releases the GPU objects and the hooks; the world may run on without drawing.
    virtual void Uninstall() = 0;

    // Feeds pending events into Input (call after Input::NewFrame()) and the world:
    // focus, pause (minimised or sent to the background), quit (window closed).
    virtual void PumpEvents(World& world) = 0;
    // While minimised or in the background; the loop then waits instead of ticking.
    virtual bool IsPaused() const = 0;
    // Waits up to `milliseconds` for an event (used while paused).
    virtual void WaitForEvents(int milliseconds) = 0;
    // Shows the drawn frame and keeps the pace asked by Application (vsync, target rate).
    virtual void Present() = 0;

    // Desktop fullscreen (the display's own resolution, no mode change) or a window.
    // False (logged) when the window system refuses; a backend without windows has none.
    virtual bool SetFullscreen(bool) { return false; }
    virtual bool IsFullscreen() const { return false; }
    bool ToggleFullscreen() { return SetFullscreen(!IsFullscreen()); }
    // Raised with the new state on each change the backend sees: its own keys, SetFullscreen,
    // or the window system when it reports one. Not raised for the state it opens in.
    Event<bool> onFullscreenChanged;
};

struct WindowLoopOptions {
    long maxFrames = -1;                      // stop after this many frames (tests); -1 none
    std::function<void(World&)> beforeFrame;  // after input, before the world's frame
    std::function<void(World&)> afterFrame;   // after the frame is drawn, before it is shown
};

// Runs real-time frames until the world asks to quit (window closed, Application::Quit),
// then quits as a phone would (World::RunQuitSequence) and uninstalls. Returns 0.
int RunWindowLoop(World& world, PlatformBackend& platform, const WindowLoopOptions& options = {});

}  // namespace engine
