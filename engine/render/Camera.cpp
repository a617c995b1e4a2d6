/*
 * Turns a camera's pose and settings into matrices and converts points between world space and
 * pixels. Everything is computed on each call, so changed settings or a moved object take effect
 * at once. The conversions share ViewMatrix, ProjectionMatrix and the pixel size of the target
 * texture or screen, which keeps them consistent with each other.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace engine {

int Camera::PixelWidth() const {
    return _settings.targetTexture ? _settings.targetTexture->Width() : Screen::Width();
}
int Camera::PixelHeight() const {
    return _settings.targetTexture ? _settings.targetTexture->Height() : Screen::Height();
}
float Camera::Aspect() const {
    // The height counts as at least 1, so a zero-height target does not divide by zero.
    return static_cast<float>(PixelWidth()) / static_cast<float>(std::max(1, PixelHeight()));
}

Mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    // Rigid inverse of the camera's pose; its scale does not affect the view.
    const Mat4 rotation = glm::mat4_cast(glm::conjugate(t.Rotation()));
    // This is rotation * translation: the world first moves so the camera sits at the origin, then
    // turns.
    return glm::translate(rotation, -t.Position());
}

Mat4 Camera::ProjectionMatrix() const {
    // Keeps 0 < near < far, without which the projection degenerates; near 0.3 with far 0.1 gives
    // a far plane at 0.301.
    const float nearClip = std::max(1e-4f, _settings.nearClip);
    const float farClip = std::max(nearClip + 1e-3f, _settings.farClip);
    if (_settings.projection == Projection::Orthographic) {
        const float h = _settings.orthographicSize, w = h * Aspect();
        return glm::orthoLH_NO(-w, w, -h, h, nearClip, farClip);
    }
    const float fov = glm::radians(std::clamp(_settings.fieldOfView, 1.0f, 179.0f));
    return glm::perspectiveLH_NO(fov, Aspect(), nearClip, farClip);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Vec3 view = Vec3(ViewMatrix() * Vec4(world, 1));
    Vec4 clip = ProjectionMatrix() * Vec4(view, 1);
    // A point in the camera's own plane has w = 0 in perspective, and the division below needs a
    // non-zero value.
    if (std::abs(clip.w) < 1e-8f) clip.w = 1e-8f;
    const Vec3 ndc = Vec3(clip) / clip.w;
    return {(ndc.x * 0.5f + 0.5f) * static_cast<float>(PixelWidth()),
            (ndc.y * 0.5f + 0.5f) * static_cast<float>(PixelHeight()), view.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    const Ray ray = ScreenPointToRay({screen.x, screen.y});
    const Vec3 forward = GetTransform().Forward();
    const float along = glm::dot(ray.direction, forward);
    // The ray starts on the near plane; walk on to the plane z units in front.
    const float nearZ = glm::dot(ray.origin - GetTransform().Position(), forward);
    // Dividing by the cosine to forward turns depth into distance along the ray: z 10.3, near
    // plane 0.3 and cosine 0.8 give 12.5 units.
    return ray.GetPoint(along > 1e-6f ? (screen.z - nearZ) / along : 0);
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
    const Mat4 inverse = glm::inverse(ViewProjection());
    // Maps pixels to -1..1; on a 1920-wide target x = 480 becomes -0.5.
    const float x = screen.x / static_cast<float>(PixelWidth()) * 2 - 1;
    const float y = screen.y / static_cast<float>(PixelHeight()) * 2 - 1;
    // Unprojecting the pixel at both ends of the depth range serves both projections: perspective
    // rays fan out, orthographic ones run parallel.
    Vec4 nearPoint = inverse * Vec4(x, y, -1, 1);
    Vec4 farPoint = inverse * Vec4(x, y, 1, 1);
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    Ray ray;
    ray.origin = Vec3(nearPoint);
    const Vec3 d = Vec3(farPoint) - Vec3(nearPoint);
    const float len = glm::length(d);
    ray.direction = len > 1e-8f ? d / len : GetTransform().Forward();
    return ray;
}

Camera* Camera::Main() {
    World* world = World::Current();
    if (!world) return nullptr;
    Camera* first = nullptr;
    for (Camera* c : world->FindComponents<Camera>()) {
        if (c->Owner().CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

Event<Camera&>& Camera::RenderedEvent() {
    static Event<Camera&> event;
    return event;
}

}  // namespace engine
