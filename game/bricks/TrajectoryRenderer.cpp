/*
 * Predicts two bounces with chained sphere casts and shows them as a line and an end marker.
 * DrawTrajectory calls GetNextPoint twice, and the second call needs the mirrored direction that
 * the first one leaves in _nextDirection, so their order matters. ClearPoints empties the line and
 * hides the marker.
 */
#include "game/bricks/TrajectoryRenderer.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/scene/Physics.h"
#include "engine/render/LineRenderer.h"

namespace BricksBreaker {

TrajectoryRenderer::TrajectoryRenderer(const Def& def)
    : _layerMask(def.layerMask), _ballTarget(def.ballTarget) {}

void TrajectoryRenderer::OnCreated() {
    _lineRenderer = GetComponent<engine::LineRenderer>();
}

engine::Vec3 TrajectoryRenderer::GetNextPoint(engine::Vec3 p, engine::Vec3 d) {
    const auto hit = engine::Physics::SphereCast(p, kRadius, d, kMaxDistance, _layerMask);
    if (!hit) return {0, 0, 0};
    const engine::Vec3 n = hit->normal;
    _nextDirection = d - 2.0f * glm::dot(d, n) * n;
    // Stopping short keeps the next cast from starting on the surface just hit: with a unit
    // direction and a hit at distance 4, the point lies 3.995 along the path.
    return p + d * (hit->distance - kBackOff);
}

void TrajectoryRenderer::DrawTrajectory(engine::Vec3 startPoint, engine::Vec3 direction) {
    const engine::Vec3 start{startPoint.x, kHeight, startPoint.z};
    const engine::Vec3 first = GetNextPoint(start, direction);
    const engine::Vec3 second = GetNextPoint(first, _nextDirection);
    if (engine::SceneObject* target = _ballTarget.Get()) {
        if (!target->ActiveSelf()) target->SetActive(true);
        target->GetTransform().SetPosition(second);
    }
    if (_lineRenderer) _lineRenderer->SetPositions({start, first, second});
}

void TrajectoryRenderer::ClearPoints() {
    if (_lineRenderer) _lineRenderer->SetPositionCount(0);
    if (engine::SceneObject* target = _ballTarget.Get()) target->SetActive(false);
}

}  // namespace BricksBreaker
