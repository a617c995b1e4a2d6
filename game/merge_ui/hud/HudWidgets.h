#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
class Button;
class Image;
class Transform;
}  // namespace engine

// The look of the merge game's interface: dark translucent cards over the bright board,
// the shell's light text and accents, flat buttons with a darker lip.
namespace scenes::hud {

inline constexpr engine::Color kCard{0.10f, 0.12f, 0.22f, 0.86f};
inline constexpr engine::Color kDynamite{0.88f, 0.24f, 0.18f, 1};
inline constexpr engine::Color kWildcard{0.45f, 0.40f, 0.92f, 1};
inline constexpr engine::Color kDanger{0.95f, 0.22f, 0.16f, 1};
inline constexpr const char* kClickPlacement = "hud";  // analytics of button clicks
inline constexpr const char* kStripesSprite = "hud_stripes";
inline constexpr float kStripesRepeat = 0.25f;  // texture widths per stripe period

// A flat card to hold labels; takes no presses unless `blocksPresses`.
engine::Image& Card(engine::Transform& parent, const std::string& name,
                    const engine::RectLayout& layout, engine::Color color = kCard,
                    bool blocksPresses = false);

struct LabelDef {
    std::string name = "Label";
    engine::RectLayout layout;
    std::string text;
    float fontSize = 28;  // canvas units
    engine::Color color{0.96f, 0.97f, 1.0f, 1};
    engine::TextAlignment alignment = engine::TextAlignment::MiddleCenter;
};
// A light label with a soft drop shadow, readable over the board.
engine::Text& Label(engine::Transform& parent, const LabelDef& def);

struct ButtonDef {
    std::string name;
    engine::RectLayout layout;
    engine::Color color;
    std::string label;
    float fontSize = 30;     // canvas units
    std::string caption;     // a smaller second line; empty for none
    float captionSize = 22;  // canvas units
};
// A flat button whose clicks are reported to analytics.
engine::Button& Button(engine::Transform& parent, const ButtonDef& def);

// A rounded tile with a short mark on it, drawn like the board's items.
engine::Image& ItemIcon(engine::Transform& parent, const std::string& name,
                        const engine::RectLayout& layout, engine::Color color,
                        const std::string& mark, engine::Color markColor);

// Registers the diagonal stripes the danger bar scrolls (four periods across its width).
void RegisterStripes();

}  // namespace scenes::hud
