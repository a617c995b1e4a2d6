/*
 * Keeps a text's settings and lays it out lazily: a change to text or settings only marks the
 * cached layout stale, and the next Layout() call rebuilds it. AddFaceLabels uses the component to
 * put the same text on six children of a cube.
 */
#include "engine/render/TextMesh.h"

#include <array>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Font.h"

namespace engine {

void TextMesh::SetText(std::string text) {
    // Equal text keeps the cached layout; SetSettings makes no such check.
    if (text == _settings.text) return;
    _settings.text = std::move(text);
    _dirty = true;
}

void TextMesh::SetSettings(Settings settings) {
    _settings = std::move(settings);
    _dirty = true;
}

const Font& TextMesh::GetFont() const {
    return _settings.font ? *_settings.font : *Font::Default();
}

// The cache is mutable so that a const reader can refresh it. The reference stays the same object,
// whose contents the next rebuild replaces.
const TextLayout& TextMesh::Layout() const {
    if (_dirty) {
        _layout = LayoutText(GetFont(), _settings.text,
                             {.size = _settings.size,
                              .align = _settings.align,
                              .vertical = _settings.vertical,
                              .maxWidth = _settings.maxWidth});
        _dirty = false;
    }
    return _layout;
}

std::vector<TextMesh*> AddFaceLabels(SceneObject& cube, const FaceLabelsDef& def) {
    struct Face {
        const char* name;
        Vec3 normal, up;
    };
    static constexpr std::array<Face, 6> kFaces{{
        {"Label+X", {1, 0, 0}, {0, 1, 0}},
        {"Label-X", {-1, 0, 0}, {0, 1, 0}},
        {"Label+Y", {0, 1, 0}, {0, 0, 1}},
        {"Label-Y", {0, -1, 0}, {0, 0, -1}},
        {"Label+Z", {0, 0, 1}, {0, 1, 0}},
        {"Label-Z", {0, 0, -1}, {0, 1, 0}},
    }};
    // Just off the surface so the text never fights the face for depth.
    const float lift = def.faceSize * 0.5f + 0.002f;
    std::vector<TextMesh*> labels;
    for (const Face& f : kFaces) {
        SceneObject& label = cube.GetWorld().CreateObject(f.name, &cube.GetTransform());
        label.GetTransform().SetLocalPosition(f.normal * lift);
        // The reader looks into the face: forward = -normal.
        label.GetTransform().SetLocalRotation(glm::quatLookAtLH(-f.normal, f.up));
        TextMesh::Settings s;
        s.text = def.text;
        s.color = def.color;
        s.size = def.textSize;
        // A face of 1 with margins of 0.12 leaves 0.76. The floor matters because LayoutText takes
        // a maxWidth of zero or less as no limit.
        s.maxWidth = std::max(0.01f, def.faceSize - 2 * def.margin);
        labels.push_back(label.AddComponent<TextMesh>(std::move(s)));
    }
    return labels;
}

}  // namespace engine
