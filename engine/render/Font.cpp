/*
 * Builds glyph atlases, either from a font file through FreeType or from a small built-in bitmap
 * set, and looks glyphs up in them. Both builders collect rasterised glyphs in a FontBuilder and
 * finish in Pack, which places them, fills the atlas and the glyph table. Load falls back to the
 * built-in font, so callers get a font even without a usable file. The default font sits in one
 * shared slot, filled on first use or by SetDefault. DecodeUtf8 supplies the code points that Find
 * expects.
 */
#include "engine/render/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/internal/BitmapFont.h"

namespace engine {

// Rasterised glyphs before packing.
struct FontBuilder {
    struct Pending {
        char32_t c;
        // The atlas position stays 0 until Pack assigns it.
        Glyph glyph;
        std::vector<uint8_t> coverage;  // width * height, rows top to bottom
    };
    std::vector<Pending> pending;

    // Shelf packing into an atlas 1024 wide with a 2-pixel gutter.
    static std::shared_ptr<Font> Pack(FontBuilder& b, std::shared_ptr<Font> font) {
        constexpr int kWidth = 1024, kGutter = 2;
        // Tallest first, so the glyphs sharing a row have similar heights and little space is
        // lost. The order carries no meaning, as glyphs are looked up by code point.
        std::sort(b.pending.begin(), b.pending.end(), [](const Pending& x, const Pending& y) {
            return x.glyph.height > y.glyph.height;
        });
        int x = kGutter, y = kGutter, rowHeight = 0;
        for (Pending& p : b.pending) {
            // Starts a new row when the glyph and its right gutter no longer fit. Glyphs 30 pixels
            // wide advance x by 32 each, so 31 of them fill a row.
            if (x + p.glyph.width + kGutter > kWidth) {
                x = kGutter;
                y += rowHeight + kGutter;
                rowHeight = 0;
            }
            p.glyph.x = x;
            p.glyph.y = y;
            x += p.glyph.width + kGutter;
            rowHeight = std::max(rowHeight, p.glyph.height);
        }
        // As tall as the glyphs need, in steps of 64 rows so the smaller mipmap levels
        // still halve evenly; one byte a pixel.
        constexpr int kRowStep = 64;
        // Rounds up to the next step: y 200, a row of 50 and the gutter make 252, which becomes
        // 256.
        const int height = (y + rowHeight + kGutter + kRowStep - 1) / kRowStep * kRowStep;
        std::vector<uint8_t> atlas(static_cast<size_t>(kWidth) * static_cast<size_t>(height), 0);
        // Copying waits until every position is known, because the atlas height depends on them. A
        // blank has no rows to copy but still enters the table for its advance.
        for (const Pending& p : b.pending) {
            for (int row = 0; row < p.glyph.height; ++row)
                std::copy_n(p.coverage.begin() + row * p.glyph.width, p.glyph.width,
                            atlas.begin() + (p.glyph.y + row) * kWidth + p.glyph.x);
            font->_glyphs[p.c] = p.glyph;
        }
        font->_atlas =
            Texture::CreateCoverage(kWidth, height, std::move(atlas), TextureFilter::Linear);
        return font;
    }

