#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Font.h"
#include "engine/render/TextLayout.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

const Font& Bold() {
    return *Font::Default();
}

TEST(Font, TheSystemBoldFontLoadsWithDigitsAndLetters) {
    ASSERT_FALSE(Bold().IsBuiltIn())
        << "the system font " << Font::DefaultFontFile() << " did not load";
    for (char32_t c : U"0123456789AZaz+,")
        if (c) {
            EXPECT_TRUE(Bold().Has(c)) << static_cast<int>(c);
        }
    EXPECT_GT(Bold().CapHeight(), 0.5f * Bold().PixelSize() * 0.8f);
    EXPECT_LT(Bold().CapHeight(), Bold().Ascender());
}

TEST(Font, AMissingFileLogsOnceAndFallsBackToTheBuiltInFont) {
    LogCapture log;
    const auto font = Font::Load("/nonexistent/zentak/font.ttf");
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->IsBuiltIn());
    EXPECT_EQ(log.Count("built-in bitmap font", LogLevel::Warning), 1);
    EXPECT_EQ(log.Lines().size(), 1u);
    // The fallback still shows numbers and words (lower case drawn as capitals).
    const TextLayout layout = LayoutText(*font, "2048 ok", {.size = 1});
    EXPECT_EQ(layout.quads.size(), 6u);
}

TEST(Font, ADamagedFileFallsBackToo) {
    LogCapture log;
    const auto font = Font::Load(ZENTAK_SOURCE_DIR "/CMakeLists.txt");
    EXPECT_TRUE(font->IsBuiltIn());
    EXPECT_EQ(log.Count("built-in bitmap font"), 1);
}

// A number centred on a block's face: the ink is centred on the origin, digits run left
// to right, and long numbers shrink to the face's free width.
// The atlas is one byte a pixel, no taller than its glyphs need (in steps of 64 rows), and
// reads back as white with the glyphs' coverage, for the system font and the built-in one.
TEST(Font, TheAtlasHoldsEveryGlyphAsCoverageWithoutSpareRows) {
    for (const auto& font : {Font::Default(), Font::BuiltIn()}) {
        SCOPED_TRACE(font->IsBuiltIn() ? "built-in" : "system");
        const Texture& atlas = *font->Atlas();
        ASSERT_TRUE(atlas.IsCoverage());
        EXPECT_EQ(atlas.Height() % 64, 0);
        int lowest = 0;
        for (char32_t c : U"0123456789ABZ?") {
            if (!c) continue;
            const Glyph* g = font->Find(c);
            ASSERT_NE(g, nullptr);
            lowest = std::max(lowest, g->y + g->height);
            ASSERT_LE(g->x + g->width, atlas.Width());
            // Some ink in the glyph's box, in the coverage and in the colour pixels alike.
            int ink = 0;
            for (int y = g->y; y < g->y + g->height; ++y)
                for (int x = g->x; x < g->x + g->width; ++x) {
                    const uint8_t a = atlas.Coverage()[static_cast<size_t>(y * atlas.Width() + x)];
                    ink += a > 128;
                    const uint8_t* p = atlas.Pixels().Pixel(x, y);
                    EXPECT_EQ(p[0], 255);
                    EXPECT_EQ(p[3], a);
                }
            EXPECT_GT(ink, 0) << static_cast<int>(c);
        }
        EXPECT_LE(lowest, atlas.Height());
        // The last 64 rows (and the gutter) hold ink: no spare step below the glyphs.
        const auto last = atlas.Coverage().end() - static_cast<std::ptrdiff_t>(66 * atlas.Width());
        EXPECT_TRUE(std::any_of(last, atlas.Coverage().end(), [](uint8_t a) { return a > 0; }));
    }
}

