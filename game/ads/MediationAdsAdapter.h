#pragma once
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "game/ads/IAdsMediator.h"

namespace engine {
class AdNetwork;
}

// The mediation adapter over an ad network: starts it with its consent step, keeps the
// banner view, shows interstitial and rewarded ads when one is loaded, and turns the
// network's callbacks into the four events. Holds no pacing rules and grants nothing.
// Callbacks that arrive after the adapter is gone do nothing.
class MediationAdsAdapter : public IAdsMediator {
public:
    explicit MediationAdsAdapter(engine::AdNetwork& network);
    ~MediationAdsAdapter() override;

    void OnPauseChanged(bool isPaused) override;
    void Init() override;
    void ShowBanner(const std::string& placement) override;
    void ShowInterstitial(const std::string& placement) override;
    void ShowRewarded(const std::string& placement) override;
    void HideBanner() override;
    void DestroyBanner() override;

    bool HasBannerView() const { return _bannerView; }
    // The placement of the rewarded ad being shown and its amount.
    const std::pair<std::optional<std::string>, double>& CurrentReward() const {
        return _currentReward;
    }

private:
    void InitMediation();
    void OnInitializationFinished();
    void OnInterstitialClosed();
    void OnRewardedVideoFinished();

    engine::AdNetwork& _manager;
    bool _started = false;
    bool _initialized = false;
    bool _bannerView = false;
    std::pair<std::optional<std::string>, double> _currentReward{std::nullopt, 0.0};
    std::shared_ptr<MediationAdsAdapter*> _self;  // what the network's callbacks reach
};
