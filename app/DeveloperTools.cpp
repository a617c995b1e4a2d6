/*
 * Adds the developer's aids to a window run: a frame-rate readout, a debug text and screenshots on
 * F12. InstallDeveloperTools creates their objects, marks them to be kept across scene loads and
 * wraps the loop's two hooks. A key press is noticed before a frame and the picture is read after
 * it, with one shared ScreenshotKey carrying the request between the hooks. Both labels look for a
 * clear place on the left edge again at intervals, as the screens around them change.
 */
#include "app/DeveloperTools.h"

#include <algorithm>
#include <memory>
#include <system_error>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/render/Bitmap.h"
#include "engine/render/Renderer.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiBuilders.h"
#include "game/shell/CanvasFit.h"
#include "game/shell/ClearSpot.h"
#include "game/shell/GameHandler.h"
#include "game/shell/HudLayout.h"
#include "game/shell/ShellStyle.h"
#include "game/shell/UIDebugViewer.h"

namespace fs = std::filesystem;

namespace app {
namespace {

// Fills up with zeros on the left: 7 with two digits gives "07". A longer number is kept whole.
std::string Padded(int value, size_t digits) {
    std::string text = engine::FormatInt(value);
    if (text.size() < digits) text.insert(0, digits - text.size(), '0');
    return text;
}

}  // namespace

void FrameRateMeter::Start(double now) {
    _last = now;
    _frames = 0;
}

// Counts frames until more than _interval has passed, then averages over the time that really went
// by: 30 frames in 0.5 s give 60 fps and 16.7 ms. Returns true just on the frames that bring new
// figures, so the caller knows when to redraw.
bool FrameRateMeter::Frame(double now) {
    ++_frames;
    // The count was raised above, so _frames is at least 1 in the divisions below.
    if (!(now > _last + _interval)) return false;
    const double elapsed = now - _last;
    _fps = static_cast<float>(_frames / elapsed);
    _ms = static_cast<float>(elapsed * 1000.0 / _frames);
    _frames = 0;
    // The next span starts now, not at _last + _interval, so one long frame does not shorten the
    // spans after it.
    _last = now;
    _measured = true;
    return true;
}

std::string FrameRateMeter::Text() const {
    // Has two lines like the real readout, and stands until the first span is complete.
    if (!_measured) return "-- fps\n-- ms";
    return engine::FormatFixed(_fps, 0) + " fps\n" + engine::FormatFixed(_ms, 1) + " ms";
}

FrameRateOverlay& FrameRateOverlay::Create(engine::World& world) {
    engine::Canvas& canvas = CreateShellCanvas(world, "Developer Overlay", kSortOrder);
    world.KeepAcrossLoads(canvas.Owner());
    const engine::Vec2 margin{HudLayout::kSafeMargin, HudLayout::kSafeMargin};
    engine::Image& box = engine::ui::CreateImage(
        canvas.Owner().GetTransform(), {.name = "Frame Rate",
                                        .layout = engine::ui::Pinned({0, 0}, kBoxSize, margin),
                                        .color = {0, 0, 0, 0.6f},
                                        .raycastTarget = false});
    // Starts with the text of a fresh meter, which is the placeholder.
    engine::Text& label = engine::ui::CreateText(box.Owner().GetTransform(),
                                                 {.name = "Readout",
                                                  .layout = engine::ui::Stretch({12, 4}, {12, 4}),
                                                  .text = FrameRateMeter().Text(),
                                                  .fontSize = HudLayout::kMinFontSize,
                                                  .color = ShellStyle::kTextLight,
                                                  .alignment = engine::TextAlignment::MiddleLeft});
    auto* overlay = canvas.Owner().AddComponent<FrameRateOverlay>();
    overlay->_box = box.GetComponent<engine::RectTransform>();
    overlay->_label = &label;
    return *overlay;
}

const std::string& FrameRateOverlay::Shown() const {
    // The function returns a reference, so the empty answer needs a string that outlives the call.
    static const std::string none;
    const engine::Text* label = _label.Get();
    return label ? label->GetText() : none;
}

engine::UiRect FrameRateOverlay::ScreenRect() const {
    const engine::RectTransform* box = _box.Get();
    return box ? box->ScreenRect() : engine::UiRect{};
}

void FrameRateOverlay::Place() {
    engine::RectTransform* box = _box.Get();
    const auto* canvas = GetComponent<engine::Canvas>();
    if (!box || !canvas) return;
    // The lower bound keeps the division at the end of this function from dividing by zero when
    // the canvas reports no scale.
    const float scale = std::max(canvas->ScaleFactor(), 1e-3f);
    const engine::Vec2 screen{static_cast<float>(engine::Screen::Width()),
                              static_cast<float>(engine::Screen::Height())};
    const std::vector<engine::UiRect> obstacles = ScreenObstacles(GetWorld(), canvas);
    // The search runs in screen pixels, so box size and margin are scaled up, and the spot found
    // is divided by the scale to get canvas units: at scale 2, a spot at (40, 100) becomes (20,
    // 50).
    const engine::Vec2 spot =
        ClearSpotOnLeftEdge(screen, kBoxSize * scale, HudLayout::kSafeMargin * scale, obstacles);
    box->SetAnchoredPosition(spot / scale);
}

void FrameRateOverlay::OnFirstRun() {
    // The clock starts on the first run rather than in Create, so time spent between the two does
    // not lower the first figure.
    _meter.Start(engine::Time::RealtimeSinceStartup());
    Place();
}

void FrameRateOverlay::OnFrame() {
    // Text and place change once per measured span, which also spares the search for obstacles on
    // the other frames.
    if (!_meter.Frame(engine::Time::RealtimeSinceStartup())) return;
    if (engine::Text* label = _label.Get()) label->SetText(_meter.Text());
    Place();
}

fs::path ScreenshotPath(const fs::path& folder, const std::tm& when) {
    // tm_year counts from 1900 and tm_mon from 0, hence the additions. Fixed widths make the names
    // sort by time.
    const std::string stem = "zentak-" + Padded(when.tm_year + 1900, 4) +
                             Padded(when.tm_mon + 1, 2) + Padded(when.tm_mday, 2) + "-" +
                             Padded(when.tm_hour, 2) + Padded(when.tm_min, 2) +
                             Padded(when.tm_sec, 2);
    fs::path path = folder / (stem + ".png");
    std::error_code ec;
    // A second picture within the same second gets "-2", the next "-3", so none replaces an
    // earlier one. If the check itself fails, exists returns false and the loop ends.
    for (int n = 2; fs::exists(path, ec); ++n)
        path = folder / (stem + "-" + engine::FormatInt(n) + ".png");
    return path;
}

void ScreenshotKey::BeforeFrame() {
    // The press is just noted here; AfterFrame reads the screen.
    if (engine::Input::GetKeyDown(engine::Key::F12)) Request();
}

std::optional<fs::path> ScreenshotKey::AfterFrame(engine::Renderer& renderer) {
    if (!_pending) return std::nullopt;
    // Cleared before the attempt, so a failure is logged once and not repeated on each following
    // frame.
    _pending = false;
    const engine::Bitmap picture = renderer.ReadScreen();
    if (picture.Empty()) {
        engine::Log::Error("screenshot: no picture could be read from the screen");
        return std::nullopt;
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // The _r form fills the caller's own struct instead of one shared by the whole process.
    localtime_r(&now, &local);
    const fs::path path = ScreenshotPath(_folder, local);
    if (!engine::WritePngFile(path, picture)) {
        engine::Log::Error("screenshot: could not be saved to " + path.string());
        return std::nullopt;
    }
    engine::Log::Info("Saved " + path.string());
    return path;
}

fs::path ScreenshotFolder() {
    return engine::Application::DataFolder() / "Screenshots";
}

namespace {
// Keeps a developer label low on the left edge, above what the screens show there.
class KeepClearOnLeftEdge : public engine::Component {
public:
    explicit KeepClearOnLeftEdge(engine::RectTransform* box) : _box(box) {}

protected:
    void OnFrame() override {
        const double now = engine::Time::RealtimeSinceStartup();
        // _next starts at 0, so the first frame places the label at once.
        if (now < _next) return;
        // Set before the null checks, so a missing box or canvas is also looked for just once per
        // interval.
        _next = now + FrameRateOverlay::kIntervalSeconds;
        engine::RectTransform* box = _box.Get();
        const auto* canvas = GetComponent<engine::Canvas>();
        if (!box || !canvas) return;
        PlaceOnClearLeftEdge(GetWorld(), *canvas, *box);
    }

private:
    engine::Ref<engine::RectTransform> _box;
    double _next = 0;
};
}  // namespace

UIDebugViewer& CreateDebugViewer(engine::World& world) {
    engine::Canvas& canvas = CreateShellCanvas(world, "Debug Viewer", FrameRateOverlay::kSortOrder);
    world.KeepAcrossLoads(canvas.Owner());
    const engine::Vec2 margin{HudLayout::kSafeMargin, HudLayout::kBottomEdge};
    engine::Text& label = engine::ui::CreateText(
        canvas.Owner().GetTransform(), {.name = "Debug Text",
                                        .layout = engine::ui::Pinned({0, 0}, {420, 36}, margin),
                                        .fontSize = HudLayout::kMinFontSize,
                                        .color = ShellStyle::kTextLight,
                                        .alignment = engine::TextAlignment::MiddleLeft});
    label.SetShadow({.enabled = true, .color = ShellStyle::kShadow, .offset = {0, -2}});
    // Sits on the canvas's object, not the label's, because it finds the Canvas with GetComponent
    // on its own object.
    canvas.Owner().AddComponent<KeepClearOnLeftEdge>(label.GetComponent<engine::RectTransform>());
    return *canvas.Owner().AddComponent<UIDebugViewer>(&label);
}

// Call it after the game's hook is in options: it wraps the hooks it finds, and one assigned later
// would replace the wrappers. The renderer is held by reference and must outlive the options.
void InstallDeveloperTools(engine::World& world, engine::Renderer& renderer,
                           engine::WindowLoopOptions& options) {
    FrameRateOverlay::Create(world);
    CreateDebugViewer(world);
    engine::SceneObject& handler = world.CreateObject("GameHandler");
    world.KeepAcrossLoads(handler);
    handler.AddComponent<GameHandler>();
    // Shared because both hooks need the same pending request, and std::function requires captures
    // that can be copied.
    auto key = std::make_shared<ScreenshotKey>(ScreenshotFolder());
    // The old hook is moved into the capture before the new one is assigned, so it is still
    // called; it may be empty when no game was asked for.
    options.beforeFrame = [key, before = std::move(options.beforeFrame)](engine::World& w) {
        key->BeforeFrame();
        if (before) before(w);
    };
    options.afterFrame = [key, &renderer, after = std::move(options.afterFrame)](engine::World& w) {
        // Earlier hooks run first, and the screen is read after them.
        if (after) after(w);
        key->AfterFrame(renderer);
    };
}

}  // namespace app
