#pragma once
#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

struct TextOutline {
    bool enabled = false;
    Color color{0, 0, 0, 1};
    float width = 1;  // canvas units
};

struct TextShadow {
    bool enabled = false;
    Color color{0, 0, 0, 0.5f};
    Vec2 offset{1, -1};  // canvas units
};

// A text label placed in its rectangle by the alignment; lines break at '\n' only, and the
// size never adapts to the text. Unlike images, labels let presses through by default.
class Text : public Graphic {
public:
    Text() : Graphic(false) { SetColor({0.2f, 0.2f, 0.2f, 1}); }

    const std::string& GetText() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    // Canvas units (reference pixels); scaled with the canvas. Non-positive or non-finite
    // sizes are logged and ignored.
    float FontSize() const { return _fontSize; }
    void SetFontSize(float size);
    TextAlignment Alignment() const { return _alignment; }
    void SetAlignment(TextAlignment alignment) { _alignment = alignment; }
    const TextOutline& Outline() const { return _outline; }
    void SetOutline(const TextOutline& outline) { _outline = outline; }
    const TextShadow& Shadow() const { return _shadow; }
    void SetShadow(const TextShadow& shadow) { _shadow = shadow; }

private:
    std::string _text;
    float _fontSize = 32;
    TextAlignment _alignment = TextAlignment::MiddleCenter;
    TextOutline _outline;
    TextShadow _shadow;
};

}  // namespace engine
