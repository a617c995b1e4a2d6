// The rate-us pop-ups in the real boot scene: offered by the schedule, answered through
// their buttons and Escape, with the review dialog's view and the store-page fallback.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShellTestKit.h"
#include "engine/core/Application.h"
#include "engine/services/ReviewDialog.h"
#include "engine/ui/Button.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/analytics/RateUsManager.h"
#include "game/foundation/save/AnalyticsData.h"
#include "game/foundation/save/SaveIds.h"
#include "game/shell/BackHandler.h"
#include "game/shell/GamePause.h"
#include "game/shell/RateUsPopUps.h"
#include "game/shell/UI_ButtonClick.h"

namespace shelltest {
namespace {

// The fixture replaces process-wide state: the app's identity, the URL opener, the review
// manager's settings and the pause. Store pages that would be opened land in opened instead, so a
// test can check both that one was asked for and that none was.
class RateUsPopUps : public ShellFixture {
protected:
    // The members' initialisers run before this body, so version and identifier already hold the
    // old identity when SetIdentity replaces it here.
    RateUsPopUps() {
        engine::Application::SetIdentity(version, "com.zentak.game");
        engine::Application::SetUrlOpener([this](std::string_view url) {
            opened.emplace_back(url);
            return true;
        });
        engine::ReviewManager::Configure({});
    }
    // The world goes first, while the opener and the review settings its objects may use are still
    // in place. The opener has to be removed because its lambda captures this fixture.
    ~RateUsPopUps() override {
        world.reset();
        engine::Application::SetUrlOpener(nullptr);
        engine::Application::SetIdentity(version, identifier);
        engine::ReviewManager::Configure({});
        engine::ReviewManager::SetPresenter(nullptr);
        GamePause::Reset();
    }
    // Boots with a record whose next minute of play is due for the offer.
    void BootDue() {
        // Playtime counts in minutes: from 9, one more minute reaches the 10 at which the next
        // offer is due. The record is saved before the services and the world start, so the boot
        // finds it.
        AnalyticsData data;
        data.RegistrationDay = DateTimeUtc::Now();
        data.TotalPlaytime = 9;
        data.NextTimeToAskRateUs = 10;
        ASSERT_TRUE(SaveStorage::Save(SaveIds::AnalyticsData, data, SaveIds::AnalyticsDataEncrypt));
        ConfigureServices();
        StartWorld();
        ASSERT_TRUE(BootToMenu());
    }
    engine::Button& ButtonIn(std::string_view canvas, std::string_view name) {
        for (engine::Button* b : View(canvas).GetComponentsInChildren<engine::Button>(true))
            if (b->Owner().Name() == name) return *b;
        ADD_FAILURE() << name << " not in " << canvas;
        static engine::Button* none = nullptr;
        return *none;
    }
    // Looks only at the event's name, among the calls recorded since the last Clear; parameters
    // are not compared.
    bool Sent(const std::string& name) const {
        for (const auto& c : analytics->Calls())
            if (c.name == name) return true;
        return false;
    }
    void FramesFor(float seconds) { Frames(testsupport::FramesIn(seconds)); }

