#pragma once
#include <span>

namespace engine::internal {

// A 5 x 7 bitmap glyph: rows top to bottom, '#' = ink.
struct BitmapGlyph {
    char c;
    const char* rows;  // 35 characters
};

std::span<const BitmapGlyph> BitmapGlyphs();

}  // namespace engine::internal
