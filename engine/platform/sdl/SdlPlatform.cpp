/*
 * Runs the game in an SDL window with an OpenGL context. CreateSdlPlatform builds window and
 * context and passes both to the backend, which then owns them; a failure on the way is cleaned up
 * by Fail. Install connects the backend to a world's renderer and to the application's services,
 * and Uninstall undoes that. In a frame, PumpEvents turns queued SDL events into Input calls and
 * world notifications, and Present swaps buffers and paces the loop. The testing functions at the
 * end push made-up events into the same queue, so they take the same path as real ones.
 */
#include "engine/platform/sdl/SdlPlatform.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <thread>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/platform/sdl/SdlIcon.h"
#include "engine/platform/sdl/SdlKeys.h"
#include "engine/platform/sdl/SdlTesting.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GlDevice.h"
#include "engine/services/UrlOpener.h"
#include "engine/services/Vibration.h"

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;

// Owns the window, the GL context and the pad handles. The renderer is borrowed, and a non-null
// `_renderer` marks the backend as installed.
class SdlPlatform final : public PlatformBackend {
public:
    SdlPlatform(SDL_Window* window, SDL_GLContext context, const WindowDef& def)
        : _window(window), _context(context), _def(def) {
        UpdateSize();
        // Taken before any event is handled, so a window that starts in fullscreen does not
        // announce it as a change.
        _reportedFullscreen = IsFullscreen();
        if (def.gamepads)
            for (int i = 0; i < SDL_NumJoysticks(); ++i) OpenPad(i);
        ApplySwapInterval();
        ApplyScreenSleep();
        _nextFrame = Clock::now();
    }

    // The order matters: the renderer lets go of its GPU objects while the context exists, the
    // context goes before its window, and SDL_Quit comes last because the calls above still need
    // SDL.
    ~SdlPlatform() override {
        Uninstall();
        for (SDL_GameController* pad : _pads) SDL_GameControllerClose(pad);
        SDL_GL_DeleteContext(_context);
        SDL_DestroyWindow(_window);
        SDL_Quit();
    }

    std::string_view Name() const override { return "sdl"; }

    // Reuses the world's Renderer or adds one, and creates a device just when it has none. The
    // pointer is kept, so Uninstall must run while that renderer still exists.
    Renderer& Install(World& world) override {
        SDL_GL_MakeCurrent(_window, _context);
        Renderer* renderer = world.GetSystem<Renderer>();
        if (!renderer) renderer = &world.AddSystem<Renderer>(world);
        if (!renderer->HasGpu()) {
            std::string error;
            auto device = gl::GlDevice::Create(error);
            if (!device) Log::Error("renderer: " + error);
            renderer->AttachGpu(std::move(device));
        }
        _renderer = renderer;
        UpdateSize();
        Application::SetHeadless(false);
        Application::SetUrlOpener([](std::string_view url) {
            // SDL_OpenURL reports 0 for success; the error text is copied at once because later
            // SDL calls may overwrite it.
            return OpenUrlWith(url, [](const std::string& text, std::string& error) {
                const int status = SDL_OpenURL(text.c_str());
                if (status != 0) error = SDL_GetError();
                return status;
            });
        });
        // The callback captures `this`, so Uninstall has to clear it before the backend is
        // destroyed.
        Vibration::SetRumble([this](int ms, float strength) { return Rumble(ms, strength); });
        return *renderer;
    }

    void Uninstall() override {
        // Makes a second call harmless, such as the destructor's after an explicit Uninstall.
        if (!_renderer) return;
        // GL objects can be deleted only with their context current, so this precedes DetachGpu.
        SDL_GL_MakeCurrent(_window, _context);
        _renderer->DetachGpu();
        _renderer = nullptr;
        Application::SetUrlOpener(nullptr);
        Vibration::SetRumble(nullptr);
    }

    void PumpEvents(World& world) override {
        SDL_Event e;
        while (SDL_PollEvent(&e)) Handle(e, world);
    }

    bool IsPaused() const override { return _paused; }

    bool IsFullscreen() const override {
        // SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit, so this test holds
        // for both kinds of fullscreen.
        return (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN) != 0;
    }

