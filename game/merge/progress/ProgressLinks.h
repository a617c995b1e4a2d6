#pragma once
#include <string>

#include "game/foundation/utils/AgentSlot.h"

// The components that the merge game's progress and combo call but that live elsewhere: the
// pop-up switchboard of the merge interface and the game-services handler (the advertising
// component is the shell's AdsAgent). Each is reached through its AgentSlot.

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

// `PopUpEnabler.Instance` as the progress sees it.
namespace PopUpEnablerLink {
AgentSlot<IPopUpEnabler>& Slot();
inline IPopUpEnabler* Instance() {
    return Slot().Get();
}
}  // namespace PopUpEnablerLink

// `GameServicesHandler.Instance`: the game-services handler of the boot scene.
namespace GameServicesHandlerLink {
AgentSlot<IMergeGameServices>& Slot();
inline IMergeGameServices* Instance() {
    return Slot().Get();
}
}  // namespace GameServicesHandlerLink
