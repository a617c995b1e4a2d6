/*
 * Moves an image's fill towards a target a step per frame and, outside a canvas, turns the bar
 * along the camera's line of sight; SetValue only stores the target, and OnFrame makes the visible
 * change.
 */
#include "game/bricks/fx/HealthBarDrawer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

namespace BricksBreaker {

HealthBarDrawer::HealthBarDrawer(const Def& def)
    : _healthBarImage(def.healthBarImage), _reduceSpeed(def.reduceSpeed), _target(def.target) {}

void HealthBarDrawer::OnCreated() {
    _mainCamera = engine::Camera::Main();
}

void HealthBarDrawer::SetValue(int newValue, int maxValue) {
    // The casts avoid integer division: 3 of 4 gives 0.75, not 0. The clamp turns 5 of 4 into 1.
    _target = maxValue > 0 ? std::clamp(static_cast<float>(newValue) / static_cast<float>(maxValue),
                                        0.0f, 1.0f)
                           : 0.0f;
}

void HealthBarDrawer::OnFrame() {
    const engine::Camera* camera = _mainCamera.Get();
    if (camera && !engine::Canvas::RootOf(Owner())) {
        const engine::Vec3 look = GetTransform().Position() - camera->GetTransform().Position();
        // A bar at the camera's own position has no direction to face, and normalising a zero
        // vector would give an invalid rotation.
        if (glm::dot(look, look) > 1e-12f)
            GetTransform().SetRotation(
                glm::quatLookAtLH(glm::normalize(look), camera->GetTransform().Up()));
    }
    engine::Image* image = _healthBarImage.Get();
    if (!image) return;
    const float fill = image->FillAmount();
    const float step = _reduceSpeed * engine::Time::DeltaTime();
    // min and max stop the step at the target: fill 0.50 with step 0.03 and target 0.48 ends at
    // 0.48, not 0.47.
    image->SetFillAmount(fill < _target ? std::min(_target, fill + step)
                                        : std::max(_target, fill - step));
}

}  // namespace BricksBreaker