    // Asking for the current state skips SDL and succeeds. Size and listeners are updated here
    // rather than on the window event that follows; ReportFullscreen then finds nothing new to say
    // about that event.
    bool SetFullscreen(bool on) override {
        if (on != IsFullscreen() &&
            SDL_SetWindowFullscreen(_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
            Log::Warning(std::string("fullscreen could not be ") + (on ? "entered" : "left") +
                         ": " + SDL_GetError());
            return false;
        }
        UpdateSize();
        ReportFullscreen();
        return true;
    }

    // A null event pointer leaves the event that ended the wait in the queue, for PumpEvents to
    // handle.
    void WaitForEvents(int milliseconds) override { SDL_WaitEventTimeout(nullptr, milliseconds); }

    void Present() override {
        // Settings are compared with what was last applied, so a change made during the game takes
        // effect at the next Present.
        if (Application::VSync() != _vsync) ApplySwapInterval();
        if (Application::ScreenSleepAllowed() != _screenSleep) ApplyScreenSleep();
        SDL_GL_SwapWindow(_window);
        const int fps = Application::TargetFrameRate();
        // With vsync on, the swap already paces the loop, and a rate of 0 or less means no cap.
        if (fps <= 0 || _vsync) return;
        // Sleep to the next slot of the target rate; a late frame starts a new schedule.
        const auto period =
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
        // At 50 fps the period is 20 ms. If the slot moves to 120 ms, a frame done at 110 sleeps
        // until 120; one done at 130 goes on at once and keeps the schedule, aiming for 140; one
        // done at 145 is over a period late and restarts it from 145.
        _nextFrame += period;
        const auto now = Clock::now();
        if (_nextFrame < now - period)
            _nextFrame = now;
        else if (_nextFrame > now)
            std::this_thread::sleep_until(_nextFrame);
    }

    // Window points to drawable pixels, origin bottom-left.
    Vec2 ToPixels(float x, float y) const {
        // SDL's y grows downwards and Input's upwards. With a scale of 2 and 1440 pixels of
        // height, point y = 100 becomes 1440 - 200 = 1240.
        return {x * _scale.x, static_cast<float>(_pixels.y) - y * _scale.y};
    }
    // The inverse of ToPixels; it relies on `_scale` never being zero, which UpdateSize ensures.
    Vec2 ToPoints(Vec2 pixel) const {
        return {pixel.x / _scale.x, (static_cast<float>(_pixels.y) - pixel.y) / _scale.y};
    }
    SDL_Window* Window() const { return _window; }
    glm::ivec2 Pixels() const { return _pixels; }

private:
    // Has to run after anything that may change the window's size, because the mouse and touch
    // conversions use the `_pixels` and `_scale` stored here.
    void UpdateSize() {
        int pw = 0, ph = 0, ww = 0, wh = 0;
        SDL_GL_GetDrawableSize(_window, &pw, &ph);
        SDL_GetWindowSize(_window, &ww, &wh);
        // Drawable and window sizes are both raised to at least 1, so that a window reported as 0
        // wide or high gives neither a division by zero nor a zero scale.
        _pixels = {std::max(1, pw), std::max(1, ph)};
        _scale = {static_cast<float>(_pixels.x) / static_cast<float>(std::max(1, ww)),
                  static_cast<float>(_pixels.y) / static_cast<float>(std::max(1, wh))};
        float dpi = 96;
        const int display = SDL_GetWindowDisplayIndex(_window);
        // A window on no known display, a failed query and a DPI of 0 or less all fall back to 96.
        if (display < 0 || SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) != 0 || dpi <= 0)
            dpi = 96;
        Screen::SetSize(_pixels.x, _pixels.y, dpi * _scale.x);
    }

    void ApplyScreenSleep() {
        _screenSleep = Application::ScreenSleepAllowed();
        if (_screenSleep)
            SDL_EnableScreenSaver();
        else
            SDL_DisableScreenSaver();
    }

    void ApplySwapInterval() {
        // `_vsync` records what the driver accepted, not what was asked for, so Present falls back
        // to sleeping when the swap interval is refused.
        _vsync = Application::VSync() && SDL_GL_SetSwapInterval(1) == 0;
        if (!_vsync) SDL_GL_SetSwapInterval(0);
    }

    void SetPaused(World& world, bool paused) {
        // Several events can report the same thing, such as minimised and hidden; the world hears
        // of a change once.
        if (paused == _paused) return;
        _paused = paused;
        world.SendAppPause(paused);
    }

