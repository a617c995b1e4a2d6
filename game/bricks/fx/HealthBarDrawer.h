#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Camera;
class Image;
}  // namespace engine

namespace BricksBreaker {

// A filled bar that eases its fill towards a target value and, when it stands in the
// world, turns to face the camera. An interface overlay already faces the viewer.
class HealthBarDrawer : public engine::Component {
public:
    struct Def {
        engine::Image* healthBarImage = nullptr;
        float reduceSpeed = 2.0f;  // fill units per second
        float target = 1.0f;       // fill amount to reach, 0..1
    };
    explicit HealthBarDrawer(const Def& def);

    // Target fill = newValue / maxValue; 0 when maxValue is not positive.
    void SetValue(int newValue, int maxValue);
    float Target() const { return _target; }

protected:
    void OnCreated() override;
    void OnFrame() override;

private:
    engine::Ref<engine::Image> _healthBarImage;
    float _reduceSpeed;
    float _target;
    engine::Ref<engine::Camera> _mainCamera;
};

}  // namespace BricksBreaker
