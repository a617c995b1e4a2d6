/*
 * Checks how the advertising component starts, paces interstitials, pays rewards and counts views.
 * Most tests run it over the scripted adapter: the test raises an adapter event by hand, runs
 * frames so the component can act on it, then reads the adapter's recorded calls, the analytics
 * calls or the stored counters. Playtime goes on record before the component is built, and the
 * clock then moves in quarter-second frames, so the limits can be met exactly. One test uses the
 * real adapter over a network that never fills.
 */
#include <limits>

#include "AdsFixture.h"
#include "engine/core/World.h"
#include "game/analytics/RemoteConfigVariables.h"
#include "game/merge_ui/PopUpEnabler.h"
#include "game/shell/AdsAgent.h"

namespace {
using adstest::AdsTest;

// A quarter is exact in binary floating point, so 720 frames sum to exactly 180 s and the strict
// comparison can be tested right at its edge.
constexpr float kQuarter = 0.25f;  // s: frames of this length add up to exact times

TEST_F(AdsTest, InitStartsOnceAndTheBannerComesWhenReady) {
    // Passing false holds back InitializedEvent, so the state between Init and readiness can be
    // looked at. The helper has already called Init once, which makes the next line the second
    // call.
    WithScriptedAds(false);
    ads->Init();
    EXPECT_EQ(mediator->calls, std::vector<std::string>{"init"}) << "a second Init builds nothing";
    world.SendAppPause(true);  // not ready: nothing passed on
    world.SendAppPause(false);
    mediator->InitializedEvent.Raise();
    EXPECT_TRUE(ads->IsInitialized());
    EXPECT_EQ(mediator->calls, (std::vector<std::string>{"init", "show banner Banner"}));
    world.SendAppPause(true);
    world.SendAppPause(false);
    // One of each, although two pairs were sent: the pair from before readiness was dropped, not
    // kept for later delivery.
    EXPECT_EQ(mediator->Count("paused"), 1);
    EXPECT_EQ(mediator->Count("resumed"), 1);
}

TEST_F(AdsTest, HidingTheBannerBeforeReadyCancelsItAndShowingBringsItBack) {
    WithScriptedAds(false);
    ads->HideBannerAd();
    mediator->InitializedEvent.Raise();
    EXPECT_EQ(mediator->Count("show banner Banner"), 0);

    // The first component has to be gone before another is made, because a second one beside it
    // removes itself. The next helper call points `ads` and `mediator` at the new objects.
    world.Destroy(ads->Owner());
    Frames(1);
    WithScriptedAds(false);
    ads->HideBannerAd();
    ads->ShowBannerAd();
    mediator->InitializedEvent.Raise();
    EXPECT_EQ(mediator->Count("show banner Banner"), 1);
}

// The pacing rule at the defaults: 5 minutes of play on the device, then more than 180 s
// since the last interstitial closed (0 at start).
struct PacingCase {
    const char* name;
    int totalPlaytime;  // minutes on record
    float at;           // s of real time since start
    bool shows;
};
class Pacing : public AdsTest, public ::testing::WithParamInterface<PacingCase> {};
TEST_P(Pacing, FollowsTheNewUserDelayAndTheInterval) {
    WithTotalPlaytime(GetParam().totalPlaytime);
    WithScriptedAds();
    world.Advance(GetParam().at, kQuarter);
    ads->TryShowInterstitialAd();
    EXPECT_EQ(mediator->Count("interstitial Interstitial"), GetParam().shows ? 1 : 0);
}
// Each refused row breaks just one condition. With 4 minutes on record 181 s is long enough but
// the player is too new; with 5 minutes, 180 - 0 is not more than 180, while one frame later
// 180.25 is.
const PacingCase kPacing[] = {
    // name, total playtime, at, shows
    {"new_user", 4, 181, false},
    {"delay_passed", 5, 181, true},
    {"interval_not_strictly_passed", 5, 180, false},
    {"interval_passed", 5, 180.25f, true},
    {"long_time_player", 600, 200, true},
};
// The row's name becomes part of the test name, so it may hold only letters, digits and
// underscores and must be unique in the table.
INSTANTIATE_TEST_SUITE_P(Defaults, Pacing, ::testing::ValuesIn(kPacing),
                         [](const auto& p) { return std::string(p.param.name); });

// The timeline is: shown at 181 s, closed at 190, refused at 200 and at 370 (370 - 190 = 180, not
// more), shown again at 370.25. Counting from the showing instead would already allow 370, since
// 370 - 181 = 189.
TEST_F(AdsTest, TheIntervalCountsFromTheCloseOfTheLastInterstitial) {
    WithTotalPlaytime(5);
    WithScriptedAds();
    world.Advance(181, kQuarter);
    ads->TryShowInterstitialAd();
    world.Advance(9, kQuarter);  // the ad runs 9 s
    mediator->InterstitialClosedEvent.Raise();
    EXPECT_DOUBLE_EQ(ads->LastTimeInterstitialShown(), 190.0);
    world.Advance(10, kQuarter);
    ads->TryShowInterstitialAd();
    world.Advance(170, kQuarter);  // exactly 180 s after the close
    ads->TryShowInterstitialAd();
    EXPECT_EQ(mediator->Count("interstitial Interstitial"), 1);
    world.Advance(kQuarter, kQuarter);
    ads->TryShowInterstitialAd();
    EXPECT_EQ(mediator->Count("interstitial Interstitial"), 2);
}

TEST_F(AdsTest, ARequestWithNoAdReadyLeavesThePacingAsItWas) {
    WithTotalPlaytime(5);
    // A fill rate of 0 means no ad ever loads, so the pacing lets the request through and the
    // adapter turns it down.
    WithNetwork({.initSeconds = 0, .fillRate = 0, .unattended = true});
    Seconds(2);
    ASSERT_TRUE(ads->IsInitialized());
    world.Advance(180, kQuarter);
    engine::LogCapture log;
    ads->TryShowInterstitialAd();
    EXPECT_DOUBLE_EQ(ads->LastTimeInterstitialShown(), 0.0);
    // Two error lines prove that the second request also reached the adapter. Had the failed first
    // one restarted the interval, the pacing would have stopped this one silently.
    ads->TryShowInterstitialAd();  // tried again at once
    EXPECT_EQ(log.Count("Interstitial Ad are not ready. Please try again later.",
                        engine::LogLevel::Error),
              2);
    // Leaves time for a stray close event, which would have been counted as a view.
    Seconds(1);
    EXPECT_EQ(ads->ViewedInterstitial(), 0);
}

TEST_F(AdsTest, EachCompletedViewGrantsOnceAlsoWhenTwoLandInOneFrame) {
    WithMergeGame();
    WithScriptedAds();
    const int before = DynamiteCount();
    const int wildcards = GameProgress::Agent()->UniqueBlockCount();
    // Both completions arrive before a frame runs, so the component has to hold two at once
    // without one overwriting the other. They are then handled in order, one per frame: dynamite
    // first, the unique block in the next.
    mediator->GettingRewardEvent.Raise(std::string(AdsMain::AddDynamitePlacement), 0);
    mediator->GettingRewardEvent.Raise(std::string(AdsMain::AddUniquePlacement), 0);
    Frames(1);
    EXPECT_EQ(DynamiteCount(), before + 3);
    EXPECT_EQ(GameProgress::Agent()->UniqueBlockCount(), wildcards) << "one per frame";
    Frames(1);
    EXPECT_EQ(GameProgress::Agent()->UniqueBlockCount(), wildcards + 1);
    // Further frames show that a handled completion is not paid again.
    Frames(3);
    EXPECT_EQ(DynamiteCount(), before + 3);
    EXPECT_EQ(AdsMain::ViewedRewarded(), 2);
}

TEST_F(AdsTest, ARewardedViewGoesBeforeAnInterstitialCloseOfTheSameFrame) {
    WithMergeGame();
    WithScriptedAds();
    // Raised in the reverse of the expected order, so the result comes from the component's own
    // priority and not from arrival order.
    mediator->InterstitialClosedEvent.Raise();
    mediator->GettingRewardEvent.Raise(std::string("Other"), 0);
    Frames(1);
    // The totals reach only 1 and 2 here, which are no milestones, so the last logged call is the
    // view itself.
    ASSERT_EQ(analytics->Calls().back().name, "ads_viewed");
    EXPECT_EQ(analytics->Calls().back().parameters.at(0).first, "rewarded");
    Frames(1);
    EXPECT_EQ(analytics->Calls().back().parameters.at(0).first, "interstitial");
    EXPECT_EQ(AdsMain::ViewedRewarded(), 1);
    EXPECT_EQ(AdsMain::ViewedInterstitial(), 1);
}

// The device's counters before one more view, and what is logged for it.
struct MilestoneCase {
    int interstitials, rewarded;  // on record before
    const char* milestone;        // logged after "ads_viewed"; null for none
};
class Milestones : public AdsTest, public ::testing::WithParamInterface<MilestoneCase> {};
TEST_P(Milestones, TheSumOfBothCountersLogsItsMilestones) {
    // Stored before the component is built, as counts left by earlier sessions would be.
    engine::Prefs::SetInt(AdsMain::kViewedInterstitialKey, GetParam().interstitials);
    engine::Prefs::SetInt(AdsMain::kViewedRewardedKey, GetParam().rewarded);
    WithScriptedAds();
    mediator->InterstitialClosedEvent.Raise();
    Frames(1);
    std::vector<std::string> expected{"ads_viewed"};
    if (GetParam().milestone) expected.push_back(GetParam().milestone);
    EXPECT_EQ(EventNames(), expected);
    // The parameter carries the interstitial count alone, not the sum: the row {2, 2} logs 3 here
    // although its milestone is 5.
    const auto& viewed = analytics->Calls().front();
    EXPECT_EQ(std::get<int32_t>(viewed.parameters.at(0).second), GetParam().interstitials + 1);
    EXPECT_EQ(AdsMain::ViewedInterstitial(), GetParam().interstitials + 1);
}
// The test adds one interstitial to each row: 2 + 2 + 1 = 5 and 10 + 19 + 1 = 30 hit a milestone,
// while 3 + 2 + 1 = 6 and 30 + 0 + 1 = 31 have just passed one and log nothing more.
const MilestoneCase kMilestones[] = {
    // interstitials, rewarded, milestone
    {0, 0, nullptr},          {2, 2, "ads_viewed_5"},    {3, 2, nullptr},  {0, 9, "ads_viewed_10"},
    {19, 0, "ads_viewed_20"}, {10, 19, "ads_viewed_30"}, {30, 0, nullptr},
};
INSTANTIATE_TEST_SUITE_P(Counts, Milestones, ::testing::ValuesIn(kMilestones));

// Adding one to the largest int would overflow, which is undefined for signed numbers, so a full
// counter has to hold its value.
TEST_F(AdsTest, ACounterAtItsTopStaysThere) {
    engine::Prefs::SetInt(AdsMain::kViewedRewardedKey, std::numeric_limits<int>::max());
    WithScriptedAds();
    mediator->GettingRewardEvent.Raise(std::nullopt, 0);
    Frames(1);
    EXPECT_EQ(AdsMain::ViewedRewarded(), std::numeric_limits<int>::max());
}

TEST_F(AdsTest, NoRewardedAdReadyShowsTheErrorPopUpAndCountsNothing) {
    WithMergeGame();
    WithScriptedAds();
    // Makes the scripted adapter raise RewardedNotAvailableEvent in place of recording a request;
    // the pop-up comes from that event.
    mediator->rewardedReady = false;
    const int before = DynamiteCount();
    ads->AddDynamiteForVideo();
    Frames(3);
    engine::SceneObject* popUp = world.Find("AdsErrorPopUp");
    ASSERT_NE(popUp, nullptr);
    EXPECT_TRUE(popUp->ActiveInHierarchy());
    EXPECT_EQ(DynamiteCount(), before);
    EXPECT_EQ(AdsMain::ViewedRewarded(), 0);
    EXPECT_TRUE(EventNames().empty());
}

TEST_F(AdsTest, TheRewardOfAViewThatEndsAfterTheGameLeftIsDroppedAndTheViewCounted) {
    WithScriptedAds();
    // Without the merge scene there is no progress object to receive the dynamite. The view is
    // still counted and logged, since the ad was watched.
    ASSERT_EQ(GameProgress::Agent(), nullptr);
    engine::LogCapture log;
    mediator->GettingRewardEvent.Raise(std::string(AdsMain::AddDynamitePlacement), 0);
    Frames(1);
    EXPECT_EQ(log.Count("found no game", engine::LogLevel::Warning), 1);
    EXPECT_EQ(AdsMain::ViewedRewarded(), 1);
    EXPECT_EQ(EventNames(), std::vector<std::string>{"ads_viewed"});
    mediator->rewardedReady = false;
    ads->AddUniqueBlockForVideo();  // no pop-up enabler either: a log line, no crash
    Frames(1);
}

TEST_F(AdsTest, ASecondAdsMainRemovesItself) {
    WithScriptedAds();
    AdsMain* first = ads;
    world.CreateObject("AdsMain 2").AddComponent<AdsMain>();
    Frames(1);
    EXPECT_EQ(AdsMain::Agent(), first);
    EXPECT_EQ(world.Find("AdsMain 2"), nullptr);
    world.Destroy(first->Owner());
    Frames(1);
    // Destroying the surviving component also clears the shared access point, so later callers get
    // null and not a pointer to a dead object.
    EXPECT_EQ(AdsAgent::Get(), nullptr);
}

}  // namespace