    // The window system repeats focus events (a fullscreen switch, a click on the title);
    // components hear each real change once.
    void SetFocused(World& world, bool focused) {
        // An empty optional differs from both true and false, so the first report gets through
        // whichever it is.
        if (_focused == focused) return;
        _focused = focused;
        world.SendAppFocus(focused);
    }

    void ReportFullscreen() {
        const bool now = IsFullscreen();
        if (now == _reportedFullscreen) return;
        // Stored before raising the event, so a listener that calls SetFullscreen itself is
        // compared with the new state and does not cause a repeat.
        _reportedFullscreen = now;
        Log::Info(now ? "window: fullscreen" : "window: windowed");
        onFullscreenChanged.Raise(now);
    }

    // Window managers that ignore the minimum size hint (or none at all) let the window
    // shrink anyway: put it back once. A manager that insists is left to win, so the two
    // never fight over the size.
    void KeepMinimumSize(int width, int height) {
        const WindowSize asked{width, height};
        const WindowSize allowed = AllowedWindowSize(_def, asked);
        // An allowed size, or fullscreen, forgets the refusal, so a later shrink to the same size
        // is corrected again.
        if (allowed == asked || IsFullscreen()) {
            _refusedSize.reset();
            return;
        }
        // Suppose 200x150 is reported and 320x240 is allowed: the first report asks for 320x240
        // and remembers 200x150, and a second report of 200x150 is let stand. Another size that is
        // too small gets its own single attempt.
        if (_refusedSize == asked) return;
        _refusedSize = asked;
        SDL_SetWindowSize(_window, allowed.width, allowed.height);
    }

    // Keys of the window itself; true when `key` was one (the game does not see it).
    bool HandleWindowKey(const SDL_KeyboardEvent& key) {
        const int code = key.keysym.sym;
        // Releases are matched by the remembered key code, not by the chord, because Alt may be
        // let go before Return and the modifiers would no longer fit.
        if (key.type == SDL_KEYUP) {
            // The release of a key whose press switched fullscreen.
            const auto it = std::find(_windowKeys.begin(), _windowKeys.end(), code);
            if (it == _windowKeys.end()) return false;
            _windowKeys.erase(it);
            return true;
        }
        if (!sdl::IsFullscreenToggle(code, key.keysym.mod)) return false;
        // Auto-repeats of a held chord are swallowed without switching back and forth.
        if (key.repeat == 0) {
            _windowKeys.push_back(code);
            ToggleFullscreen();
        }
        return true;
    }

    // `index` is SDL's device index, which the added event carries; the removed event carries an
    // instance id instead, hence the different parameter of ClosePad.
    void OpenPad(int index) {
        if (!SDL_IsGameController(index)) return;
        if (SDL_GameController* pad = SDL_GameControllerOpen(index)) {
            // Pads present at start are announced again as added; one handle each.
            if (std::find(_pads.begin(), _pads.end(), pad) != _pads.end()) {
                // Opening a pad again returns the same pointer with its reference count raised;
                // this close gives the extra reference back and leaves the pad open.
                SDL_GameControllerClose(pad);
                return;
            }
            _pads.push_back(pad);
            Log::Info(std::string("game controller connected: ") + SDL_GameControllerName(pad));
        }
    }

