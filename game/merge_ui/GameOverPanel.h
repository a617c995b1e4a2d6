#pragma once
#include <string>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/merge/DeadZone.h"

namespace engine {
class SceneObject;
}

// Settings of the game-over screen for the offer of another go: the ad placement, the dead
// zone the offer clears, and the pop-up shown when no ad is available.
class GameOverPanel : public engine::Component {
public:
    static constexpr const char* kDefaultAdsPlacementName = "Rebirth";

    GameOverPanel(DeadZone* deadZone, engine::SceneObject* adsErrorPopUp,
                  std::string adsPlacementName = kDefaultAdsPlacementName)
        : _adsPlacementName(std::move(adsPlacementName)),
          _deadZone(deadZone),
          _adsErrorPopUp(adsErrorPopUp) {}

    const std::string& AdsPlacementName() const { return _adsPlacementName; }
    DeadZone* GetDeadZone() const { return _deadZone.Get(); }
    engine::SceneObject* AdsErrorPopUp() const { return _adsErrorPopUp.Get(); }

private:
    std::string _adsPlacementName;
    engine::Ref<DeadZone> _deadZone;
    engine::Ref<engine::SceneObject> _adsErrorPopUp;
};
