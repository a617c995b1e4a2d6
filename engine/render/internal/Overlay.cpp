#include "engine/render/internal/Overlay.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Font.h"
#include "engine/render/Sprites.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/DrawList.h"

namespace engine::internal {
namespace {

constexpr float kPi = 3.14159265358979f;

// Maps a point of the unit square (u right, v up) onto the element's drawn corners.
struct Frame {
    std::array<Vec2, 4> c;  // bottom-left, top-left, top-right, bottom-right
    Vec2 At(Vec2 uv) const {
        const Vec2 bottom = c[0] + (c[3] - c[0]) * uv.x;
        const Vec2 top = c[1] + (c[2] - c[1]) * uv.x;
        return bottom + (top - bottom) * uv.y;
    }
};

Vec4 ToVec4(Color c) {
    return {c.r, c.g, c.b, c.a};
}

// Builds the runs: an element joins an earlier run of its texture and clip when nothing
// drawn since that run overlaps it, so the picture is the same with fewer draws.
class Runs {
public:
    explicit Runs(std::vector<Batch>& runs) : _runs(runs) {}

    // Where the element's triangles go; Commit files them.
    Batch& For(const TexturePtr& texture, const ui::UiDrawItem& item) {
        const Vec4 clip = item.clipped
                              ? Vec4(item.clip.x, item.clip.y, item.clip.width, item.clip.height)
                              : Vec4(0);
        _item.texture = texture;
        _item.clipped = item.clipped;
        _item.clip = clip;
        _item.vertices.clear();
        return _item;
    }

    void Commit() {
        if (_item.vertices.empty()) return;
        Vec4 box{_item.vertices[0].position.x, _item.vertices[0].position.y,
                 _item.vertices[0].position.x, _item.vertices[0].position.y};
        for (const BatchVertex& v : _item.vertices) {
            box.x = std::min(box.x, v.position.x);
            box.y = std::min(box.y, v.position.y);
            box.z = std::max(box.z, v.position.x);
            box.w = std::max(box.w, v.position.y);
        }
        // A pixel of margin: edges that touch may share pixels.
        box += Vec4(-1, -1, 1, 1);
        size_t target = _runs.size();
        for (size_t i = _runs.size(); i-- > 0;) {
            const Batch& run = _runs[i];
            if (run.texture == _item.texture && run.clipped == _item.clipped &&
                run.clip == _item.clip) {
                target = i;
                break;
            }
            if (Overlaps(_bounds[i], box)) break;
        }
        if (target == _runs.size()) {
            _runs.push_back({_item.texture, {}, _item.clipped, _item.clip});
            _bounds.push_back(box);
        }
        Batch& run = _runs[target];
        run.vertices.insert(run.vertices.end(), _item.vertices.begin(), _item.vertices.end());
        Vec4& b = _bounds[target];
        b = {std::min(b.x, box.x), std::min(b.y, box.y), std::max(b.z, box.z),
             std::max(b.w, box.w)};
    }

private:
    static bool Overlaps(const Vec4& a, const Vec4& b) {
        return a.x < b.z && b.x < a.z && a.y < b.w && b.y < a.w;
    }