TEST(Texture, CoverageOfTheWrongSizeGivesOneWhitePixelAndAWarning) {
    struct Case {
        int width, height;
        size_t bytes;
        bool usable;
    };
    const Case cases[] = {{4, 2, 8, true}, {4, 2, 7, false}, {0, 2, 0, false}, {-3, 2, 6, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        LogCapture log;
        const TexturePtr t =
            Texture::CreateCoverage(c.width, c.height, std::vector<uint8_t>(c.bytes, 40));
        EXPECT_EQ(log.Count("coverage texture", LogLevel::Warning), c.usable ? 0 : 1);
        EXPECT_EQ(t->Width(), c.usable ? c.width : 1);
        EXPECT_EQ(t->Pixels().Pixel(0, 0)[3], c.usable ? 40 : 255);
        // New colour pixels replace the coverage.
        t->SetPixels(Bitmap::Filled(3, 3, 10, 20, 30));
        EXPECT_FALSE(t->IsCoverage());
        EXPECT_EQ(t->Height(), 3);
        EXPECT_EQ(t->Pixels().Pixel(2, 2)[1], 20);
    }
}

TEST(TextLayout, NumbersAreCentredOnTheFaceAndFitItsWidth) {
    struct Case {
        const char* text;
        float maxWidth;
    };
    const Case cases[] = {{"2", 0.76f},    {"64", 0.76f},    {"512", 0.76f},
                          {"2048", 0.76f}, {"16384", 0.76f}, {"8192", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TextLayout l = LayoutText(Bold(), c.text, {.size = 0.45f, .maxWidth = c.maxWidth});
        ASSERT_EQ(l.quads.size(), std::string(c.text).size());
        EXPECT_NEAR((l.inkMin.x + l.inkMax.x) * 0.5f, 0, 1e-4f);
        // Digits are cap height tall, so their middle is the origin.
        EXPECT_NEAR((l.inkMin.y + l.inkMax.y) * 0.5f, 0, 0.02f);
        if (c.maxWidth > 0) {
            EXPECT_LE(l.inkMax.x - l.inkMin.x, c.maxWidth + 1e-4f);
        }
        for (size_t i = 1; i < l.quads.size(); ++i)
            EXPECT_GT(l.quads[i].min.x, l.quads[i - 1].min.x);
    }
    // Short numbers keep their size: no growing to fill the face.
    const TextLayout two = LayoutText(Bold(), "2", {.size = 0.45f, .maxWidth = 0.76f});
    const TextLayout free = LayoutText(Bold(), "2", {.size = 0.45f});
    EXPECT_FLOAT_EQ(two.scale, free.scale);
}

TEST(TextLayout, AlignmentPutsTheInkEdgeOrMiddleOnTheOrigin) {
    struct Case {
        TextAlign align;
        TextVerticalAlign vertical;
        float x;  // which ink x sits at 0: -1 left edge, 0 middle, 1 right edge
    };
    const Case cases[] = {
        {TextAlign::Left, TextVerticalAlign::Top, -1},
        {TextAlign::Center, TextVerticalAlign::Middle, 0},
        {TextAlign::Right, TextVerticalAlign::Bottom, 1},
    };
    for (const Case& c : cases) {
        const TextLayout l =
            LayoutText(Bold(), "HEH", {.size = 1, .align = c.align, .vertical = c.vertical});
        const float at = c.x < 0   ? l.inkMin.x
                         : c.x > 0 ? l.inkMax.x
                                   : (l.inkMin.x + l.inkMax.x) * 0.5f;
        EXPECT_NEAR(at, 0, 1e-4f);
        const float capTop = l.inkMax.y, baseline = l.inkMin.y;  // capitals only: ink = cap box
        if (c.vertical == TextVerticalAlign::Top) {
            EXPECT_NEAR(capTop, 0, 0.02f);
        }
        if (c.vertical == TextVerticalAlign::Bottom) {
            EXPECT_NEAR(baseline, 0, 0.02f);
        }
    }
}

TEST(TextLayout, LinesStackDownwardsAndUnknownCharactersShowAsQuestionMarks) {
    const TextLayout two =
        LayoutText(Bold(), "A\nB", {.size = 1, .vertical = TextVerticalAlign::Top});
    ASSERT_EQ(two.quads.size(), 2u);
    EXPECT_LT(two.quads[1].max.y, two.quads[0].min.y);
    const TextLayout odd = LayoutText(Bold(), "\xE4\xB8\xAD", {.size = 1});  // a CJK character
    const TextLayout question = LayoutText(Bold(), "?", {.size = 1});
    ASSERT_EQ(odd.quads.size(), 1u);
    EXPECT_EQ(odd.quads[0].uvTopLeft, question.quads[0].uvTopLeft);
    EXPECT_TRUE(LayoutText(Bold(), "", {.size = 1}).quads.empty());
    EXPECT_TRUE(LayoutText(Bold(), "   ", {.size = 1}).quads.empty());
}

TEST(Utf8, DecodesAndReplacesMalformedBytes) {
    struct Case {
        std::string in;
        std::u32string out;
    };
    const Case cases[] = {
        {"12", U"12"},
        {"\xC3\xA9t\xC3\xA9", U"\u00E9t\u00E9"},
        {"\xE2\x80\xA6", U"\u2026"},
        {"a\xFF"
         "b",
         U"a\uFFFDb"},
        {"\xC3", U"\uFFFD"},  // cut short
        {"\xE2\x28\xA1", U"\uFFFD(\uFFFD"},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.in), c.out) << c.in;
}

TEST(FaceLabels, SixLabelsSitOnTheFacesAndFaceOutwards) {
    World world;
    SceneObject& cube = world.CreateObject("Block");
    cube.GetTransform().SetPosition({2, 0.5f, 3});
    const auto labels = AddFaceLabels(cube, {.text = "128"});
    ASSERT_EQ(labels.size(), 6u);
    const Vec3 normals[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (size_t i = 0; i < 6; ++i) {
        const Transform& t = labels[i]->GetTransform();
        EXPECT_NEAR(
            glm::distance(t.Position(), cube.GetTransform().Position() + normals[i] * 0.502f), 0,
            1e-4f);
        // The reader looks into the face, along -normal.
        EXPECT_NEAR(glm::dot(t.Forward(), -normals[i]), 1, 1e-4f) << i;
        EXPECT_EQ(labels[i]->Text(), "128");
        EXPECT_LE(labels[i]->Layout().inkMax.x - labels[i]->Layout().inkMin.x, 1.0f);
    }
    // Side faces read upright; the top face's text points away from a viewer at -Z.
    EXPECT_NEAR(labels[0]->GetTransform().Up().y, 1, 1e-4f);
    EXPECT_NEAR(labels[2]->GetTransform().Up().z, 1, 1e-4f);
    labels[0]->SetText("256");
    EXPECT_EQ(labels[0]->Layout().quads.size(), 3u);
}

}  // namespace
}  // namespace engine
