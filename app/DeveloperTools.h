#pragma once
#include <ctime>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/UiRect.h"
#include "game/shell/ClearSpot.h"

namespace engine {
class Canvas;
class Renderer;
class RectTransform;
class Text;
class World;
struct WindowLoopOptions;
}  // namespace engine
class UIDebugViewer;

// What `--developer` adds to a window run: a frame-rate readout and a screenshot key.
namespace app {

// Frames per second and the mean frame time, measured over intervals of real time.
class FrameRateMeter {
public:
    explicit FrameRateMeter(double intervalSeconds = 0.5) : _interval(intervalSeconds) {}
    // Starts counting at real time `now` (s).
    void Start(double now);
    // One frame at real time `now` (s); true when it closed an interval (new figures).
    bool Frame(double now);
    float FramesPerSecond() const { return _fps; }
    float FrameMilliseconds() const { return _ms; }
    // "60 fps" over "16.7 ms"; dashes until the first interval closes.
    std::string Text() const;

private:
    double _interval;
    double _last = 0;
    int _frames = 0;
    float _fps = 0;
    float _ms = 0;
    bool _measured = false;
};

// Kept here too for the tools that already name it.
using ::ClearSpotOnLeftEdge;

// The readout, on a canvas of its own above every screen and kept across scene loads.
// It sits in the bottom-left corner, raised above any control or label of the game's
// screens that it would hide.
class FrameRateOverlay : public engine::Component {
public:
    static constexpr int kSortOrder = 1000;
    static constexpr float kIntervalSeconds = 0.5f;
    static constexpr engine::Vec2 kBoxSize{160, 72};  // canvas units

    static FrameRateOverlay& Create(engine::World& world);
    const std::string& Shown() const;
    const FrameRateMeter& Meter() const { return _meter; }
    // Where the box is on the screen (pixels).
    engine::UiRect ScreenRect() const;
    // Moves the box to a clear spot for what the screens show now.
    void Place();

protected:
    void OnFirstRun() override;
    void OnFrame() override;

private:
    FrameRateMeter _meter{kIntervalSeconds};
    engine::Ref<engine::RectTransform> _box;
    engine::Ref<engine::Text> _label;
};

// "<folder>/zentak-YYYYMMDD-HHMMSS.png" for the local time `when`, with "-2", "-3" ...
// before ".png" when a file of that name exists.
std::filesystem::path ScreenshotPath(const std::filesystem::path& folder, const std::tm& when);

// F12 writes the frame drawn when it went down as a PNG in `folder`. Requests made before
// that frame is drawn give one file.
class ScreenshotKey {
public:
    explicit ScreenshotKey(std::filesystem::path folder) : _folder(std::move(folder)) {}
    // Before the world's frame: notes a press of the key.
    void BeforeFrame();
    void Request() { _pending = true; }
    bool Pending() const { return _pending; }
    // After the frame is drawn: writes it when asked, logs the path and returns it. Empty
    // (logged) when nothing could be read or written; the request is dropped either way.
    std::optional<std::filesystem::path> AfterFrame(engine::Renderer& renderer);

private:
    std::filesystem::path _folder;
    bool _pending = false;
};

// The folder screenshots go to: "Screenshots" in the data folder.
std::filesystem::path ScreenshotFolder();

// A diagnostic label low on the left edge, clear of the screens' labels and controls, kept
// across scene loads.
::UIDebugViewer& CreateDebugViewer(engine::World& world);

// Adds the overlay, the debug label and the camera screenshot keys (space, tilde) to `world` and
// chains the screenshot key onto the loop's frame hooks.
void InstallDeveloperTools(engine::World& world, engine::Renderer& renderer,
                           engine::WindowLoopOptions& options);

}  // namespace app
