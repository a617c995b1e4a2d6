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
#include "game/shell/HudLayout.h"
#include "game/shell/ShellStyle.h"

namespace fs = std::filesystem;

namespace app {
namespace {

std::string Padded(int value, size_t digits) {
    std::string text = engine::FormatInt(value);
    if (text.size() < digits) text.insert(0, digits - text.size(), '0');
    return text;
}

bool Overlap(const engine::UiRect& a, const engine::UiRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

engine::UiRect Bounds(const std::array<engine::Vec2, 4>& corners) {
    engine::Vec2 lo = corners[0], hi = corners[0];
    for (const engine::Vec2& c : corners) {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    return engine::UiRect::FromMinMax(lo, hi);
}

// What the readout must not hide: labels and controls of the other canvases. Faint
// decorations, backdrops and full-screen touch areas are drawn over.
std::vector<engine::UiRect> Obstacles(engine::World& world, const engine::Canvas* own) {
    const float screenArea =
        static_cast<float>(engine::Screen::Width()) * static_cast<float>(engine::Screen::Height());
    std::vector<engine::UiRect> out;
    for (const engine::ui::UiDrawItem& item : engine::ui::CollectDrawItems(world)) {
        if (!item.object || item.color.a < 0.5f) continue;
        if (engine::Canvas::RootOf(*item.object) == own) continue;
        const bool label = item.kind == engine::ui::DrawKind::Text && !item.text.empty();
        const bool control = item.object->GetComponentInParent<engine::Selectable>() != nullptr;
        if (!label && !control) continue;
        const engine::UiRect r = Bounds(item.corners);
        if (r.width * r.height > 0.4f * screenArea) continue;
        out.push_back(r);
    }
    return out;
}

}  // namespace

void FrameRateMeter::Start(double now) {
    _last = now;
    _frames = 0;
}

bool FrameRateMeter::Frame(double now) {
    ++_frames;
    if (!(now > _last + _interval)) return false;
    const double elapsed = now - _last;
    _fps = static_cast<float>(_frames / elapsed);
    _ms = static_cast<float>(elapsed * 1000.0 / _frames);
    _frames = 0;
    _last = now;
    _measured = true;
    return true;
}

std::string FrameRateMeter::Text() const {
    if (!_measured) return "-- fps\n-- ms";
    return engine::FormatFixed(_fps, 0) + " fps\n" + engine::FormatFixed(_ms, 1) + " ms";
}

engine::Vec2 ClearSpotOnLeftEdge(engine::Vec2 screen, engine::Vec2 box, float margin,
                                 std::span<const engine::UiRect> obstacles) {
    const engine::Vec2 corner{margin, margin};
    engine::UiRect here{corner.x, corner.y, box.x, box.y};
    // Each step lifts the box above every obstacle it covers, so none is met twice.
    for (size_t step = 0; step <= obstacles.size(); ++step) {
        float top = -1;
        for (const engine::UiRect& o : obstacles)
            if (Overlap(here, o)) top = std::max(top, o.y + o.height);
        if (top < 0) return here.Min();
        here.y = top + margin;
        if (here.y + here.height > screen.y - margin) break;
    }
    return corner;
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
    const float scale = std::max(canvas->ScaleFactor(), 1e-3f);
    const engine::Vec2 screen{static_cast<float>(engine::Screen::Width()),
                              static_cast<float>(engine::Screen::Height())};
    const std::vector<engine::UiRect> obstacles = Obstacles(GetWorld(), canvas);
    const engine::Vec2 spot =
        ClearSpotOnLeftEdge(screen, kBoxSize * scale, HudLayout::kSafeMargin * scale, obstacles);
    box->SetAnchoredPosition(spot / scale);
}

void FrameRateOverlay::OnFirstRun() {
    _meter.Start(engine::Time::RealtimeSinceStartup());
    Place();
}

void FrameRateOverlay::OnFrame() {
    if (!_meter.Frame(engine::Time::RealtimeSinceStartup())) return;
    if (engine::Text* label = _label.Get()) label->SetText(_meter.Text());
    Place();
}

fs::path ScreenshotPath(const fs::path& folder, const std::tm& when) {
    const std::string stem = "zentak-" + Padded(when.tm_year + 1900, 4) +
                             Padded(when.tm_mon + 1, 2) + Padded(when.tm_mday, 2) + "-" +
                             Padded(when.tm_hour, 2) + Padded(when.tm_min, 2) +
                             Padded(when.tm_sec, 2);
    fs::path path = folder / (stem + ".png");
    std::error_code ec;
    for (int n = 2; fs::exists(path, ec); ++n)
        path = folder / (stem + "-" + engine::FormatInt(n) + ".png");
    return path;
}

void ScreenshotKey::BeforeFrame() {
    if (engine::Input::GetKeyDown(engine::Key::F12)) Request();
}

std::optional<fs::path> ScreenshotKey::AfterFrame(engine::Renderer& renderer) {
    if (!_pending) return std::nullopt;
    _pending = false;
    const engine::Bitmap picture = renderer.ReadScreen();
    if (picture.Empty()) {
        engine::Log::Error("screenshot: no picture could be read from the screen");
        return std::nullopt;
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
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

void InstallDeveloperTools(engine::World& world, engine::Renderer& renderer,
                           engine::WindowLoopOptions& options) {
    FrameRateOverlay::Create(world);
    auto key = std::make_shared<ScreenshotKey>(ScreenshotFolder());
    options.beforeFrame = [key, before = std::move(options.beforeFrame)](engine::World& w) {
        key->BeforeFrame();
        if (before) before(w);
    };
    options.afterFrame = [key, &renderer, after = std::move(options.afterFrame)](engine::World& w) {
        if (after) after(w);
        key->AfterFrame(renderer);
    };
}

}  // namespace app
