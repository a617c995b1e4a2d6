#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Font;

enum class TextAlign { Left, Center, Right };
enum class TextVerticalAlign { Top, Middle, Bottom };

struct TextLayoutDef {
    float size = 1;  // units per em
    TextAlign align = TextAlign::Center;
    TextVerticalAlign vertical = TextVerticalAlign::Middle;
    // > 0: the text shrinks (never grows) so its widest line fits, in units.
    float maxWidth = 0;
    float lineSpacing = 1;  // times the font's line height
};

// A glyph's rectangle in the text's plane (x right, y up) and its atlas corners.
struct GlyphQuad {
    Vec2 min{0, 0}, max{0, 0};                  // units
    Vec2 uvTopLeft{0, 0}, uvBottomRight{0, 0};  // atlas, 0..1, v down
};

struct TextLayout {
    std::vector<GlyphQuad> quads;
    Vec2 inkMin{0, 0}, inkMax{0, 0};  // bounds of every quad, units
    float scale = 1;                  // units per atlas pixel after any shrinking
};

// Lays `utf8` out around the origin: Left/Center/Right put the ink's left edge, middle or
// right edge at x = 0; Top/Middle/Bottom put the first line's cap top, the middle of the
// capitals of the whole block, or the last baseline at y = 0. '\n' starts a new line;
// a character the font lacks shows as '?'.
TextLayout LayoutText(const Font& font, std::string_view utf8, const TextLayoutDef& def);

}  // namespace engine
