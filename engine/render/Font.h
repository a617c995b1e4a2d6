#pragma once
#include <filesystem>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

// One glyph in the atlas; metrics in atlas pixels.
struct Glyph {
    int x = 0, y = 0;           // top-left in the atlas (rows top to bottom)
    int width = 0, height = 0;  // bitmap size, 0 for blanks
    float bearingX = 0;         // pen to the bitmap's left edge
    float bearingY = 0;         // baseline up to the bitmap's top edge
    float advance = 0;          // pen step to the next glyph
};

// A glyph atlas rasterised once at start: white pixels whose alpha is the coverage.
class Font {
public:
    // Rasterises a TrueType/OpenType file at `pixelSize`. A file that cannot be used gives
    // one log line and the built-in bitmap font.
    static std::shared_ptr<const Font> Load(const std::filesystem::path& file, int pixelSize = 64);
    // Blocky digits, capital letters and common signs; needs no file.
    static std::shared_ptr<const Font> BuiltIn();
    // The bold sans-serif of the system fonts (built on first use), or the built-in one.
    static const std::shared_ptr<const Font>& Default();
    static void SetDefault(std::shared_ptr<const Font> font);
    static const std::filesystem::path& DefaultFontFile();

    // The glyph of `c`, else of '?', else null.
    const Glyph* Find(char32_t c) const;
    bool Has(char32_t c) const { return _glyphs.count(c) != 0; }
    const TexturePtr& Atlas() const { return _atlas; }
    float PixelSize() const { return _pixelSize; }  // the em, in atlas pixels
    float Ascender() const { return _ascender; }    // above the baseline, pixels
    float Descender() const { return _descender; }  // below the baseline (negative), pixels
    float LineHeight() const { return _lineHeight; }
    float CapHeight() const { return _capHeight; }  // height of capitals and digits
    bool IsBuiltIn() const { return _builtIn; }

    Font() = default;

private:
    friend struct FontBuilder;
    std::unordered_map<char32_t, Glyph> _glyphs;
    TexturePtr _atlas;
    float _pixelSize = 0, _ascender = 0, _descender = 0, _lineHeight = 0, _capHeight = 0;
    bool _builtIn = false;
};

// UTF-8 to code points; a malformed byte becomes U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace engine