    static std::shared_ptr<Font> BuildBitmap() {
        constexpr int kScale = 6;  // atlas pixels per bitmap pixel
        FontBuilder b;
        for (const internal::BitmapGlyph& g : internal::BitmapGlyphs()) {
            Pending p;
            p.c = static_cast<unsigned char>(g.c);
            p.glyph.width = 5 * kScale;
            p.glyph.height = 7 * kScale;
            // Half a bitmap pixel on the left centres the glyph in its advance: 3 + 30 + 3 = 36.
            // The top bearing equals the height, so glyphs stand on the baseline.
            p.glyph.bearingX = kScale * 0.5f;
            p.glyph.bearingY = 7 * kScale;
            p.glyph.advance = 6 * kScale;
            p.coverage.resize(static_cast<size_t>(p.glyph.width * p.glyph.height));
            // Each source pixel becomes a 6 by 6 block; row 13, column 8 reads source row 2,
            // column 1, which is index 11.
            for (int row = 0; row < p.glyph.height; ++row)
                for (int col = 0; col < p.glyph.width; ++col)
                    p.coverage[static_cast<size_t>(row * p.glyph.width + col)] =
                        g.rows[(row / kScale) * 5 + col / kScale] == '#' ? 255 : 0;
            // A space keeps its advance but takes no room in the atlas.
            if (g.c == ' ') p.glyph.width = p.glyph.height = 0, p.coverage.clear();
            b.pending.push_back(p);
            // Lower-case letters reuse the picture of their capital, so mixed-case text stays
            // readable with this set.
            if (std::isupper(static_cast<unsigned char>(g.c))) {
                p.c = static_cast<char32_t>(std::tolower(static_cast<unsigned char>(g.c)));
                b.pending.push_back(p);
            }
        }
        auto font = std::make_shared<Font>();
        font->_pixelSize = 10 * kScale;
        font->_ascender = 8 * kScale;
        font->_descender = -2 * kScale;
        // Equals ascender minus descender: 48 + 12 = 60 atlas pixels.
        font->_lineHeight = 10 * kScale;
        font->_capHeight = 7 * kScale;
        font->_builtIn = true;
        return Pack(b, font);
    }

    static std::shared_ptr<Font> BuildTrueType(const std::filesystem::path& file, int pixelSize,
                                               std::string& error) {
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) != 0) {
            error = "the font rasteriser did not start";
            return nullptr;
        }
        FT_Face face = nullptr;
        if (FT_New_Face(library, file.c_str(), 0, &face) != 0) {
            FT_Done_FreeType(library);
            error = "cannot read " + file.string();
            return nullptr;
        }
        // A width of 0 tells FreeType to use the same size as the height.
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
        std::vector<char32_t> wanted;
        for (char32_t c = 32; c < 127; ++c) wanted.push_back(c);
        for (char32_t c = 160; c < 256; ++c) wanted.push_back(c);
        // Punctuation the language tables use beyond Latin-1: ellipsis, bullet, euro, dashes
        // and the German and English quotation marks.
        for (char32_t c : {U'\u2026', U'\u2022', U'\u20AC', U'\u2013', U'\u2014', U'\u2018',
                           U'\u2019', U'\u201A', U'\u201C', U'\u201D', U'\u201E'})
            wanted.push_back(c);
        FontBuilder b;
        for (char32_t c : wanted) {
            // Index 0 means the face lacks the character. Skipping it lets Find answer with '?'
            // instead of the face's missing-glyph box; the space is exempt.
            if (FT_Get_Char_Index(face, c) == 0 && c != U' ') continue;
            if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0) continue;
            // FreeType reuses this slot for the next character, so the metrics and pixels must be
            // copied out within this pass.
            const FT_GlyphSlot slot = face->glyph;
            Pending p;
            p.c = c;
            p.glyph.width = static_cast<int>(slot->bitmap.width);
            p.glyph.height = static_cast<int>(slot->bitmap.rows);
            p.glyph.bearingX = static_cast<float>(slot->bitmap_left);
            p.glyph.bearingY = static_cast<float>(slot->bitmap_top);
            // Advances come in 1/64 pixel: 2240 is 35 pixels. The face metrics below use the same
            // unit.
            p.glyph.advance = static_cast<float>(slot->advance.x) / 64.0f;
            p.coverage.resize(static_cast<size_t>(p.glyph.width * p.glyph.height));
            // Rows are copied one by one because the source pitch can be larger than the width,
            // while coverage is tightly packed.
            for (int row = 0; row < p.glyph.height; ++row)
                std::memcpy(&p.coverage[static_cast<size_t>(row * p.glyph.width)],
                            slot->bitmap.buffer + static_cast<ptrdiff_t>(row) * slot->bitmap.pitch,
                            static_cast<size_t>(p.glyph.width));
            b.pending.push_back(std::move(p));
        }
        auto font = std::make_shared<Font>();
        // A reference into the face, so all metrics have to be read before FT_Done_Face.
        const FT_Size_Metrics& m = face->size->metrics;
        font->_pixelSize = static_cast<float>(pixelSize);
        font->_ascender = static_cast<float>(m.ascender) / 64.0f;
        font->_descender = static_cast<float>(m.descender) / 64.0f;
        font->_lineHeight = static_cast<float>(m.height) / 64.0f;
        // An estimate for faces without an H; otherwise the loop below replaces it with the real
        // top of that letter.
        font->_capHeight = font->_ascender * 0.72f;
        for (const Pending& p : b.pending)
            if (p.c == U'H') font->_capHeight = p.glyph.bearingY;
        // Both handles are released before the glyph count is checked, so neither way out leaks
        // them. The pending glyphs own their pixels by now.
        FT_Done_Face(face);
        FT_Done_FreeType(library);
        if (b.pending.size() < 10) {
            error = file.string() + " has almost no usable glyphs";
            return nullptr;
        }
        return Pack(b, font);
    }
};

