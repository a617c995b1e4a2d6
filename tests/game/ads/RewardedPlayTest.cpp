// The rewarded ads as the merge game uses them, through the real adapter, a local network
// and the ad screens: the +VIDEO offers and CONTINUE after a game over.
#include "AdsFixture.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "game/merge/DeadZone.h"
#include "game/merge_ui/GameOverPanel.h"
#include "game/shell/AdsAgent.h"

namespace {
using adstest::AdsTest;

// An ad loads in 0.2 s and runs for 3 s, and the waits in the tests below are chosen around these
// two numbers. Being unattended, the network asks no consent question and gets ready without a
// click.
const engine::AdNetworkSettings kQuick{
    .initSeconds = 0, .loadDelaySeconds = 0.2f, .rewardedSeconds = 3, .unattended = true};

class RewardedPlay : public AdsTest {
protected:
    // The merge scene comes first, then the ads. One second covers both initialization and the
    // first load, so each test begins with an ad ready.
    void SetUp() override {
        WithMergeGame();
        WithNetwork(kQuick);
        Seconds(1);
        ASSERT_TRUE(ads->IsInitialized());
        covering =
            AdsAgent::FullScreenAdEvent.Subscribe([this](bool c) { coverings.push_back(c); });
    }
    // False both for an object that does not exist and for one that is inactive itself or under an
    // inactive parent.
    bool Shown(const char* name) const {
        engine::SceneObject* o = world.Find(name);
        return o && o->ActiveInHierarchy();
    }
    // A failed ASSERT in here returns only from this helper, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void BringGameOver() {
        Place({1.8f, 0.5f, 1.6f}, 6);
        ASSERT_TRUE(RunUntil([&] { return Shown("GameOverPanel"); }, 9.0f));
        Run(1.0f);  // the panel has zoomed in
    }

    engine::Subscription covering;
    // Collects each change in order; {true, false} means the game was covered once and uncovered
    // once, with no repeats.
    std::vector<bool> coverings;
};

TEST_F(RewardedPlay, AVideoWatchedToTheEndPaysThreeDynamiteWhileGameTimeHolds) {
    const int before = DynamiteCount();
    engine::Prefs::SetFloat("AdsVolume", 0.4f);
    Click("Dynamite Video");
    Frames(2);
    ASSERT_TRUE(Shown("AdRewarded"));
    EXPECT_TRUE(GamePause::IsPaused());
    // Game time stands still while the ad plays, so the ad's own countdown cannot depend on scaled
    // time or it would never end.
    EXPECT_EQ(engine::Time::TimeScale(), 0);
    EXPECT_FLOAT_EQ(screens->SoundLevel(), 0.4f);
    // Slightly longer than the 3 s ad, which leaves a few frames for the close and the reward.
    Seconds(3.2f);
    EXPECT_FALSE(Shown("AdRewarded"));
    EXPECT_FALSE(GamePause::IsPaused());
    EXPECT_EQ(DynamiteCount(), before + 3);
    EXPECT_EQ(AdsMain::ViewedRewarded(), 1);
    EXPECT_EQ(coverings, (std::vector<bool>{true, false}));
}

TEST_F(RewardedPlay, SkippingPaysNothingAndCountsNothing) {
    const int before = GameProgress::Agent()->UniqueBlockCount();
    Click("Wildcard Video");
    Frames(2);
    ASSERT_TRUE(Shown("AdRewarded"));
    Seconds(1);
    Click("Skip Ad");
    // Together with the second before the skip this outlasts the 3 s ad, so a completion that the
    // skip failed to cancel would show up.
    Seconds(4);
    EXPECT_FALSE(Shown("AdRewarded"));
    EXPECT_EQ(GameProgress::Agent()->UniqueBlockCount(), before);
    EXPECT_EQ(AdsMain::ViewedRewarded(), 0);
    EXPECT_EQ(coverings, (std::vector<bool>{true, false}));
    EXPECT_FALSE(GamePause::IsPaused());
}

TEST_F(RewardedPlay, ContinueClearsTheZoneOnlyWhenTheRebirthAdIsWatched) {
    int clears = 0;
    auto counted = DeadZone::ClearingTheZoneEvent.Subscribe([&] { ++clears; });
    ASSERT_NO_FATAL_FAILURE(BringGameOver());
    Click("Continue");
    Frames(2);
    ASSERT_TRUE(Shown("AdRewarded"));
    Click("Skip Ad");
    Seconds(1);
    EXPECT_EQ(clears, 0) << "a skipped ad gives no second go";
    EXPECT_TRUE(Shown("GameOverPanel"));
    EXPECT_TRUE(world.FindComponent<DeadZone>()->IsGameOver());

    // A skipped ad is used up too, so CONTINUE needs a fresh one before it can be pressed again.
    Seconds(1);  // the next ad has loaded
    Click("Continue");
    Seconds(3.5f);
    EXPECT_EQ(clears, 1);
    EXPECT_FALSE(Shown("GameOverPanel"));
    EXPECT_FALSE(world.FindComponent<DeadZone>()->IsGameOver());
    EXPECT_EQ(AdsMain::ViewedRewarded(), 1);
}

