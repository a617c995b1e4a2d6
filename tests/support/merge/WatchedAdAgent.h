#pragma once
// An advertising component for scenes without the boot: every rewarded ad it is asked for
// is watched to its end at once, so an offer that costs an ad (the game-over CONTINUE)
// goes through in the same frame.
#include <string>

#include "engine/core/Component.h"
#include "game/shell/AdsAgent.h"

namespace testsupport {

class WatchedAdAgent : public engine::Component, public IAdsAgent {
public:
    void Init() override {}
    void TryShowInterstitialAd() override {}
    void AddDynamiteForVideo() override {}
    void AddUniqueBlockForVideo() override {}
    void ShowRewardedAd(const std::string& placement) override {
        AdsAgent::RewardedViewedEvent.Raise(placement);
    }

protected:
    void OnCreated() override { AdsAgent::Register(*this, *this); }
    void OnDestroyed() override {
        if (AdsAgent::Slot().HeldBy(*this)) AdsAgent::Slot().Clear();
    }
};

}  // namespace testsupport
