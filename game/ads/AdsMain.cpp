/*
 * Schedules ads over one adapter and settles each finished one. Init builds the adapter,
 * subscribes to its events and only then starts it; a banner wanted before the network answers is
 * remembered in _isNeedShowBanner. Callbacks append to _finished, and OnFrame takes out one entry
 * at a time, grants its reward, raises a counter in Prefs and logs it. OnDestroyed ends the banner
 * and the subscriptions before giving up the agent slot.
 */
#include "game/ads/AdsMain.h"

#include <limits>

#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/services/LocalAdNetwork.h"
#include "game/ads/MediationAdsAdapter.h"
#include "game/analytics/Analytics.h"
#include "game/analytics/AnalyticsConsts.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/analytics/RemoteConfigVariables.h"
#include "game/merge/progress/GameProgress.h"
#include "game/merge/progress/ProgressLinks.h"

using engine::Log;

namespace {

// Returns the number just stored, so the caller logs exactly what was saved. A missing key reads
// as 0, and the first call gives 1.
int Increment(const char* key) {
    const int count = engine::Prefs::GetInt(key, 0);
    // The store is outside input: a count at the top stays there.
    const int next = count < std::numeric_limits<int>::max() ? count + 1 : count;
    engine::Prefs::SetInt(key, next);
    return next;
}

// Equality is enough because each handled ad raises the sum by one and so cannot step over a
// milestone.
bool IsMilestone(int64_t sum) {
    return sum == 5 || sum == 10 || sum == 20 || sum == 30;
}

}  // namespace

AdsMain::AdsMain(AdapterFactory makeAdapter) : _makeAdapter(std::move(makeAdapter)) {}
AdsMain::~AdsMain() = default;

// Null both when no agent is registered and when the registered one is of another type.
AdsMain* AdsMain::Agent() {
    return dynamic_cast<AdsMain*>(AdsAgent::Get());
}

int AdsMain::ViewedInterstitial() {
    return engine::Prefs::GetInt(kViewedInterstitialKey, 0);
}
int AdsMain::ViewedRewarded() {
    return engine::Prefs::GetInt(kViewedRewardedKey, 0);
}

void AdsMain::OnCreated() {
    if (AdsAgent::Get()) {
        // Set before Destroy, because OnDestroyed reads it to leave the registered agent's slot
        // alone.
        _duplicate = true;
        Log::Warning("AdsMain: one is already registered; this one removes itself");
        GetWorld().Destroy(Owner());
        return;
    }
    AdsAgent::Register(*this, *this);
}

void AdsMain::OnDestroyed() {
    if (_duplicate) return;
    // _isInitialized is set only by the adapter's own event, so _ads exists whenever it is true.
    if (_isInitialized) DestroyBannerAd();
    _subscriptions.clear();
    // The slot is cleared only while this object holds it; another agent registered since then
    // stays in place.
    if (AdsAgent::Slot().HeldBy(*this)) AdsAgent::Slot().Clear();
}

void AdsMain::Init() {
    // A second call before the network answers would build a second adapter.
    if (_isInitialized || _ads) return;
    _ads = _makeAdapter ? _makeAdapter()
                        : std::make_unique<MediationAdsAdapter>(engine::LocalAdNetwork::Instance());
    if (!_ads) {
        Log::Error("AdsMain: no ad adapter could be made; advertising stays off");
        return;
    }
    // Subscribed before the adapter's Init, so an answer given during that call is not missed.
    _subscriptions.push_back(_ads->InitializedEvent.Subscribe([this] { OnInitialized(); }));
    _subscriptions.push_back(_ads->GettingRewardEvent.Subscribe(
        [this](const std::optional<std::string>& name, double amount) {
            OnGettingReward(name, amount);
        }));
    _subscriptions.push_back(
        _ads->InterstitialClosedEvent.Subscribe([this] { OnInterstitialClosed(); }));
    _subscriptions.push_back(
        _ads->RewardedNotAvailableEvent.Subscribe([this] { OnRewardedNotAvailable(); }));
    _ads->Init();
}

void AdsMain::TryShowInterstitialAd() {
    const AnalyticsManager* analytics = AnalyticsManager::Instance();
    // Without an AnalyticsManager the playtime counts as 0, so a positive new-user delay holds
    // interstitials back.
    const int64_t playtime = analytics ? analytics->TotalPlaytime() : 0;
    if (playtime < RemoteConfigVariables::NewUserDelayInterstitialMinutes()) return;
    // The last-shown time starts at 0, so the first interval runs from app start. With an interval
    // of 90 s and a close at 200 s, a call at 290 s is refused (90 > 90 is false) and one at 291 s
    // goes through.
    const double since = engine::Time::RealtimeSinceStartup() - _lastTimeInterstitialShown;
    if (since > RemoteConfigVariables::IntervalInterstitialSeconds()) ShowInterstitialAd();
}

void AdsMain::ShowInterstitialAd() {
    ShowInterstitialAd(InterstitialPlacement);
}

