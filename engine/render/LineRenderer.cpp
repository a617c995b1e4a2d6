/*
 * Stores a line's points with bounds-checked access, a bad index reading as the zero vector, and
 * converts them to world space on request.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/SceneObject.h"

namespace engine {

void LineRenderer::SetPosition(int index, Vec3 point) {
    if (index >= 0 && index < PositionCount()) _points[static_cast<size_t>(index)] = point;
}

Vec3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < PositionCount() ? _points[static_cast<size_t>(index)] : Vec3(0);
}

std::vector<Vec3> LineRenderer::WorldPositions() const {
    if (_settings.worldSpace) return _points;
    const Mat4 m = GetTransform().LocalToWorld();
    std::vector<Vec3> out;
    out.reserve(_points.size());
    // The w of 1 makes the object's translation apply too.
    for (const Vec3& p : _points) out.push_back(Vec3(m * Vec4(p, 1)));
    return out;
}

}  // namespace engine
