#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/render/RenderTexture.h"

namespace engine {

struct Ray {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};  // unit
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

enum class Projection { Perspective, Orthographic };
enum class ClearMode { Color, DepthOnly, Nothing };

// Looks along its object's forward (+Z) with +X to the right and +Y up. Cameras draw in
// ascending `depth`; those with a target texture draw there instead of on the screen.
class Camera : public Component {
public:
    struct Settings {
        Projection projection = Projection::Perspective;
        float fieldOfView = 60;      // degrees, vertical
        float orthographicSize = 5;  // units, half the visible height
        float nearClip = 0.3f;       // units
        float farClip = 1000;        // units
        ClearMode clear = ClearMode::Color;
        Color clearColor{0.19f, 0.30f, 0.47f, 1};
        float depth = 0;                 // draw order among cameras
        RenderTexturePtr targetTexture;  // null: the screen
    };
    Camera() = default;
    explicit Camera(const Settings& settings) : _settings(settings) {}

    const Settings& GetSettings() const { return _settings; }
    Settings& MutableSettings() { return _settings; }
    void SetTargetTexture(RenderTexturePtr texture) {
        _settings.targetTexture = std::move(texture);
    }
    const RenderTexturePtr& TargetTexture() const { return _settings.targetTexture; }

    // Pixels of what it draws into: the target texture or the screen.
    int PixelWidth() const;
    int PixelHeight() const;
    float Aspect() const;

    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix() const;  // OpenGL clip space, for Aspect()
    Mat4 ViewProjection() const { return ProjectionMatrix() * ViewMatrix(); }

    // Pixels (origin bottom-left) and, in z, the distance in front of the camera (units).
    Vec3 WorldToScreenPoint(Vec3 world) const;
    // A screen point (pixels) at z units in front of the camera.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    // From the near plane through the pixel.
    Ray ScreenPointToRay(Vec2 screen) const;

    // The enabled camera tagged "MainCamera", else the first enabled one; null if none.
    static Camera* Main();
    // Raised after a camera has drawn a frame (GPU present only); read targets here.
    static Event<Camera&>& RenderedEvent();

private:
    Settings _settings;
};

}  // namespace engine
