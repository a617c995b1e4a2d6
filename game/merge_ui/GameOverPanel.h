#pragma once
#include <string>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/merge/DeadZone.h"

namespace engine {
class SceneObject;
}

// The game-over screen's offer of another go: CONTINUE shows a rewarded ad at the
// placement; only when that ad was watched to the end is the dead zone cleared and the
// panel closed, at most once per game over. With no ad ready the ads-error pop-up shows and
// the game stays over.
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

    // Bound to CONTINUE.
    void OnClickContinue();
    // This game over was already continued.
    bool Continued() const { return _continued; }

protected:
    void OnBecameActive() override;
    void OnBecameInactive() override;

private:
    void OnRewardedViewed(const std::string& placement);
    void ShowAdsError();

    std::string _adsPlacementName;
    engine::Ref<DeadZone> _deadZone;
    engine::Ref<engine::SceneObject> _adsErrorPopUp;
    engine::Subscription _viewed;
    bool _asked = false;      // an ad was asked for in this game over
    bool _continued = false;  // and watched: the zone was cleared
};
