#pragma once
#include <optional>
#include <string>

#include "engine/core/Event.h"

// The narrow interface through which the ad scheduler drives advertising. Events are raised
// on the main thread.
class IAdsMediator {
public:
    virtual ~IAdsMediator() = default;

    // Once, when the network is up and the banner view exists (hidden).
    engine::Event<> InitializedEvent;
    // A rewarded ad was watched to the end: its placement (none when no show started it)
    // and the amount, always 0.
    engine::Event<std::optional<std::string>, double> GettingRewardEvent;
    engine::Event<> InterstitialClosedEvent;
    // A rewarded ad was asked for and none was loaded.
    engine::Event<> RewardedNotAvailableEvent;

    virtual void OnPauseChanged(bool isPaused) = 0;
    virtual void Init() = 0;
    virtual void ShowBanner(const std::string& placement) = 0;
    virtual void ShowInterstitial(const std::string& placement) = 0;
    virtual void ShowRewarded(const std::string& placement) = 0;
    virtual void HideBanner() = 0;
    virtual void DestroyBanner() = 0;
};
