#pragma once
#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

// Draws one primitive shape with its own material at its object's transform, while
// active and enabled.
class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(PrimitiveShape shape, Material material = {})
        : _shape(shape), _material(std::move(material)) {}

    PrimitiveShape Shape() const { return _shape; }
    void SetShape(PrimitiveShape shape) { _shape = shape; }
    Material& GetMaterial() { return _material; }
    const Material& GetMaterial() const { return _material; }
    void SetMaterial(Material material) { _material = std::move(material); }
    void SetColor(Color color) { _material.color = color; }

private:
    PrimitiveShape _shape = PrimitiveShape::Cube;
    Material _material;
};

// The scene's sun: shines along its object's forward. The first enabled one is used;
// without one the renderer uses a default light from above and behind the camera.
class DirectionalLight : public Component {
public:
    struct Settings {
        Color color{1, 0.96f, 0.9f, 1};
        float intensity = 1.0f;
        Color ambient{0.42f, 0.45f, 0.52f, 1};  // added to every lit surface
    };
    DirectionalLight() = default;
    explicit DirectionalLight(const Settings& settings) : _settings(settings) {}
    const Settings& GetSettings() const { return _settings; }
    Settings& MutableSettings() { return _settings; }

private:
    Settings _settings;
};

}  // namespace engine
