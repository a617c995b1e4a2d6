/*
 * Gives scene code a cached camera, reusable wait objects, a pointer test and a conversion from
 * canvas to world position. The camera and the waits are kept between calls, and the conversion
 * uses the cached camera.
 */
#include "game/foundation/utils/MyUtils.h"

#include <cmath>
#include <map>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace {

engine::Ref<engine::Camera> g_camera;

std::map<float, engine::WaitSeconds>& WaitDictionary() {
    static std::map<float, engine::WaitSeconds> waits;
    return waits;
}

}  // namespace

engine::Camera* MyUtils::Camera() {
    if (!g_camera) g_camera = engine::Camera::Main();
    return g_camera.Get();
}

const engine::WaitSeconds& MyUtils::GetWait(float time) {
    // NaN compares false with everything, which breaks the ordering the map relies on.
    if (std::isnan(time)) {
        static const engine::WaitSeconds notANumber{time};
        return notANumber;
    }
    auto& waits = WaitDictionary();
    auto it = waits.find(time);
    // Map nodes do not move on insertion, so references returned earlier stay valid as long as
    // nothing is erased.
    if (it == waits.end()) it = waits.emplace(time, engine::WaitSeconds{time}).first;
    return it->second;
}

bool MyUtils::IsOverUI() {
    const engine::EventSystem* events = engine::EventSystem::Current();
    if (!events) return false;
    return !events->RaycastAll(engine::Input::MousePosition()).empty();
}

engine::Vec2 MyUtils::GetWorldPositionOfCanvasElement(const engine::RectTransform& element) {
    const engine::Camera* camera = Camera();
    if (!camera) {
        engine::Log::Warning("canvas element position: no main camera; (0, 0) used");
        return {0, 0};
    }
    // The pivot on the screen, rotation and scale of the element included.
    const auto corners = element.ScreenCorners();
    // Corner 0 is the origin, corner 3 spans the x axis and corner 1 the y axis; a pivot of (0.5,
    // 0.5) gives the centre.
    const engine::Vec2 pivot = element.Pivot();
    const engine::Vec2 screen =
        corners[0] + (corners[3] - corners[0]) * pivot.x + (corners[1] - corners[0]) * pivot.y;

    const engine::Ray ray = camera->ScreenPointToRay(screen);
    // A ray almost parallel to the plane would divide by nearly zero.
    if (std::abs(ray.direction.z) < 1e-6f) return {0, 0};
    const float distance = -ray.origin.z / ray.direction.z;
    // Written as a negation so that NaN is rejected too.
    if (!(distance > 0)) return {0, 0};
    const engine::Vec3 hit = ray.GetPoint(distance);
    return {hit.x, hit.y};
}