    std::vector<Batch>& _runs;
    std::vector<Vec4> _bounds;  // min x, min y, max x, max y of each run
    Batch _item;
};

void Triangle(Batch& b, Vec2 p0, Vec2 p1, Vec2 p2, Vec2 t0, Vec2 t1, Vec2 t2, Vec4 color) {
    b.vertices.insert(b.vertices.end(),
                      {{{p0, 0}, t0, color}, {{p1, 0}, t1, color}, {{p2, 0}, t2, color}});
}

// Texture coordinates of a unit-square point: the image's uv rectangle, rows top-down.
Vec2 TexCoord(const UiRect& uvRect, Vec2 uv) {
    return {uvRect.x + uv.x * uvRect.width, 1 - (uvRect.y + uv.y * uvRect.height)};
}

// The part of the unit square a linear fill leaves visible.
void LinearFill(const ui::UiDrawItem& item, Vec2& lo, Vec2& hi) {
    const float t = std::clamp(item.fillAmount, 0.0f, 1.0f);
    lo = {0, 0};
    hi = {1, 1};
    if (item.fillMethod == FillMethod::Horizontal) {
        if (item.fillOrigin == FillOrigin::Right)
            lo.x = 1 - t;
        else
            hi.x = t;
    } else {
        if (item.fillOrigin == FillOrigin::Top)
            lo.y = 1 - t;
        else
            hi.y = t;
    }
}

// Where a ray from the square's centre at `angle` (radians, counter-clockwise from +u)
// leaves the unit square.
Vec2 SquareEdge(float angle) {
    const Vec2 d{std::cos(angle), std::sin(angle)};
    const float m = std::max(std::abs(d.x), std::abs(d.y));
    return Vec2(0.5f) + d * (0.5f / m);
}

void RadialFill(Batch& b, const Frame& f, const ui::UiDrawItem& item, Vec4 color) {
    const float amount = std::clamp(item.fillAmount, 0.0f, 1.0f);
    if (amount <= 0) return;
    float start = 0;
    switch (item.fillOrigin) {
        case FillOrigin::Right:
            start = 0;
            break;
        case FillOrigin::Top:
            start = kPi * 0.5f;
            break;
        case FillOrigin::Left:
            start = kPi;
            break;
        case FillOrigin::Bottom:
            start = kPi * 1.5f;
            break;
    }
    const float sweep = amount * 2 * kPi * (item.fillClockwise ? -1.0f : 1.0f);
    // A fan from the centre to the sweep's ends and every corner passed: between two of
    // those the fill's edge is one straight side of the square, so more triangles would
    // cover the same pixels, each one more to set up and its edges shaded twice.
    std::vector<float> angles{start, start + sweep};
    for (int k = -8; k <= 8; ++k) {
        const float corner = kPi * 0.25f + kPi * 0.5f * static_cast<float>(k);
        const float rel = (corner - start) / sweep;
        if (rel > 0 && rel < 1) angles.push_back(corner);
    }
    std::sort(angles.begin(), angles.end(),
              [&](float a, float c) { return (a - start) / sweep < (c - start) / sweep; });
    const Vec2 centre{0.5f, 0.5f};
    for (size_t i = 1; i < angles.size(); ++i) {
        const Vec2 a = SquareEdge(angles[i - 1]), c = SquareEdge(angles[i]);
        Triangle(b, f.At(centre), f.At(a), f.At(c), TexCoord(item.uvRect, centre),
                 TexCoord(item.uvRect, a), TexCoord(item.uvRect, c), color);
    }
}

int AddImage(Runs& runs, const ui::UiDrawItem& item) {
    const TexturePtr texture = Sprites::Find(item.sprite);
    Batch& b = runs.For(texture, item);
    const Frame f{item.corners};
    const Vec4 color = ToVec4(item.color);
    if (item.fillMethod == FillMethod::Radial360) {
        RadialFill(b, f, item, color);
        return 1;
    }
    Vec2 lo{0, 0}, hi{1, 1};
    if (item.fillMethod == FillMethod::Horizontal || item.fillMethod == FillMethod::Vertical)
        LinearFill(item, lo, hi);
    if (hi.x <= lo.x || hi.y <= lo.y) return 0;
    const Vec2 q0{lo.x, lo.y}, q1{hi.x, lo.y}, q2{hi.x, hi.y}, q3{lo.x, hi.y};
    const UiRect& uv = item.uvRect;
    Triangle(b, f.At(q0), f.At(q1), f.At(q2), TexCoord(uv, q0), TexCoord(uv, q1), TexCoord(uv, q2),
             color);
    Triangle(b, f.At(q0), f.At(q2), f.At(q3), TexCoord(uv, q0), TexCoord(uv, q2), TexCoord(uv, q3),
             color);
    return 1;
}

TextLayoutDef LabelLayout(const ui::UiDrawItem& item, Vec2& anchor) {
    TextLayoutDef def;
    def.size = item.fontSize;
    const UiRect& r = item.rect;
    const int a = static_cast<int>(item.alignment);
    const int column = a % 3, row = a / 3;  // row 0 upper, 1 middle, 2 lower
    def.align = column == 0 ? TextAlign::Left : column == 1 ? TextAlign::Center : TextAlign::Right;
    def.vertical = row == 0   ? TextVerticalAlign::Top
                   : row == 1 ? TextVerticalAlign::Middle
                              : TextVerticalAlign::Bottom;
    anchor.x = column == 0 ? r.x : column == 1 ? r.x + r.width * 0.5f : r.x + r.width;
    anchor.y = row == 0 ? r.y + r.height : row == 1 ? r.y + r.height * 0.5f : r.y;
    return def;
}

int AddText(Runs& runs, const ui::UiDrawItem& item) {
    if (item.text.empty() || item.fontSize <= 0) return 0;
    const Font& font = *Font::Default();
    Vec2 anchor;
    const TextLayoutDef def = LabelLayout(item, anchor);
    const TextLayout layout = LayoutText(font, item.text, def);
    if (layout.quads.empty()) return 0;
    // Keep the line inside the box: drop the top by the space above capitals, lift the
    // bottom by the descender.
    const float unit = def.size / std::max(1.0f, font.PixelSize());
    if (def.vertical == TextVerticalAlign::Top)
        anchor.y -= (font.Ascender() - font.CapHeight()) * unit;
    if (def.vertical == TextVerticalAlign::Bottom) anchor.y -= font.Descender() * unit;

    // Text is laid out in the unrotated box, then carried onto the drawn corners.
    const UiRect& r = item.rect;
    const Frame f{item.corners};
    const auto toFrame = [&](Vec2 p) {
        const Vec2 uv{r.width > 0 ? (p.x - r.x) / r.width : 0.5f,
                      r.height > 0 ? (p.y - r.y) / r.height : 0.5f};
        return f.At(uv);
    };
    Batch& b = runs.For(font.Atlas(), item);
    const auto emit = [&](Vec2 offset, Vec4 color) {
        for (const GlyphQuad& q : layout.quads) {
            const Vec2 p0 = toFrame(anchor + offset + q.min), p2 = toFrame(anchor + offset + q.max);
            const Vec2 p1 = toFrame(anchor + offset + Vec2(q.max.x, q.min.y));
            const Vec2 p3 = toFrame(anchor + offset + Vec2(q.min.x, q.max.y));
            const Vec2 t0{q.uvTopLeft.x, q.uvBottomRight.y}, t2{q.uvBottomRight.x, q.uvTopLeft.y};
            const Vec2 t1{t2.x, t0.y}, t3{t0.x, t2.y};
            Triangle(b, p0, p1, p2, t0, t1, t2, color);
            Triangle(b, p0, p2, p3, t0, t2, t3, color);
        }
    };
    if (item.shadow.enabled) emit(item.shadow.offset, ToVec4(item.shadow.color));
    if (item.outline.enabled && item.outline.width > 0) {
        const float w = item.outline.width;
        for (const Vec2 d : {Vec2(-w, 0), Vec2(w, 0), Vec2(0, -w), Vec2(0, w), Vec2(-w, -w) * 0.7f,
                             Vec2(w, w) * 0.7f, Vec2(-w, w) * 0.7f, Vec2(w, -w) * 0.7f})
            emit(d, ToVec4(item.outline.color));
    }
    emit({0, 0}, ToVec4(item.color));
    return static_cast<int>(layout.quads.size());
}

}  // namespace

void CollectOverlay(World& world, std::vector<Batch>& runs, int& quads) {
    runs.clear();
    quads = 0;
    Runs builder(runs);
    for (const ui::UiDrawItem& item : ui::CollectDrawItems(world)) {
        if (item.color.a <= 0) continue;
        quads +=
            item.kind == ui::DrawKind::Image ? AddImage(builder, item) : AddText(builder, item);
        builder.Commit();
    }
}

}  // namespace engine::internal
