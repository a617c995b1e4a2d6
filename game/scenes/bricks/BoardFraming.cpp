/*
 * Finds a camera position at which the projected box of the field fills a given pixel area. Apply
 * computes the free area for both HUD layouts, fits the camera into each usable one and keeps the
 * layout in which the field comes out taller. FitInto does not solve for the position: it moves
 * the camera, measures with FieldOnScreen and corrects. The window size seen by the last Apply is
 * stored, and OnAfterFrame runs Apply again once the size differs.
 */
#include "game/scenes/bricks/BoardFraming.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "game/scenes/bricks/BricksLayout.h"
#include "game/shell/HudLayout.h"

namespace scenes::bricks {
namespace {

// Cap for each of the two loops in FitInto; 40 steps of 1% in the second can lengthen the distance
// to about 1.49 times.
constexpr int kFitSteps = 40;

// Pixels per HUD layout unit: a shorter window side equal to kShortSide gives 1, twice that gives
// 2.
float Scale(int width, int height) {
    return static_cast<float>(std::min(width, height)) / HudLayout::kShortSide;
}

}  // namespace

ScreenArea BoardFraming::FreeArea(int width, int height, bool sideColumns) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const float scale = Scale(width, height);
    const float margin = HudLayout::kSafeMargin * scale;
    if (sideColumns) {
        const float side = hud::kSideColumn * scale;
        // In a narrow window the columns can take more than the whole width, which makes this
        // width negative; Apply drops such an area.
        return {side, margin, w - 2 * side, h - 2 * margin};
    }
    const float top = hud::kTopBand * scale, bottom = hud::kBottomBand * scale;
    return {margin, bottom, w - 2 * margin, h - top - bottom};
}

ScreenArea BoardFraming::FieldOnScreen(const engine::Camera& camera) {
    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i pick the maximum or minimum of x, y and z: i = 5 is (max x, min y,
        // max z).
        const engine::Vec3 corner{(i & 1) ? kFieldMax.x : kFieldMin.x,
                                  (i & 2) ? kFieldMax.y : kFieldMin.y,
                                  (i & 4) ? kFieldMax.z : kFieldMin.z};
        const engine::Vec3 s = camera.WorldToScreenPoint(corner);
        minX = std::min(minX, s.x);
        maxX = std::max(maxX, s.x);
        minY = std::min(minY, s.y);
        maxY = std::max(maxY, s.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// Leaves the camera where the fit ended. The area must have a positive width and height, since
// both are divisors.
float BoardFraming::FitInto(engine::Camera& camera, const ScreenArea& area) {
    engine::Transform& t = camera.GetTransform();
    const engine::Quat rotation = t.Rotation();
    const engine::Vec3 forward = rotation * engine::Vec3(0, 0, 1);
    const engine::Vec3 up = rotation * engine::Vec3(0, 1, 0);
    const engine::Vec3 right = rotation * engine::Vec3(1, 0, 0);
    const float tanHalf = std::tan(glm::radians(camera.GetSettings().fieldOfView) / 2);
    const float pixelHeight = static_cast<float>(std::max(camera.PixelHeight(), 1));
    engine::Vec3 focus = (kFieldMin + kFieldMax) / 2.0f;
    float distance = 2 * glm::distance(kCameraPosition, kCameraTarget);
    // Near-linear: each step scales the distance by how much too big the field shows and
    // slides the camera across by how far off centre it is.
    for (int i = 0; i < kFitSteps; ++i) {
        t.SetPosition(focus - forward * distance);
        const ScreenArea field = FieldOnScreen(camera);
        // Written as a negation so that a NaN size also ends the loop.
        if (!(field.width > 0 && field.height > 0)) break;
        // The tighter side decides: a field 1200 pixels wide in an area of 600 gives 2, and the
        // distance doubles.
        const float grow = std::max(field.width / area.width, field.height / area.height);
        // World units covered by one pixel at the depth of the focus.
        const float perPixel = 2 * distance * tanHalf / pixelHeight;
        const float dx = (area.x + area.width / 2) - (field.x + field.width / 2);
        const float dy = (area.y + area.height / 2) - (field.y + field.height / 2);
        // Subtracted because the picture moves against the camera: to shift the field 10 pixels
        // right, the camera goes left by 10 pixels' worth.
        focus -= right * (dx * perPixel) + up * (dy * perPixel);
        distance *= std::clamp(grow, 0.5f, 2.0f);
    }
    // Never past the area's edges: the near end grows a little faster than the rest.
    for (int i = 0; i < kFitSteps; ++i) {
        const ScreenArea field = FieldOnScreen(camera);
        if (field.x >= area.x && field.y >= area.y &&
            field.x + field.width <= area.x + area.width &&
            field.y + field.height <= area.y + area.height)
            break;
        distance *= 1.01f;
        t.SetPosition(focus - forward * distance);
    }
    return FieldOnScreen(camera).height;
}

void BoardFraming::Apply() {
    engine::Camera* camera = GetComponent<engine::Camera>();
    if (!camera) return;
    _width = engine::Screen::Width();
    _height = engine::Screen::Height();
    const ScreenArea band = FreeArea(_width, _height, false);
    const ScreenArea columns = FreeArea(_width, _height, true);
    const bool bandFits = band.width > 0 && band.height > 0;
    const bool columnsFit = columns.width > 0 && columns.height > 0;
    if (!bandFits && !columnsFit) return;
    const float inBand = bandFits ? FitInto(*camera, band) : 0;
    const float inColumns = columnsFit ? FitInto(*camera, columns) : 0;
    // An unusable layout counts as 0, and a tie goes to the bands.
    _sideColumns = inColumns > inBand;
    // The camera stands where the last fit left it; fit again when the band won.
    if (!_sideColumns) FitInto(*camera, band);
}

void BoardFraming::OnAfterFrame() {
    if (engine::Screen::Width() != _width || engine::Screen::Height() != _height) Apply();
}

}  // namespace scenes::bricks
