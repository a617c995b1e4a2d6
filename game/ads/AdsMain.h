#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/shell/AdsAgent.h"

class IAdsMediator;

// The game's one entry point for advertising, in the boot scene for the whole run: a
// banner from the moment the network is ready, an interstitial when a game asks and the
// pacing allows, rewarded ads for dynamite and wildcard blocks. The adapter's callbacks
// only queue what happened; each frame handles one finished ad (a rewarded view before an
// interstitial close): the reward, the device's counters and the analytics.
class AdsMain : public engine::Component, public IAdsAgent {
public:
    static constexpr const char* AddDynamitePlacement = "Add_Dynamite";
    static constexpr const char* AddUniquePlacement = "Add_UniqueBlock";
    static constexpr const char* InterstitialPlacement = "Interstitial";
    static constexpr const char* BannerPlacement = "Banner";
    static constexpr const char* kViewedInterstitialKey = "Ads_ViewedInterstitial";
    static constexpr const char* kViewedRewardedKey = "Ads_ViewedRewarded";
    static constexpr int kDynamiteReward = 3;
    static constexpr int kUniqueReward = 1;

    using AdapterFactory = std::function<std::unique_ptr<IAdsMediator>()>;
    // Without a factory the adapter runs over the app's local ad network.
    explicit AdsMain(AdapterFactory makeAdapter = {});
    ~AdsMain() override;

    static AdsMain* Agent();
    static inline engine::Event<> InitAdsCompletedEvent;

    void Init() override;
    void TryShowInterstitialAd() override;
    void ShowInterstitialAd();
    void ShowInterstitialAd(const std::string& placement);
    void AddDynamiteForVideo() override;
    void AddUniqueBlockForVideo() override;
    void ShowRewardedAd(const std::string& placement) override;
    void ShowBannerAd();
    void HideBannerAd();
    void DestroyBannerAd();

    bool IsInitialized() const { return _isInitialized; }
    // s of real time since the app started, when the last interstitial closed; 0 before.
    double LastTimeInterstitialShown() const { return _lastTimeInterstitialShown; }
    static int ViewedInterstitial();
    static int ViewedRewarded();
    const IAdsMediator* Adapter() const { return _ads.get(); }

protected:
    void OnCreated() override;
    void OnFrame() override;
    void OnDestroyed() override;
    void OnAppPause(bool paused) override;

private:
    struct Finished {
        bool rewarded = false;
        std::optional<std::string> rewardName;
        double rewardAmount = 0;
    };
    void OnInitialized();
    void OnGettingReward(const std::optional<std::string>& name, double amount);
    void OnInterstitialClosed();
    void OnRewardedNotAvailable();
    void GrantReward(const std::optional<std::string>& name);
    static void ShowAdsError();

    AdapterFactory _makeAdapter;
    std::unique_ptr<IAdsMediator> _ads;
    std::vector<engine::Subscription> _subscriptions;
    bool _isInitialized = false;
    double _lastTimeInterstitialShown = 0;
    bool _isNeedShowBanner = true;
    // Finished ads still to be handled, oldest first: two in one frame are both kept.
    std::deque<Finished> _finished;
    bool _duplicate = false;  // created while another one was registered
};
