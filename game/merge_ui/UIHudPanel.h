#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

// The HUD's offers of dynamite and wildcard blocks for watching an ad, and the group of
// game-services buttons, shown once the HUD first runs.
class UIHudPanel : public engine::Component {
public:
    explicit UIHudPanel(engine::GameObject* gameServicesButtons)
        : _gameServicesButtons(gameServicesButtons) {}

    // Bound to the offer buttons; the advertising component shows the ad and grants the
    // reward. Skipped while there is none.
    void AddDynamiteForVideo();
    void AddUniqueBlockForVideo();

protected:
    void OnStart() override;

private:
    engine::Ref<engine::GameObject> _gameServicesButtons;
};
