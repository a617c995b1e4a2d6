#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class Camera;
class SceneObject;
}  // namespace engine

// The board: shows the board look of the current skin (one scene object per skin) and,
// before the first frame, tilts itself and then the main camera by the same angle.
class Field : public engine::Component {
public:
    struct Settings {
        float rotationAngle = 0;  // degrees about X
    };
    Field(Settings settings, std::vector<engine::SceneObject*> skinView);

protected:
    void OnCreated() override;
    void OnFirstRun() override;
    void OnDestroyed() override;

private:
    void Apply();

    float _rotationAngle;
    std::vector<engine::Ref<engine::SceneObject>> _skinView;
    engine::Ref<engine::Camera> _mainCamera;
    engine::Subscription _skinChanged;
};