TEST_F(RewardedPlay, NoAdReadyAtContinueShowsTheErrorAndTheGameStaysOver) {
    // Changed after SetUp, so the component is already initialized. The error is expected only
    // because the ad loaded earlier is no longer offered.
    network.Configure({.initSeconds = 0, .fillRate = 0, .unattended = true});
    ASSERT_NO_FATAL_FAILURE(BringGameOver());
    Click("Continue");
    Frames(2);
    EXPECT_TRUE(Shown("AdsErrorPopUp"));
    EXPECT_TRUE(Shown("GameOverPanel"));
    EXPECT_TRUE(world.FindComponent<DeadZone>()->IsGameOver());
}

// Two completions of the Rebirth placement for one game over clear the zone once.
TEST_F(AdsTest, ContinueHappensAtMostOncePerGameOver) {
    WithMergeGame();
    WithScriptedAds();
    int clears = 0;
    auto counted = DeadZone::ClearingTheZoneEvent.Subscribe([&] { ++clears; });
    // The panel's object is still inactive, which is why the search is told to include inactive
    // ones.
    GameOverPanel* panel = world.FindComponent<GameOverPanel>(true);
    ASSERT_NE(panel, nullptr);
    AdsAgent::RewardedViewedEvent.Raise("Rebirth");  // no panel open: nothing
    // Activating the panel stands in for a game over. That alone does not make a Rebirth
    // completion count: CONTINUE must have been pressed on this opening.
    panel->Owner().SetActive(true);
    AdsAgent::RewardedViewedEvent.Raise("Rebirth");  // not asked for in this game over
    EXPECT_EQ(clears, 0);
    panel->OnClickContinue();
    EXPECT_EQ(mediator->Count("rewarded Rebirth"), 1);
    mediator->GettingRewardEvent.Raise(std::string("Rebirth"), 0);
    mediator->GettingRewardEvent.Raise(std::string("Rebirth"), 0);
    // Views are handled one per frame, so both completions are through by now. Both count as
    // watched, but only the first clears the zone and closes the panel.
    Frames(3);
    EXPECT_EQ(clears, 1);
    EXPECT_FALSE(panel->Owner().ActiveSelf());
    EXPECT_EQ(AdsMain::ViewedRewarded(), 2);
    // Opening the panel again lifts the once-only limit, and a new press of CONTINUE is again
    // needed before the zone clears.
    panel->Owner().SetActive(true);  // the next game over offers it again
    panel->OnClickContinue();
    mediator->GettingRewardEvent.Raise(std::string("Rebirth"), 0);
    Frames(1);
    EXPECT_EQ(clears, 2);
}

}  // namespace

namespace {

// A player at the screen meets the consent question once; the privacy policy opens through
// the platform's opener, and the answer is kept.
using ConsentTest = adstest::AdsTest;

TEST_F(ConsentTest, TheConsentQuestionOpensThePolicyAndKeepsTheAnswer) {
    std::vector<std::string> opened;
    // The replacement opener records the address and starts no browser; returning true reports
    // that the page was opened.
    engine::Application::SetUrlOpener([&](std::string_view url) {
        opened.emplace_back(url);
        return true;
    });
    WithNetwork(
        {.initSeconds = 0, .privacyPolicyUrl = "https://policy.example/ads", .unattended = false});
    Frames(2);
    engine::SceneObject* consent = world.Find("AdConsent");
    ASSERT_NE(consent, nullptr);
    EXPECT_FALSE(ads->IsInitialized()) << "nothing loads before the answer";
    Click("Privacy Policy");
    EXPECT_EQ(opened, std::vector<std::string>{"https://policy.example/ads"});
    // Accepting both lets initialization go ahead and stores 1 under the consent key.
    Click("Consent Accept");
    Frames(3);
    EXPECT_EQ(world.Find("AdConsent"), nullptr);
    EXPECT_TRUE(ads->IsInitialized());
    EXPECT_EQ(engine::Prefs::GetInt(engine::kAdsConsentKey), 1);
    // The opener refers to the local `opened`, so it is taken out before that vector goes away.
    engine::Application::SetUrlOpener({});
}

}  // namespace
