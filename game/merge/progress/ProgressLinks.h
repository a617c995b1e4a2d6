#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

// The components that the merge game's progress and combo call but that live elsewhere: the
// pop-up switchboard of the merge interface, the advertising component and the
// game-services handler. Each one registers itself when it is created; until then, or once
// its owner is destroyed, the slot reads as none and the caller skips the call.

class IPopUpEnabler {
public:
    virtual ~IPopUpEnabler() = default;
    virtual void ShowDynamitePopUp(int value) = 0;
    virtual void ShowUniquePopUp(int value) = 0;
    virtual void ShowAdsErrorPopUp() = 0;
    virtual void ShowCombo(int value) = 0;
    virtual void HideCombo() = 0;
    virtual void ShowTestPopUp(const std::string& text) = 0;
};

// What the merge game asks of the advertising component.
class IMergeAds {
public:
    virtual ~IMergeAds() = default;
    // Shows an interstitial if the pacing rules allow.
    virtual void TryShowInterstitialAd() = 0;
    // Shows a rewarded ad that grants dynamite, or wildcard blocks, when watched.
    virtual void AddDynamiteForVideo() = 0;
    virtual void AddUniqueBlockForVideo() = 0;
};

// What the merge game reports to the game services.
class IMergeGameServices {
public:
    virtual ~IMergeGameServices() = default;
    virtual void NewHighScore(int highScore) = 0;
    virtual void NewCombo(int combo) = 0;
    virtual void UsedDynamite(int usedAllTime) = 0;
    virtual void UsedUnique(int usedAllTime) = 0;
    // The platform's own screens of every leaderboard and of the achievements.
    virtual void ShowLeaderboards() = 0;
    virtual void ShowAchievements() = 0;
};

// A singleton slot held weakly: none once the registering component is destroyed.
template <class T>
class AgentSlot {
public:
    void Set(engine::Component& owner, T& agent) {
        _owner = &owner;
        _agent = &agent;
    }
    T* Get() const { return _owner ? _agent : nullptr; }
    // The slot is held by `owner` (alive).
    bool HeldBy(const engine::Component& owner) const { return _owner.Is(&owner); }
    void Clear() { *this = AgentSlot(); }

private:
    engine::Ref<engine::Component> _owner;
    T* _agent = nullptr;
};

// `PopUpEnabler.Instance` as the progress sees it.
namespace PopUpEnablerLink {
AgentSlot<IPopUpEnabler>& Slot();
inline IPopUpEnabler* Instance() {
    return Slot().Get();
}
}  // namespace PopUpEnablerLink

// `AdsMain.Agent`: the advertising component, not part of the game yet.
namespace AdsMainLink {
AgentSlot<IMergeAds>& Slot();
inline IMergeAds* Agent() {
    return Slot().Get();
}
}  // namespace AdsMainLink

// `GameServicesHandler.Instance`: the game-services handler, not part of the game yet.
namespace GameServicesHandlerLink {
AgentSlot<IMergeGameServices>& Slot();
inline IMergeGameServices* Instance() {
    return Slot().Get();
}
}  // namespace GameServicesHandlerLink
