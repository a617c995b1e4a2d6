/*
 * Turns a UTF-8 string into placed glyph quads in two passes. The first walks the characters with
 * a pen in atlas pixels and notes the glyphs that have ink and how far each line reaches. The
 * second picks one scale for the whole block, shifts each line by its own ink and writes the
 * quads. Lengths stay in atlas pixels, y up, until a quad's corners are multiplied by the scale.
 */
#include "engine/render/TextLayout.h"

#include <algorithm>
#include <limits>

#include "engine/render/Font.h"

namespace engine {
namespace {

// inkLeft and inkRight count only once hasInk is set. A blank line still takes its step of height
// but has no say in the width.
struct Line {
    size_t first = 0, count = 0;  // in `placed`
    float inkLeft = 0, inkRight = 0;
    bool hasInk = false;
};

struct Placed {
    const Glyph* glyph;
    float penX;
};

}  // namespace

TextLayout LayoutText(const Font& font, std::string_view utf8, const TextLayoutDef& def) {
    TextLayout layout;
    const std::u32string text = DecodeUtf8(utf8);
    std::vector<Placed> placed;
    std::vector<Line> lines(1);
    float pen = 0;
    for (char32_t c : text) {
        if (c == U'\n') {
            // The new line's range starts where the last one ended: "ab\nc" gives first 0, count 2
            // and then first 2, count 1.
            lines.push_back({placed.size(), 0, 0, 0, false});
            pen = 0;
            continue;
        }
        if (c == U'\r') continue;
        const Glyph* g = font.Find(c);
        if (!g) continue;
        Line& line = lines.back();
        // A glyph without width, such as a space, moves the pen but leaves no ink, so spaces at a
        // line's ends do not push it off its alignment.
        if (g->width > 0) {
            const float left = pen + g->bearingX, right = left + static_cast<float>(g->width);
            line.inkLeft = line.hasInk ? std::min(line.inkLeft, left) : left;
            line.inkRight = line.hasInk ? std::max(line.inkRight, right) : right;
            line.hasInk = true;
            placed.push_back({g, pen});
            ++line.count;
        }
        pen += g->advance;
    }

    // Keeps the division below from dividing by zero.
    const float em = std::max(1e-3f, font.PixelSize());
    float scale = std::max(0.0f, def.size) / em;
    float widest = 0;
    for (const Line& l : lines)
        if (l.hasInk) widest = std::max(widest, l.inkRight - l.inkLeft);
    // The test passes only with a widest above zero. With scale 0.02 and 100 pixels of ink the
    // line is 2 units wide; a maxWidth of 1.5 brings the scale to 0.015.
    if (def.maxWidth > 0 && widest * scale > def.maxWidth) scale = def.maxWidth / widest;
    layout.scale = scale;

    const float lineStep = font.LineHeight() * def.lineSpacing;
    // From the first line's cap top to the last baseline. Capitals of 20, a step of 30 and three
    // lines give 80; Middle then puts the baselines at 20, -10 and -40.
    const float blockHeight = font.CapHeight() + lineStep * static_cast<float>(lines.size() - 1);
    float firstBaseline = 0;  // in atlas pixels, y up
    switch (def.vertical) {
        case TextVerticalAlign::Top:
            firstBaseline = -font.CapHeight();
            break;
        case TextVerticalAlign::Middle:
            firstBaseline = blockHeight * 0.5f - font.CapHeight();
            break;
        case TextVerticalAlign::Bottom:
            firstBaseline = blockHeight - font.CapHeight();
            break;
    }

    const Vec2 atlasSize{static_cast<float>(font.Atlas()->Width()),
                         static_cast<float>(font.Atlas()->Height())};
    Vec2 lo{std::numeric_limits<float>::max()}, hi{std::numeric_limits<float>::lowest()};
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        if (!line.hasInk) continue;
        float shift = 0;
        switch (def.align) {
            case TextAlign::Left:
                shift = -line.inkLeft;
                break;
            case TextAlign::Center:
                shift = -(line.inkLeft + line.inkRight) * 0.5f;
                break;
            case TextAlign::Right:
                shift = -line.inkRight;
                break;
        }
        const float baseline = firstBaseline - lineStep * static_cast<float>(li);
        for (size_t k = line.first; k < line.first + line.count; ++k) {
            const Glyph& g = *placed[k].glyph;
            GlyphQuad q;
            const float x0 = placed[k].penX + g.bearingX + shift;
            // bearingY is the glyph's top above the baseline, so its bottom lies `height` below
            // that.
            const float y1 = baseline + g.bearingY;
            q.min = Vec2(x0, y1 - static_cast<float>(g.height)) * scale;
            q.max = Vec2(x0 + static_cast<float>(g.width), y1) * scale;
            q.uvTopLeft = Vec2(static_cast<float>(g.x), static_cast<float>(g.y)) / atlasSize;
            q.uvBottomRight =
                Vec2(static_cast<float>(g.x + g.width), static_cast<float>(g.y + g.height)) /
                atlasSize;
            lo = glm::min(lo, q.min);
            hi = glm::max(hi, q.max);
            layout.quads.push_back(q);
        }
    }
    // Without quads the bounds stay zero instead of the reversed extremes they started from.
    if (!layout.quads.empty()) {
        layout.inkMin = lo;
        layout.inkMax = hi;
    }
    return layout;
}

}  // namespace engine
