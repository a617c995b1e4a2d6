#pragma once
#include <string>

#include "engine/core/Event.h"
#include "game/foundation/utils/AgentSlot.h"

// The advertising component as the shell and both games see it. It lives in the boot scene
// and registers itself when it is created; until then (or once it is gone) calls are
// skipped.
class IAdsAgent {
public:
    virtual ~IAdsAgent() = default;
    virtual void Init() = 0;
    // Shows an interstitial if the pacing rules allow.
    virtual void TryShowInterstitialAd() = 0;
    // Shows a rewarded ad that grants dynamite, or wildcard blocks, when watched.
    virtual void AddDynamiteForVideo() = 0;
    virtual void AddUniqueBlockForVideo() = 0;
    // Shows a rewarded ad at `placement` whose reward the caller grants itself, when
    // RewardedViewedEvent names that placement; the ads-error pop-up when none is ready.
    virtual void ShowRewardedAd(const std::string& placement) { (void)placement; }
};

// `AdsMain.Agent`.
namespace AdsAgent {
AgentSlot<IAdsAgent>& Slot();
inline void Register(engine::Component& owner, IAdsAgent& agent) {
    Slot().Set(owner, agent);
}
inline IAdsAgent* Get() {
    return Slot().Get();
}

// Raised by the advertising code with true when a full-screen ad (an interstitial or a
// rewarded video) starts covering the game, and with false when it has gone again; each
// true is followed by one false. The music falls silent under the ad (MusicPlayer).
inline engine::Event<bool> FullScreenAdEvent;

// Raised with the placement, the frame after a rewarded ad was watched to the end (once
// per view), after the advertising component granted what it grants itself.
inline engine::Event<std::string> RewardedViewedEvent;
}  // namespace AdsAgent
