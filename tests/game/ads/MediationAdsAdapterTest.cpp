/*
 * Tests the real adapter against a network whose answers the test gives by calling the stored
 * listener callbacks directly. Requests go from the adapter to the network, answers come back
 * through the listener, and a recorder subscribed to the adapter's events counts what reaches the
 * game. Init has to run first, because it hands over the listener. The cases centre on answers
 * that come twice, come too late or report failure.
 */
#include "game/ads/MediationAdsAdapter.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/AdNetwork.h"

namespace {
using engine::AdFormat;

// A network whose answers the test gives, as often and as late as it likes.
class ScriptedNetwork : public engine::AdNetwork {
public:
    // Kept by the network, so its callbacks can still be called after the adapter that supplied
    // them is destroyed.
    engine::AdNetworkListener listener;
    // Answers both IsReady and Show, so the two cannot disagree.
    bool ready = true;
    bool banner = true;
    std::vector<std::string> calls;

    void Initialize(engine::AdNetworkListener l) override {
        listener = std::move(l);
        calls.push_back("initialize");
    }
    bool IsReady(AdFormat) const override { return ready; }
    bool Show(AdFormat f) override {
        calls.push_back(f == AdFormat::Rewarded ? "show rewarded" : "show interstitial");
        return ready;
    }
    bool CreateBanner() override { return banner; }
    void SetBannerVisible(bool v) override { calls.push_back(v ? "banner on" : "banner off"); }
    void DestroyBanner() override { calls.push_back("banner destroyed"); }
};

// Subscribes on construction and keeps the subscriptions for its own lifetime. The handlers
// capture `this`, so an instance must stay where it was built and not be copied or moved.
struct Heard {
    int initialized = 0, closed = 0, notAvailable = 0;
    std::vector<std::optional<std::string>> rewards;
    std::vector<engine::Subscription> subs;
    explicit Heard(IAdsMediator& ads) {
        subs.push_back(ads.InitializedEvent.Subscribe([this] { ++initialized; }));
        subs.push_back(ads.InterstitialClosedEvent.Subscribe([this] { ++closed; }));
        subs.push_back(ads.RewardedNotAvailableEvent.Subscribe([this] { ++notAvailable; }));
        subs.push_back(ads.GettingRewardEvent.Subscribe(
            [this](const std::optional<std::string>& p, double) { rewards.push_back(p); }));
    }
};

TEST(MediationAdsAdapter, ReadyOnceWithTheBannerHiddenWhateverTheNetworkAnswers) {
    ScriptedNetwork net;
    MediationAdsAdapter ads(net);
    Heard heard(ads);
    ads.Init();
    ads.Init();
    EXPECT_EQ(net.calls, std::vector<std::string>{"initialize"});
    engine::LogCapture log;
    net.listener.onInitialized(false, "no network");  // a failure still counts as ready
    net.listener.onInitialized(true, "");             // and a second answer is ignored
    EXPECT_EQ(heard.initialized, 1);
    // The single "banner off" shows that the banner is made hidden when the network first answers,
    // even with a failure, and that the second answer does not make it again.
    EXPECT_EQ(net.calls, (std::vector<std::string>{"initialize", "banner off"}));
    EXPECT_EQ(log.Count("Ads Mediator Initialized"), 1);
    ads.ShowBanner("Banner");
    ads.DestroyBanner();
    ads.ShowBanner("Banner");  // no view any more: nothing
    ads.HideBanner();
    // Neither the second ShowBanner nor HideBanner adds a call, because the adapter no longer has
    // a banner to pass them to.
    EXPECT_EQ(net.calls, (std::vector<std::string>{"initialize", "banner off", "banner on",
                                                   "banner destroyed"}));
}

TEST(MediationAdsAdapter, ARewardedAnsweredTwiceReportsItsPlacementOnce) {
    ScriptedNetwork net;
    MediationAdsAdapter ads(net);
    Heard heard(ads);
    ads.Init();
    net.listener.onInitialized(true, "");
    ads.ShowRewarded("Add_Dynamite");
    net.listener.onRewardedCompleted();
    net.listener.onRewardedCompleted();
    // The repeated completion is still passed on, but the first one used up the placement. A
    // listener therefore gets nullopt the second time and has no placement to pay for again.
    ASSERT_EQ(heard.rewards.size(), 2u);
    EXPECT_EQ(heard.rewards[0], "Add_Dynamite");
    EXPECT_EQ(heard.rewards[1], std::nullopt);
}

TEST(MediationAdsAdapter, NoRewardedReadyRaisesOnceAndKeepsThePlacement) {
    ScriptedNetwork net;
    MediationAdsAdapter ads(net);
    Heard heard(ads);
    ads.Init();
    net.listener.onInitialized(true, "");
    // This showing starts and is never completed, so its placement is still pending when the next
    // request is refused.
    ads.ShowRewarded("Add_UniqueBlock");
    net.ready = false;
    engine::LogCapture log;
    ads.ShowRewarded("Rebirth");
    ads.ShowInterstitial("Interstitial");
    // Only the rewarded refusal raises the event; the interstitial one just logs an error.
    EXPECT_EQ(heard.notAvailable, 1);
    // The refused "Rebirth" must not replace the pending placement, or a completion of the ad
    // already showing would pay the wrong reward.
    EXPECT_EQ(ads.CurrentReward().first, "Add_UniqueBlock");
    EXPECT_EQ(log.Count("Rewarded Video Ad are not ready. Please try again later.",
                        engine::LogLevel::Error),
              1);
    EXPECT_EQ(log.Count("Interstitial Ad are not ready. Please try again later.",
                        engine::LogLevel::Error),
              1);
    EXPECT_EQ(heard.closed, 0) << "a close comes only for a shown interstitial";
}

TEST(MediationAdsAdapter, AnswersAfterTheAdapterIsGoneDoNothing) {
    ScriptedNetwork net;
    {
        // The inner scope destroys the adapter while the network still holds its listener, as
        // happens when an answer arrives late.
        MediationAdsAdapter ads(net);
        ads.Init();
    }
    net.listener.onInitialized(true, "");
    net.listener.onRewardedCompleted();
    net.listener.onInterstitialClosed();
    net.listener.onRewardedClosed();
    // Had the late initialization answer been acted on, "banner off" would follow "initialize"
    // here.
    EXPECT_EQ(net.calls, std::vector<std::string>{"initialize"});
}

}  // namespace