    void ClosePad(SDL_JoystickID id) {
        // The predicate also closes the handle, which works because it runs exactly once per
        // element. An id that matches no open pad changes nothing.
        std::erase_if(_pads, [id](SDL_GameController* pad) {
            if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) != id) return false;
            SDL_GameControllerClose(pad);
            return true;
        });
    }

    bool Rumble(int milliseconds, float strength) {
        // Strength is clamped to 0..1 and scaled to 16 bits, so 0.5 gives 32767 for both motors.
        const auto level = static_cast<Uint16>(std::clamp(strength, 0.0f, 1.0f) * 0xFFFF);
        bool any = false;
        // `|=` does not short-circuit, so the remaining pads still rumble after one has succeeded.
        // The result is false with no pads, or when all of them refuse.
        for (SDL_GameController* pad : _pads)
            any |=
                SDL_GameControllerRumble(pad, level, level, static_cast<Uint32>(milliseconds)) == 0;
        return any;
    }

    // Gives the engine's id for an SDL finger, or -1 for an unknown one unless `create` is set.
    int FingerId(SDL_FingerID id, bool create) {
        if (auto it = _fingers.find(id); it != _fingers.end()) return it->second;
        if (!create) return -1;
        // Touch 0 is the mouse; real fingers count from 1.
        int next = 1;
        // A new finger goes one above the highest id held: with 1 and 2 down and 1 lifted, the
        // next gets 3. Numbering restarts at 1 once no finger is held.
        for (const auto& [sdlId, ours] : _fingers) next = std::max(next, ours + 1);
        return _fingers[id] = next;
    }

    void Handle(const SDL_Event& e, World& world) {
        switch (e.type) {
            case SDL_QUIT:
            case SDL_APP_TERMINATING:
                world.RequestQuit();
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                SetPaused(world, true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                SetPaused(world, false);
                break;
            case SDL_WINDOWEVENT:
                HandleWindow(e.window, world);
                break;
            case SDL_MOUSEMOTION:
                // Mouse events that SDL makes out of touches are dropped, since the finger events
                // already report them and the touch would count twice.
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    Input::MouseMove(
                        ToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                // Input's numbers are 0 left, 1 right and 2 middle; other buttons get -1 and are
                // ignored.
                const int button = e.button.button == SDL_BUTTON_LEFT     ? 0
                                   : e.button.button == SDL_BUTTON_RIGHT  ? 1
                                   : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                          : -1;
                if (button >= 0)
                    Input::MouseButton(
                        button, e.type == SDL_MOUSEBUTTONDOWN,
                        ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                break;
            }
            case SDL_MOUSEWHEEL:
                // A flipped wheel reports the opposite sign, so negating it gives the same
                // direction as an ordinary one.
                if (e.wheel.which != SDL_TOUCH_MOUSEID)
                    Input::MouseWheel(static_cast<float>(
                        e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Finger positions are fractions of the window measured from the top: y = 0.25 on
                // a drawable 1000 pixels high becomes 750 from the bottom.
                const Vec2 p{e.tfinger.x * static_cast<float>(_pixels.x),
                             (1 - e.tfinger.y) * static_cast<float>(_pixels.y)};
                // Only a finger going down creates an id; a move or release without a known press
                // is ignored.
                const int id = FingerId(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
                if (id < 0) break;
                if (e.type == SDL_FINGERDOWN) Input::PointerDown(id, p);
                if (e.type == SDL_FINGERMOTION) Input::PointerMove(id, p);
                if (e.type == SDL_FINGERUP) {
                    // The release is sent before the entry is erased, which frees the id for a
                    // later finger.
                    Input::PointerUp(id, p);
                    _fingers.erase(e.tfinger.fingerId);
                }
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // Window keys are filtered first so that neither their press nor their release
                // reaches Input.
                if (HandleWindowKey(e.key)) break;
                if (e.key.repeat == 0)
                    if (const Key k = sdl::KeyFromSdl(e.key.keysym.sym); k != Key::None)
                        Input::KeyEvent(k, e.type == SDL_KEYDOWN);
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                if (const Key k = sdl::KeyFromPadButton(e.cbutton.button); k != Key::None)
                    Input::KeyEvent(k, e.type == SDL_CONTROLLERBUTTONDOWN);
                break;
            case SDL_CONTROLLERDEVICEADDED:
                // SDL may announce pads even though the window was defined without them, so the
                // setting is checked here too.
                if (_def.gamepads) OpenPad(e.cdevice.which);
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                ClosePad(e.cdevice.which);
                break;
            default:
                break;
        }
    }

    void HandleWindow(const SDL_WindowEvent& w, World& world) {
        switch (w.event) {
            case SDL_WINDOWEVENT_CLOSE:
                world.RequestQuit();
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                SetFocused(world, true);
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                // Releases of window keys now go elsewhere.
                _windowKeys.clear();
                SetFocused(world, false);
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN:
                SetPaused(world, true);
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_SHOWN:
                // The size is read again as well, because it may have changed while the window was
                // out of sight.
                SetPaused(world, false);
                UpdateSize();
                break;
            // SDL sends RESIZED for changes from outside and SIZE_CHANGED for those made by the
            // program's own calls too, so the minimum is checked on the former.
            case SDL_WINDOWEVENT_RESIZED:
                KeepMinimumSize(w.data1, w.data2);
                UpdateSize();
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                UpdateSize();
                break;
            default:
                break;
        }
        // A window system that switches fullscreen by itself may say so through the flags.
        ReportFullscreen();
    }

    SDL_Window* _window;
    SDL_GLContext _context;
    WindowDef _def;
    Renderer* _renderer = nullptr;
    std::vector<SDL_GameController*> _pads;
    std::map<SDL_FingerID, int> _fingers;
    // Filled on the press, emptied on the release or when focus is lost.
    std::vector<int> _windowKeys;  // held keys whose press was the window's own
    // The last size that was too small and has had its one correction.
    std::optional<WindowSize> _refusedSize;
    glm::ivec2 _pixels{1, 1};
    Vec2 _scale{1, 1};
    bool _paused = false;
    std::optional<bool> _focused;  // unknown until the window system says
    // The state listeners were last told of, which may lag behind the window's flags until
    // ReportFullscreen runs.
    bool _reportedFullscreen = false;
    bool _vsync = false;
    bool _screenSleep = true;
    Clock::time_point _nextFrame;
};

// Tears down whatever exists so far, context before window before SDL, and returns null for the
// caller to pass on. `reason` is a finished string, so the cleanup cannot alter the SDL error text
// inside it.
std::unique_ptr<PlatformBackend> Fail(const std::string& reason, SDL_Window* window = nullptr,
                                      SDL_GLContext context = nullptr) {
    Log::Error("no window: " + reason + "; the game runs without one");
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    return nullptr;
}

}  // namespace

std::unique_ptr<PlatformBackend> CreateSdlPlatform(const WindowDef& def) {
    // Touches are read as touches; the mouse is touch 0 through Input.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // The hints come before SDL_Init because the video subsystem reads this one as it starts.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, Application::ScreenSleepAllowed() ? "1" : "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return Fail(std::string("no display (") + SDL_GetError() + ")");
    // Missing controller support is merely a warning; the window is still made.
    if (def.gamepads && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC) != 0)
        Log::Warning(std::string("game controllers unavailable: ") + SDL_GetError());

    // These must be set before SDL_CreateWindow, since the window's pixel format is chosen from
    // them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | (def.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    if (def.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (def.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    if (def.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    const WindowSize size = AllowedWindowSize(def, {def.width, def.height});
    SDL_Window* window = SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, size.width, size.height, flags);
    if (!window) return Fail(std::string("the window could not be made (") + SDL_GetError() + ")");
    // The same rule that corrects sizes later also supplies the minimum hint, so the two agree.
    const WindowSize least = AllowedWindowSize(def, {});
    SDL_SetWindowMinimumSize(window, least.width, least.height);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context)
        return Fail(std::string("no OpenGL 3.3 core context (") + SDL_GetError() + ")", window);
    // ContextUsable examines the current context, so the new one is made current first.
    SDL_GL_MakeCurrent(window, context);
    std::string error;
    if (!gl::GlDevice::ContextUsable(error)) return Fail(error, window, context);
    sdl::SetWindowIcon(window);
    // From here the backend's destructor frees the window and context, and Fail must no longer be
    // used on them.
    return std::make_unique<SdlPlatform>(window, context, def);
}

