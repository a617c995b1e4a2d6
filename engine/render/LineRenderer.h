#pragma once
#include <algorithm>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

// A polyline of world points drawn as a flat band that faces the camera (the aiming
// line). No points, or one, draws nothing.
class LineRenderer : public Component {
public:
    struct Settings {
        float width = 0.1f;  // units
        Color color{1, 1, 1, 1};
        bool worldSpace = true;  // false: points are in the object's local space
    };
    LineRenderer() = default;
    explicit LineRenderer(const Settings& settings) : _settings(settings) {}

    const Settings& GetSettings() const { return _settings; }
    Settings& MutableSettings() { return _settings; }

    int PositionCount() const { return static_cast<int>(_points.size()); }
    void SetPositionCount(int count) { _points.resize(static_cast<size_t>(std::max(0, count))); }
    // Ignored outside 0 .. PositionCount() - 1.
    void SetPosition(int index, Vec3 point);
    Vec3 GetPosition(int index) const;
    void SetPositions(std::vector<Vec3> points) { _points = std::move(points); }
    const std::vector<Vec3>& Positions() const { return _points; }
    // The points in world space.
    std::vector<Vec3> WorldPositions() const;

private:
    Settings _settings;
    std::vector<Vec3> _points;
};

}  // namespace engine
