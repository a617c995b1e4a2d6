#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class SceneObject;
class LineRenderer;
}  // namespace engine

namespace BricksBreaker {

// The aiming preview: the first ball's path up to its second bounce, as a three-point line
// with a marker at its end.
class TrajectoryRenderer : public engine::Component {
public:
    struct Def {
        uint32_t layerMask = 0;                     // what the preview casts against
        engine::SceneObject* ballTarget = nullptr;  // marker at the end of the preview
    };
    static constexpr float kHeight = 0.3f;  // units above the board
    static constexpr float kRadius = 0.3f;  // units, as the ball's cast
    static constexpr float kMaxDistance = 50.0f;
    static constexpr float kBackOff = 0.005f;

    TrajectoryRenderer() = default;
    explicit TrajectoryRenderer(const Def& def);

    void DrawTrajectory(engine::Vec3 startPoint, engine::Vec3 direction);
    void ClearPoints();
    // One bounce: the point just short of the next surface (zero when nothing is hit), and
    // the mirrored direction left in NextDirection().
    engine::Vec3 GetNextPoint(engine::Vec3 startPoint, engine::Vec3 direction);
    engine::Vec3 NextDirection() const { return _nextDirection; }
    engine::SceneObject* BallTarget() const { return _ballTarget.Get(); }

protected:
    void OnCreated() override;

private:
    uint32_t _layerMask = 0;
    engine::Ref<engine::SceneObject> _ballTarget;
    engine::LineRenderer* _lineRenderer = nullptr;
    engine::Vec3 _nextDirection{0, 0, 0};
};

}  // namespace BricksBreaker