namespace sdl::testing {
namespace {
// Null for another backend, which the callers turn into false or an empty result.
SdlPlatform* AsSdl(PlatformBackend& platform) {
    return dynamic_cast<SdlPlatform*>(&platform);
}

bool PushWindowEvent(PlatformBackend& platform, Uint8 event, int data1 = 0, int data2 = 0) {
    SdlPlatform* sdl = AsSdl(platform);
    if (!sdl) return false;
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    e.window.windowID = SDL_GetWindowID(sdl->Window());
    e.window.data1 = data1;
    e.window.data2 = data2;
    // SDL_PushEvent gives 1 when queued, 0 when filtered out and a negative number on failure, so
    // a filtered event still counts as pushed here.
    return SDL_PushEvent(&e) >= 0;
}
}  // namespace

bool PushMouseButton(PlatformBackend& platform, Vec2 pixel, bool down) {
    SdlPlatform* sdl = AsSdl(platform);
    if (!sdl) return false;
    // Positions are cut to whole points: at a scale of 2, pixel x = 641 becomes point 320 and
    // arrives as pixel 640.
    const Vec2 point = sdl->ToPoints(pixel);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = SDL_GetWindowID(sdl->Window());
    motion.motion.x = static_cast<Sint32>(point.x);
    motion.motion.y = static_cast<Sint32>(point.y);
    SDL_Event button{};
    button.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    button.button.windowID = motion.motion.windowID;
    button.button.button = SDL_BUTTON_LEFT;
    button.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    button.button.clicks = 1;
    button.button.x = motion.motion.x;
    button.button.y = motion.motion.y;
    // The motion goes first, as with a real mouse, so the pointer is in place before the button
    // changes; if it fails, no button event is sent.
    return SDL_PushEvent(&motion) >= 0 && SDL_PushEvent(&button) >= 0;
}

// Finds the key code by trying candidates through KeyFromSdl, so there is no second table to keep
// in step. The first match wins, so Key::Return is sent as the main Return key, not the keypad's
// Enter.
bool PushKey(Key key, bool down, bool alt) {
    std::vector<int> codes{SDLK_SPACE, SDLK_ESCAPE, SDLK_RETURN, SDLK_BACKQUOTE, SDLK_LEFT,
                           SDLK_RIGHT, SDLK_UP,     SDLK_DOWN,   SDLK_TAB,       SDLK_BACKSPACE};
    for (int code = SDLK_0; code <= SDLK_z; ++code) codes.push_back(code);
    for (int code = SDLK_F1; code <= SDLK_F12; ++code) codes.push_back(code);
    for (int code : codes) {
        if (sdl::KeyFromSdl(code) != key) continue;
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = code;
        e.key.keysym.mod = alt ? KMOD_LALT : KMOD_NONE;
        return SDL_PushEvent(&e) >= 0;
    }
    return false;
}

// Searches KeyFromPadButton in the same way; a key that no button maps to gives false.
bool PushPadButton(Key button, bool down) {
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
        if (sdl::KeyFromPadButton(b) != button) continue;
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = static_cast<Uint8>(b);
        e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
        return SDL_PushEvent(&e) >= 0;
    }
    return false;
}

