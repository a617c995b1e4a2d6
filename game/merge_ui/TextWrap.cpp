/*
 * Wraps text greedily: words join the current line until its measured width would pass the limit.
 * The whole candidate line is laid out anew for each word, so the cost grows with line length.
 */
#include "game/merge_ui/TextWrap.h"

#include <vector>

#include "engine/render/Font.h"
#include "engine/render/TextLayout.h"

namespace {

float WidthOf(const engine::Font& font, std::string_view line, float fontSize) {
    if (line.empty()) return 0;
    const engine::TextLayout layout =
        engine::LayoutText(font, line, {.size = fontSize, .align = engine::TextAlign::Left});
    return layout.inkMax.x - layout.inkMin.x;
}

// Keeps empty parts: "a", two line breaks and "b" give three parts, so a blank line survives the
// wrapping.
std::vector<std::string_view> Split(std::string_view text, char by) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(by, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return parts;
}

}  // namespace

std::string WrapText(std::string_view text, float fontSize, float width) {
    const std::shared_ptr<const engine::Font>& font = engine::Font::Default();
    // Without a font or a positive size and width nothing can be measured, and the text comes back
    // unchanged.
    if (!font || width <= 0 || fontSize <= 0) return std::string(text);
    std::string out;
    bool firstParagraph = true;
    for (std::string_view paragraph : Split(text, '\n')) {
        if (!firstParagraph) out += '\n';
        firstParagraph = false;
        std::string line;
        for (std::string_view word : Split(paragraph, ' ')) {
            // Runs of spaces give empty words; skipping them leaves one space between words.
            if (word.empty()) continue;
            std::string candidate =
                line.empty() ? std::string(word) : line + ' ' + std::string(word);
            // The first word of a line is taken unmeasured, so an overlong word puts no empty line
            // before itself.
            if (!line.empty() && WidthOf(*font, candidate, fontSize) > width) {
                out += line + '\n';
                line = std::string(word);
            } else {
                line = std::move(candidate);
            }
        }
        out += line;
    }
    return out;
}
