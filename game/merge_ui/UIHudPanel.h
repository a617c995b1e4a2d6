#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class SceneObject;
}

// The HUD's offers of dynamite and wildcard blocks for watching an ad, and the group of
// game-services buttons, shown once the HUD first runs.
class UIHudPanel : public engine::Component {
public:
    explicit UIHudPanel(engine::SceneObject* gameServicesButtons)
        : _gameServicesButtons(gameServicesButtons) {}

    // Bound to the offer buttons; the advertising component shows the ad and grants the
    // reward. Skipped while there is none.
    void AddDynamiteForVideo();
    void AddUniqueBlockForVideo();

protected:
    void OnFirstRun() override;

private:
    engine::Ref<engine::SceneObject> _gameServicesButtons;
};