// Skips the playtime and interval checks of TryShowInterstitialAd, yet the ad's close still
// restarts the interval. Before Init the request is dropped.
void AdsMain::ShowInterstitialAd(const std::string& placement) {
    if (_ads) _ads->ShowInterstitial(placement);
}

void AdsMain::AddDynamiteForVideo() {
    ShowRewardedAd(AddDynamitePlacement);
}

void AdsMain::AddUniqueBlockForVideo() {
    ShowRewardedAd(AddUniquePlacement);
}

// With no adapter the player gets the same error pop-up as when no ad is loaded.
void AdsMain::ShowRewardedAd(const std::string& placement) {
    if (_ads) {
        _ads->ShowRewarded(placement);
        return;
    }
    Log::Warning("AdsMain: advertising is not started; no rewarded ad for " + placement);
    ShowAdsError();
}

// The wish flag starts true, so the banner appears on initialization without any call here, unless
// HideBannerAd clears the flag first.
void AdsMain::ShowBannerAd() {
    if (_isInitialized)
        _ads->ShowBanner(BannerPlacement);
    else
        _isNeedShowBanner = true;
}

void AdsMain::HideBannerAd() {
    _isNeedShowBanner = false;
    if (_isInitialized) _ads->HideBanner();
}

void AdsMain::DestroyBannerAd() {
    if (_isInitialized) _ads->DestroyBanner();
}

void AdsMain::OnInitialized() {
    // Must come before ShowBannerAd, which would otherwise only set the wish flag again.
    _isInitialized = true;
    if (_isNeedShowBanner) {
        _isNeedShowBanner = false;
        ShowBannerAd();
    }
    InitAdsCompletedEvent.Raise();
}

void AdsMain::OnGettingReward(const std::optional<std::string>& name, double amount) {
    _finished.push_back({.rewarded = true, .rewardName = name, .rewardAmount = amount});
}

void AdsMain::OnInterstitialClosed() {
    _finished.push_back({.rewarded = false});
    // The interval counts from the close, so the time spent inside the ad does not use it up.
    _lastTimeInterstitialShown = engine::Time::RealtimeSinceStartup();
}

void AdsMain::OnRewardedNotAvailable() {
    ShowAdsError();
}

void AdsMain::ShowAdsError() {
    if (IPopUpEnabler* popUps = PopUpEnablerLink::Instance())
        popUps->ShowAdsErrorPopUp();
    else
        Log::Info("AdsMain: no ad is ready and no pop-up is there to say so");
}

void AdsMain::OnFrame() {
    if (_finished.empty()) return;
    // A rewarded view goes first; an interstitial close of the same frame waits.
    auto it = _finished.begin();
    while (it != _finished.end() && !it->rewarded) ++it;
    // No rewarded view is waiting, so the oldest close is taken. A queue of close, rewarded, close
    // is handled as rewarded, close, close over three frames.
    if (it == _finished.end()) it = _finished.begin();
    // Copied out because erase invalidates the iterator and the entry is needed below.
    const Finished done = *it;
    _finished.erase(it);

    int count = 0;
    if (done.rewarded) {
        GrantReward(done.rewardName);
        count = Increment(kViewedRewardedKey);
        Analytics::LogEvent(AnalyticsConsts::Event_Ads_ViewedRewarded(), count);
    } else {
        count = Increment(kViewedInterstitialKey);
        Analytics::LogEvent(AnalyticsConsts::Event_Ads_ViewedInterstitial(), count);
    }
    // Widened before adding, since two counters near the int limit would overflow. Both are read
    // after the increment: 7 interstitials and 3 rewarded views give 10 and log ads_viewed_10.
    const int64_t sum = int64_t{ViewedInterstitial()} + ViewedRewarded();
    if (IsMilestone(sum)) Analytics::LogEvent("ads_viewed_" + engine::FormatInt(sum));
    // Raised last, so listeners find the reward granted and the counters updated. It also goes out
    // for placements GrantReward does not know.
    if (done.rewarded && done.rewardName) AdsAgent::RewardedViewedEvent.Raise(*done.rewardName);
}

// The placement alone decides the reward, and its size comes from the constants. Returning early
// does not stop OnFrame from counting the view.
void AdsMain::GrantReward(const std::optional<std::string>& name) {
    if (!name) {
        Log::Warning("AdsMain: a rewarded ad finished with no placement; nothing granted");
        return;
    }
    const bool dynamite = *name == AddDynamitePlacement;
    if (!dynamite && *name != AddUniquePlacement) return;
    GameProgress* progress = GameProgress::Agent();
    if (!progress) {
        Log::Warning("AdsMain: the reward for " + *name +
                     " found no game to go to; the view still counts");
        return;
    }
    if (dynamite)
        progress->ChangeDynamiteCount(kDynamiteReward);
    else
        progress->ChangeUniqueBlockCount(kUniqueReward);
}

void AdsMain::OnAppPause(bool paused) {
    if (_isInitialized) _ads->OnPauseChanged(paused);
}
