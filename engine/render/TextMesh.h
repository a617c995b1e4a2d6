#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/TextLayout.h"

namespace engine {

class Font;

// Text in the world, in its object's XY plane, read by a viewer looking along the
// object's forward (+Z): a number on a block's face, a label over an item.
class TextMesh : public Component {
public:
    struct Settings {
        std::string text;
        Color color{1, 1, 1, 1};
        float size = 0.5f;  // units per em
        TextAlign align = TextAlign::Center;
        TextVerticalAlign vertical = TextVerticalAlign::Middle;
        float maxWidth = 0;                // units; > 0 shrinks long texts to fit
        std::shared_ptr<const Font> font;  // null: Font::Default()
    };
    TextMesh() = default;
    explicit TextMesh(Settings settings) : _settings(std::move(settings)) {}

    const std::string& Text() const { return _settings.text; }
    void SetText(std::string text);
    Color GetColor() const { return _settings.color; }
    void SetColor(Color color) { _settings.color = color; }
    const Settings& GetSettings() const { return _settings; }
    void SetSettings(Settings settings);

    const Font& GetFont() const;
    // Laid out again only after a change.
    const TextLayout& Layout() const;

private:
    Settings _settings;
    mutable TextLayout _layout;
    mutable bool _dirty = true;
};

struct FaceLabelsDef {
    float faceSize = 1;      // units, the cube's edge in its own space
    float textSize = 0.45f;  // units per em
    float margin = 0.12f;    // units kept free at each side of the text
    Color color{1, 1, 1, 1};
    std::string text;
};

// Six labels on the faces of a unit cube owned by `cube`, one child object per face
// ("Label+X", "Label-X", ...), each facing outwards and upright (top and bottom faces
// read upright from -Z). Returned in the order +X, -X, +Y, -Y, +Z, -Z.
std::vector<TextMesh*> AddFaceLabels(SceneObject& cube, const FaceLabelsDef& def);

}  // namespace engine
