/*
 * Scales a screen overlay to the screen size and decides which canvases are drawn and in what
 * order. Each canvas enters a shared registry in OnCreated and leaves it in its destructor,
 * because the registry holds raw pointers and owns nothing. The draw order is worked out from that
 * registry on request, and nested canvases are left out because their root covers them.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/internal/CanvasRegistry.h"

namespace engine {
namespace {

bool PositiveFinite(float v) {
    return std::isfinite(v) && v > 0;
}

}  // namespace

Canvas::Canvas() = default;
Canvas::~Canvas() {
    detail::UnregisterCanvas(*this);
}

void Canvas::OnCreated() {
    detail::RegisterCanvas(*this);
    // Remembers the last world warned about, so several canvases created in a row in one world log
    // the message once.
    static const World* warned = nullptr;
    if (!GetWorld().GetSystem<EventSystem>() && warned != &GetWorld()) {
        warned = &GetWorld();
        Log::Warning("canvas " + Owner().Name() +
                     ": this world has no event system, so the interface ignores the pointer "
                     "(install one with EventSystem::Install)");
    }
    if (!Owner().GetComponent<RectTransform>()) Owner().AddComponent<RectTransform>();
}

void Canvas::SetScaling(const CanvasScaling& scaling) {
    // A fresh CanvasScaling supplies the fallback values; a bad field is replaced alone and the
    // valid ones stay.
    const CanvasScaling defaults;
    _scaling = scaling;
    if (!PositiveFinite(scaling.referenceResolution.x) ||
        !PositiveFinite(scaling.referenceResolution.y)) {
        Log::Warning("canvas " + Owner().Name() +
                     ": reference resolution must be positive; using 1280x720");
        _scaling.referenceResolution = defaults.referenceResolution;
    }
    if (!PositiveFinite(scaling.scaleFactor)) {
        Log::Warning("canvas " + Owner().Name() + ": scale factor must be positive; using 1");
        _scaling.scaleFactor = defaults.scaleFactor;
    }
    // Tested before the clamp, which would let NaN through.
    if (!std::isfinite(scaling.matchWidthOrHeight)) {
        Log::Warning("canvas " + Owner().Name() + ": width/height match must be a number; using 0");
        _scaling.matchWidthOrHeight = 0;
    }
    _scaling.matchWidthOrHeight = std::clamp(_scaling.matchWidthOrHeight, 0.0f, 1.0f);
}

float Canvas::ScaleFactor() const {
    if (_scaling.mode == CanvasScaleMode::ConstantPixelSize) return _scaling.scaleFactor;
    // Blending logarithms weighs doubling and halving equally. With a 1280x720 reference, a
    // 2560x720 screen and a match of 0.5, logW is 1, logH is 0 and the factor is 2^0.5, about
    // 1.41.
    const float logW =
        std::log2(static_cast<float>(Screen::Width()) / _scaling.referenceResolution.x);
    const float logH =
        std::log2(static_cast<float>(Screen::Height()) / _scaling.referenceResolution.y);
    return std::exp2(logW + (logH - logW) * _scaling.matchWidthOrHeight);
}

Vec2 Canvas::Size() const {
    return Vec2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())) /
           ScaleFactor();
}

// Looks for the component, not whether it is enabled, so a canvas under a disabled one still does
// not count as a root.
bool Canvas::IsRootCanvas() const {
    for (const Transform* t = Owner().GetTransform().Parent(); t; t = t->Parent())
        if (t->Owner().GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::RootOf(const SceneObject& object) {
    Canvas* root = nullptr;
    // Keeps climbing after a hit, so the topmost canvas overwrites nearer ones.
    for (const Transform* t = &object.GetTransform(); t; t = t->Parent())
        if (Canvas* c = t->Owner().GetComponent<Canvas>()) root = c;
    return root;
}

namespace detail {
namespace {
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> canvases;
    return canvases;
}
}  // namespace

void RegisterCanvas(Canvas& canvas) {
    Registry().push_back(&canvas);
}
void UnregisterCanvas(Canvas& canvas) {
    std::erase(Registry(), &canvas);
}

std::vector<Canvas*> RootCanvasesInDrawOrder(const World& world) {
    std::vector<Canvas*> out;
    for (Canvas* c : Registry())
        if (&c->GetWorld() == &world && c->IsActiveAndEnabled() && c->IsRootCanvas())
            out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        // Instance ids break ties, so the result does not depend on the registry's order.
        if (a->SortOrder() != b->SortOrder()) return a->SortOrder() < b->SortOrder();
        return a->InstanceId() < b->InstanceId();
    });
    return out;
}

}  // namespace detail
}  // namespace engine
