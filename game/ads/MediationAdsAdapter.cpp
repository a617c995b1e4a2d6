/*
 * Turns mediator calls into AdNetwork calls and the network's callbacks into mediator events. Init
 * hands over the listener once; the network's answer creates the banner view, and banner calls
 * have no effect before that. A rewarded placement waits in _currentReward from the show request
 * until completion, when it leaves with the event.
 */
#include "game/ads/MediationAdsAdapter.h"

#include "engine/core/Log.h"
#include "engine/services/AdNetwork.h"

using engine::AdFormat;
using engine::Log;

MediationAdsAdapter::MediationAdsAdapter(engine::AdNetwork& network)
    : _manager(network), _self(std::make_shared<MediationAdsAdapter*>(this)) {}

MediationAdsAdapter::~MediationAdsAdapter() = default;

void MediationAdsAdapter::OnPauseChanged(bool) {}

void MediationAdsAdapter::Init() {
    // The network delivers every callback on the main thread already; starting it twice
    // would only replace its listener.
    if (_started) return;
    _started = true;
    InitMediation();
}

void MediationAdsAdapter::InitMediation() {
    // _self is the lasting owner of the shared pointer and the callbacks hold weak copies, so lock
    // fails once the adapter is destroyed.
    const std::weak_ptr<MediationAdsAdapter*> self = _self;
    const auto reach = [self](void (MediationAdsAdapter::*handler)()) {
        return [self, handler] {
            if (const auto alive = self.lock()) ((*alive)->*handler)();
        };
    };
    engine::AdNetworkListener listener;
    // Success or not, the adapter reports ready: the network tries its loads either way.
    listener.onInitialized = [self](bool success, const std::string& error) {
        if (!success) Log::Warning("Ads network initialization reported: " + error);
        if (const auto alive = self.lock()) (*alive)->OnInitializationFinished();
    };
    listener.onInterstitialClosed = reach(&MediationAdsAdapter::OnInterstitialClosed);
    listener.onRewardedCompleted = reach(&MediationAdsAdapter::OnRewardedVideoFinished);
    // Closing earns nothing; only onRewardedCompleted leads to GettingRewardEvent.
    listener.onRewardedClosed = [] { Log::Info("Rewarded ad closed"); };
    _manager.Initialize(std::move(listener));
}

void MediationAdsAdapter::OnInitializationFinished() {
    // Another answer would create a second banner and raise InitializedEvent again.
    if (_initialized) {
        Log::Warning("Ads Mediator: a second initialization answer ignored");
        return;
    }
    _initialized = true;
    Log::Info("Ads Mediator Initialized");
    _bannerView = _manager.CreateBanner();
    if (!_bannerView) Log::Warning("Ads Mediator: the network gave no banner view");
    // Hidden before the event goes out, so a listener that shows the banner has the last word.
    // AdsMain does so from its handler, and the reverse order would hide it again.
    HideBanner();
    InitializedEvent.Raise();
}

void MediationAdsAdapter::ShowBanner(const std::string&) {
    if (_bannerView) _manager.SetBannerVisible(true);
}

void MediationAdsAdapter::HideBanner() {
    if (_bannerView) _manager.SetBannerVisible(false);
}

void MediationAdsAdapter::DestroyBanner() {
    if (!_bannerView) return;
    _manager.DestroyBanner();
    // Makes later show and hide calls do nothing. The view is created only on the first
    // initialization answer, so it does not come back.
    _bannerView = false;
}

void MediationAdsAdapter::ShowInterstitial(const std::string&) {
    // Show can refuse even after IsReady said yes, so both results are checked; it is not called
    // at all when nothing is loaded.
    if (!_manager.IsReady(AdFormat::Interstitial) || !_manager.Show(AdFormat::Interstitial))
        Log::Error("Interstitial Ad are not ready. Please try again later.");
}

void MediationAdsAdapter::ShowRewarded(const std::string& placement) {
    if (!_manager.IsReady(AdFormat::Rewarded)) {
        Log::Error("Rewarded Video Ad are not ready. Please try again later.");
        RewardedNotAvailableEvent.Raise();
        return;
    }
    // Set before the show, so a completion however early carries this placement.
    const auto previous = _currentReward;
    _currentReward = {placement, 0.0};
    if (!_manager.Show(AdFormat::Rewarded)) {
        // A refused show puts the earlier placement back, so the completion of an ad still running
        // keeps its own name.
        _currentReward = previous;
        Log::Error("Rewarded Video Ad are not ready. Please try again later.");
        RewardedNotAvailableEvent.Raise();
    }
}

void MediationAdsAdapter::OnInterstitialClosed() {
    InterstitialClosedEvent.Raise();
}

void MediationAdsAdapter::OnRewardedVideoFinished() {
    const auto reward = _currentReward;
    // Cleared before the event is raised, so a listener that starts another rewarded ad keeps its
    // new placement. A second completion without a new show carries no name, and AdsMain grants
    // nothing for it.
    _currentReward = {std::nullopt, 0.0};
    GettingRewardEvent.Raise(reward.first, reward.second);
}
