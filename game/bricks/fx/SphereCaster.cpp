/*
 * On every frame of a developer build, casts a sphere forward from the object and draws a line as
 * long as the hit distance, or the full range on a miss.
 */
#include "game/bricks/fx/SphereCaster.h"

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/scene/Physics.h"
#include "engine/render/LineRenderer.h"

namespace Break_Blocks::Scripts {

void SphereCaster::OnCreated() {
    _line = GetComponent<engine::LineRenderer>();
}

void SphereCaster::OnFrame() {
    if (!_line) return;
    if (!engine::Application::IsDeveloperBuild()) {
        // Clears a line left from earlier frames; the count check skips the call once it is
        // already empty.
        if (_line->PositionCount() != 0) _line->SetPositionCount(0);
        return;
    }
    const engine::Vec3 from = GetTransform().Position();
    const engine::Vec3 ahead = GetTransform().Forward();
    const auto hit = engine::Physics::SphereCast(from, kRadius, ahead, kDistance, _layerMask);
    _line->SetPositions({from, from + ahead * (hit ? hit->distance : kDistance)});
}

}  // namespace Break_Blocks::Scripts