bool PushFinger(PlatformBackend& platform, long long finger, Vec2 pixel, FingerPhase phase) {
    SdlPlatform* sdl = AsSdl(platform);
    if (!sdl) return false;
    SDL_Event e{};
    e.type = phase == FingerPhase::Down   ? SDL_FINGERDOWN
             : phase == FingerPhase::Move ? SDL_FINGERMOTION
                                          : SDL_FINGERUP;
    e.tfinger.fingerId = static_cast<SDL_FingerID>(finger);
    // Undoes the conversion in Handle: pixel y = 750 on a height of 1000 becomes 0.25 from the
    // top.
    e.tfinger.x = pixel.x / static_cast<float>(sdl->Pixels().x);
    e.tfinger.y = 1 - pixel.y / static_cast<float>(sdl->Pixels().y);
    return SDL_PushEvent(&e) >= 0;
}

bool PushWindowClose(PlatformBackend& platform) {
    return PushWindowEvent(platform, SDL_WINDOWEVENT_CLOSE);
}

bool PushMinimised(PlatformBackend& platform, bool minimised) {
    return PushWindowEvent(platform,
                           minimised ? SDL_WINDOWEVENT_MINIMIZED : SDL_WINDOWEVENT_RESTORED);
}

bool PushFocus(PlatformBackend& platform, bool focused) {
    return PushWindowEvent(platform,
                           focused ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST);
}

// Only the report is made up; the window keeps its real size. The given numbers reach
// KeepMinimumSize, while UpdateSize asks SDL for the actual size.
bool PushResized(PlatformBackend& platform, int width, int height) {
    return PushWindowEvent(platform, SDL_WINDOWEVENT_RESIZED, width, height);
}

std::optional<WindowSize> SizeOf(PlatformBackend& platform) {
    SdlPlatform* sdl = AsSdl(platform);
    if (!sdl) return std::nullopt;
    WindowSize size;
    SDL_GetWindowSize(sdl->Window(), &size.width, &size.height);
    return size;
}

}  // namespace sdl::testing
}  // namespace engine
