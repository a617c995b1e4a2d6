#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

namespace engine {
class SceneObject;
class World;
}  // namespace engine

namespace engine::ui {

enum class DrawKind { Image, Text };

// One element to draw, in screen pixels (origin bottom-left). Items come back to front.
struct UiDrawItem {
    DrawKind kind = DrawKind::Image;
    const SceneObject* object = nullptr;
    int canvasSortOrder = 0;
    // The element's box scaled about its pivot, before rotation.
    UiRect rect;
    Vec2 pivot{0, 0};    // pixels; the point the box turns about
    float rotation = 0;  // degrees, counter-clockwise
    // The box as drawn: bottom-left, top-left, top-right, bottom-right (rotation applied;
    // exact also for mirrored or sheared boxes, where rect/rotation are approximate).
    std::array<Vec2, 4> corners{};
    Color color;  // colour × selectable tint × canvas group alpha
    bool clipped = false;
    UiRect clip;  // pixels; draw only inside it when clipped

    // Image
    std::string sprite;  // texture name; empty: plain colour
    FillMethod fillMethod = FillMethod::None;
    FillOrigin fillOrigin = FillOrigin::Left;
    float fillAmount = 1;  // 0..1
    bool fillClockwise = true;
    UiRect uvRect{0, 0, 1, 1};

    // Text
    std::string text;
    float fontSize = 0;  // pixels
    TextAlignment alignment = TextAlignment::MiddleCenter;
    TextOutline outline;  // width in pixels, colour with alpha applied
    TextShadow shadow;    // offset in pixels, colour with alpha applied
};

// Walks every active, enabled root canvas of `world` in drawing order (sort order, then
// hierarchy order) and returns its active, enabled images and labels. Elements under a
// fully transparent canvas group are left out.
std::vector<UiDrawItem> CollectDrawItems(World& world);

}  // namespace engine::ui