    const std::string version = engine::Application::Version();
    const std::string identifier = engine::Application::Identifier();
    std::vector<std::string> opened;
};

TEST_F(RateUsPopUps, TheScheduleOffersItAndEscapeIsLater) {
    BootDue();
    EXPECT_FALSE(Visible("Rate Us"));
    // One minute takes the playtime from 9 to 10, then the offer's own delay passes, and the half
    // second is margin.
    FramesFor(AnalyticsManager::kMinuteSeconds + AnalyticsManager::kRateUsDelaySeconds + 0.5f);
    ASSERT_TRUE(Visible("Rate Us"));
    EXPECT_TRUE(GamePause::IsPaused()) << "game time holds while it is open";

    // Drops what the boot and the offer sent, so the checks below see only what Escape causes.
    analytics->Clear();
    EXPECT_TRUE(BackHandler::GoBack());
    EXPECT_FALSE(Visible("Rate Us"));
    EXPECT_TRUE(Sent("rate_us_later"));
    EXPECT_FALSE(Sent("rate_us_liked"));
    EXPECT_FALSE(GamePause::IsPaused());
}

// The pop-up is asked for directly, without waiting for the schedule. The star closes it and marks
// the game as rated at once, while the review dialog comes up some frames later, hence RunUntil.
TEST_F(RateUsPopUps, AStarAcceptsTheReviewDialogAsksThenThanks) {
    BootDue();
    RateUsManager::Agent()->ShowRateUsPopUp();
    Frame();
    ButtonIn("Rate Us", "Star 4").onClick.Raise();
    EXPECT_FALSE(Visible("Rate Us"));
    EXPECT_TRUE(AnalyticsManager::Instance()->IsRated());
    EXPECT_TRUE(Sent("rate_us_rating"));

    ASSERT_TRUE(RunUntil([] { return CurrentReviewDialog().root != nullptr; }));
    const ReviewDialogViews review = CurrentReviewDialog();
    ASSERT_NE(review.stars[4], nullptr);
    EXPECT_TRUE(GamePause::IsPaused());
    review.stars[4]->onClick.Raise();
    ASSERT_TRUE(RunUntil([this] { return Visible("Rate Us Thanks"); }));
    EXPECT_EQ(CurrentReviewDialog().root, nullptr);
    EXPECT_TRUE(opened.empty()) << "the review worked: no store page";

    // The pop-up is hidden as soon as the button is raised, but the end of the pause is checked
    // only after one more frame.
    ButtonIn("Rate Us Thanks", "Ok").onClick.Raise();
    EXPECT_FALSE(Visible("Rate Us Thanks"));
    Frame();
    EXPECT_FALSE(GamePause::IsPaused());
}

// Both ways out are taken in one boot. Refusing leaves the game unrated. After a star, Escape in
// the review dialog still leads to the thanks, and a second Escape closes those.
TEST_F(RateUsPopUps, RefuseReportsAndClosesAndTheReviewsEscapeClosesItToo) {
    BootDue();
    RateUsManager::Agent()->ShowRateUsPopUp();
    Frame();
    ButtonIn("Rate Us", "Refuse").onClick.Raise();
    EXPECT_FALSE(Visible("Rate Us"));
    EXPECT_TRUE(Sent("rate_us_disliked"));
    EXPECT_FALSE(AnalyticsManager::Instance()->IsRated());

    RateUsManager::Agent()->ShowRateUsPopUp();
    Frame();
    ButtonIn("Rate Us", "Star 1").onClick.Raise();
    ASSERT_TRUE(RunUntil([] { return CurrentReviewDialog().root != nullptr; }));
    EXPECT_TRUE(BackHandler::GoBack());
    ASSERT_TRUE(RunUntil([this] { return Visible("Rate Us Thanks"); }));
    EXPECT_TRUE(BackHandler::GoBack());
    EXPECT_FALSE(Visible("Rate Us Thanks"));
}

TEST_F(RateUsPopUps, AFailingReviewSetInTheAppSettingsOpensTheStorePage) {
    // The data folder and its settings file have to be in place before BootDue configures the
    // services. The expected address below ends with the identifier that the fixture's constructor
    // set.
    engine::Application::SetDataFolder(folder.Path());
    testsupport::WriteText(folder.Path() / "settings.json",
                           R"({"review_dialog_fails": "request"})");
    BootDue();
    RateUsManager::Agent()->ShowRateUsPopUp();
    Frame();
    ButtonIn("Rate Us", "Star 5").onClick.Raise();
    ASSERT_TRUE(RunUntil([this] { return Visible("Rate Us Thanks"); }));
    EXPECT_EQ(opened, std::vector<std::string>{"market://details?id=com.zentak.game"});
    EXPECT_EQ(CurrentReviewDialog().root, nullptr);
}

TEST_F(RateUsPopUps, TheReviewDialogOutlivesTheGameItOpenedOver) {
    BootDue();
    ASSERT_TRUE(Logic().LoadGame(1));
    ASSERT_TRUE(Settle());
    RateUsManager::Agent()->ShowRateUsPopUp();
    Frame();
    ButtonIn("Rate Us", "Star 3").onClick.Raise();
    ASSERT_TRUE(RunUntil([] { return CurrentReviewDialog().root != nullptr; }));
    // Leaving for the menu takes away scene 1, over which the dialog was opened. The views are
    // read again only after that scene is gone, so they show what survived rather than what was
    // there before.
    Logic().OnMainMenuExit();
    ASSERT_TRUE(RunUntil([this] { return world->GetSceneByBuildIndex(1) == nullptr; }));
    Frame();
    const ReviewDialogViews review = CurrentReviewDialog();
    ASSERT_NE(review.notNow, nullptr) << "still open after the game's scene went";
    review.notNow->onClick.Raise();
    ASSERT_TRUE(RunUntil([this] { return Visible("Rate Us Thanks"); }));
    // An empty job means the request's routine ran to its end after Not now, instead of being cut
    // off with the scene.
    EXPECT_FALSE(RateUsManager::Agent()->RequestReviewsJob()) << "the review ended normally";
}

TEST_F(RateUsPopUps, EveryButtonOfTheShellClicks) {
    ConfigureServices();
    StartWorld();
    ASSERT_TRUE(BootToMenu());
    // Both pop-ups are brought up first so that their buttons are in the world for the search.
    RateUsManager::Agent()->ShowRateUsPopUp();
    RateUsManager::Agent()->ShowRateUsThanksPopUp();
    const auto buttons = world->FindComponents<engine::Button>(true);
    // Without a minimum count, a search that found nothing would let the loop below pass without
    // checking a button.
    ASSERT_GT(buttons.size(), 10u);
    for (engine::Button* b : buttons)
        EXPECT_NE(b->Owner().GetComponent<UI_ButtonClick>(), nullptr) << b->Owner().Name();
}

}  // namespace
}  // namespace shelltest
