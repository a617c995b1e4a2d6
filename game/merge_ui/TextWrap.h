#pragma once
#include <string>
#include <string_view>

// `text` with line breaks put between words so no line is wider than `width` canvas units
// at `fontSize` in the interface font. A single word wider than that keeps its own line;
// breaks already in the text stay.
std::string WrapText(std::string_view text, float fontSize, float width);
