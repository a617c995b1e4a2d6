/*
 * Listens for watched ads while active; CONTINUE requests one, and its completed viewing clears
 * the dead zone and closes the panel. The two flags gate that path: a click sets the first, the
 * matching event the second.
 */
#include "game/merge_ui/GameOverPanel.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/merge/progress/ProgressLinks.h"
#include "game/shell/AdsAgent.h"

void GameOverPanel::OnBecameActive() {
    // A new game over: the offer stands again.
    _asked = false;
    _continued = false;
    _viewed = AdsAgent::RewardedViewedEvent.Subscribe(
        [this](const std::string& placement) { OnRewardedViewed(placement); });
}

void GameOverPanel::OnBecameInactive() {
    _viewed.Reset();
}

void GameOverPanel::OnClickContinue() {
    if (_continued) return;
    IAdsAgent* ads = AdsAgent::Get();
    if (!ads) {
        engine::Log::Info("GameOverPanel: no advertising; the game stays over");
        ShowAdsError();
        return;
    }
    _asked = true;
    ads->ShowRewardedAd(_adsPlacementName);
}

void GameOverPanel::OnRewardedViewed(const std::string& placement) {
    // The event is shared by all placements, so a viewing counts only if it is this panel's, was
    // asked for and is not yet used.
    if (placement != _adsPlacementName || !_asked || _continued) return;
    _continued = true;
    if (DeadZone* zone = _deadZone.Get())
        zone->ClearZone();
    else
        engine::Log::Warning("GameOverPanel: no dead zone to clear");
    // Comes last, since deactivation leads to OnBecameInactive, which drops the subscription.
    Owner().SetActive(false);
}

void GameOverPanel::ShowAdsError() {
    // The panel's own pop-up is only the fallback when no switchboard is present.
    if (IPopUpEnabler* popUps = PopUpEnablerLink::Instance())
        popUps->ShowAdsErrorPopUp();
    else if (engine::SceneObject* popUp = _adsErrorPopUp.Get())
        popUp->SetActive(true);
}