std::shared_ptr<const Font> Font::Load(const std::filesystem::path& file, int pixelSize) {
    // Filled by whichever step fails and logged once below. The error_code overload keeps a
    // failing file check from throwing.
    std::string error;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = "no font file at " + file.string();
    } else if (auto font = FontBuilder::BuildTrueType(file, std::clamp(pixelSize, 8, 256), error)) {
        return font;
    }
    Log::Warning(error + "; using the built-in bitmap font");
    return BuiltIn();
}

std::shared_ptr<const Font> Font::BuiltIn() {
    // Built once on the first call; later calls share the same font and atlas.
    static const std::shared_ptr<const Font> font = FontBuilder::BuildBitmap();
    return font;
}

namespace {
std::shared_ptr<const Font>& DefaultSlot() {
    static std::shared_ptr<const Font> font;
    return font;
}
}  // namespace

const std::shared_ptr<const Font>& Font::Default() {
    auto& font = DefaultSlot();
    // An empty slot triggers loading, so passing null to SetDefault makes the next call load the
    // default file again. The returned reference is to the slot itself and shows later changes;
    // copy the pointer to hold on to one font.
    if (!font) font = Load(DefaultFontFile());
    return font;
}

void Font::SetDefault(std::shared_ptr<const Font> font) {
    DefaultSlot() = std::move(font);
}

const std::filesystem::path& Font::DefaultFontFile() {
    static const std::filesystem::path file =
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    return file;
}

const Glyph* Font::Find(char32_t c) const {
    // The pointer leads into this font's table, so the caller must keep the font alive while using
    // it.
    if (auto it = _glyphs.find(c); it != _glyphs.end()) return &it->second;
    if (auto it = _glyphs.find(U'?'); it != _glyphs.end()) return &it->second;
    return nullptr;
}

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    // A code point takes at least one byte, so the byte count is an upper limit.
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t c = 0;
        // The leading bits of the first byte give the number of continuation bytes, and the mask
        // keeps its payload bits.
        if (b0 < 0x80) {
            c = b0;
        } else if ((b0 & 0xE0) == 0xC0) {
            c = b0 & 0x1F, extra = 1;
        } else if ((b0 & 0xF0) == 0xE0) {
            c = b0 & 0x0F, extra = 2;
        } else if ((b0 & 0xF8) == 0xF0) {
            c = b0 & 0x07, extra = 3;
        } else {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        // The sequence would run past the end of the text; this check keeps the loop below in
        // bounds.
        if (i + static_cast<size_t>(extra) >= text.size()) {
            out.push_back(U'\uFFFD');
            break;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((b & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC, the euro
            // sign.
            c = (c << 6) | (b & 0x3F);
        }
        if (!ok) {
            out.push_back(U'\uFFFD');
            // Only the first byte is given up, so the one that broke the sequence is read afresh:
            // C3 41 gives U+FFFD and then 'A'.
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

}  // namespace engine
