/*
 * Runs the rate-us flow from the play-time schedule that offers the pop-up, through the player's
 * answer, to the review or the store page that stands in for it. The fixture places the rate-us
 * component in the world of the analytics manager and records opened addresses, pop-up openings
 * and review notifications. Tests answer by calling the component directly, then advance frames or
 * game seconds so that the review and the schedule can act. Application identity, URL opener and
 * review settings are static state, so the fixture sets them before a test and resets them after
 * it.
 */
#include "game/analytics/RateUsManager.h"

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "game/analytics/StoreLink.h"
#include "manager/ManagerTestKit.h"

namespace managertest {
namespace {

// Counts how often its pop-up opened.
class OpenCounter : public engine::Component {
public:
    int opened = 0;

protected:
    void OnBecameActive() override { ++opened; }
};

// The analytics manager of the boot scene with the rate-us component beside it, the
// platform's URL opener recording what it is handed, and a known package identifier.
class RateUsFlow : public ManagerFixture {
protected:
    RateUsFlow() {
        engine::Application::SetIdentity(version, "com.zentak.game");
        // The opener and the subscription below both capture this fixture, and the destructor
        // takes the opener out again before the fixture's members are gone. Returning true reports
        // the address as opened.
        engine::Application::SetUrlOpener([this](std::string_view url) {
            opened.emplace_back(url);
            return true;
        });
        engine::ReviewManager::Configure({});
        engine::ReviewManager::SetPresenter(nullptr);
        left = RateUsManager::ReviewWasLeft.Subscribe([this] { ++reviewsLeft; });
    }
    ~RateUsFlow() override {
        engine::Application::SetUrlOpener(nullptr);
        engine::Application::SetIdentity(version, identifier);
        engine::ReviewManager::Configure({});
        // The world is destroyed while this fixture's members still exist, because callbacks may
        // write to them. Draining comes last, so anything the teardown posted runs here and not in
        // the next test.
        world.reset();
        engine::MainThreadQueue::Drain();
    }

    // Saved data has to be prepared before this call, as the schedule tests do with
    // StoreBeforeOffer, because Start brings the manager up.
    RateUsManager& StartWithRateUs() {
        Start();
        popUp = &world->CreateObject("RateUsPopUp");
        // Deactivated before the counter is added, so opened stays 0 until something really shows
        // the pop-up.
        popUp->SetActive(false);
        popUpOpens = popUp->AddComponent<OpenCounter>();
        thanks = &world->CreateObject("RateUsThanksPopUp");
        thanks->SetActive(false);
        rateUs = world->CreateObject("RateUsManager").AddComponent<RateUsManager>();
        rateUs->SetPopUps(popUp, thanks);
        return *rateUs;
    }
    void Fail(engine::ReviewSettings::Failure failure) {
        // Starts from default settings, so only the failure differs and an earlier configuration
        // does not carry over.
        engine::ReviewSettings s;
        s.failure = failure;
        engine::ReviewManager::Configure(s);
    }
    void Frames(int n) { Seconds(static_cast<float>(n) * kFrameStep); }

    // Events and user properties as "name" or "name=value", in order.
    std::vector<std::string> Sent() const {
        // Only int32_t parameters are written out; a parameter of another type leaves no trace in
        // the line. A rating of 5 gives "rate_us_rating rating:5" for the event and
        // "rate_us_rating=5" for the user property, which keeps the two apart.
        std::vector<std::string> out;
        for (const Call& c : analytics->Calls()) {
            std::string line = c.name;
            if (c.kind == Call::Kind::UserProperty) line.append("=").append(c.value.value_or(""));
            for (const auto& [key, value] : c.parameters)
                if (const auto* i = std::get_if<int32_t>(&value))
                    line.append(" ").append(key).append(":").append(std::to_string(*i));
            out.push_back(line);
        }
        return out;
    }

    // Member initialisers run before the constructor body, so version and identifier hold the
    // identity from before SetIdentity replaced it, and the destructor can restore it.
    const std::string version = engine::Application::Version();
    const std::string identifier = engine::Application::Identifier();
    std::vector<std::string> opened;
    int reviewsLeft = 0;
    engine::Subscription left;
    engine::SceneObject* popUp = nullptr;
    engine::SceneObject* thanks = nullptr;
    OpenCounter* popUpOpens = nullptr;
    RateUsManager* rateUs = nullptr;
};

// Ends with the package identifier set in the fixture's constructor; the two have to change
// together.
const std::string kStorePage = "market://details?id=com.zentak.game";

struct AnswerCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything and work only
    // through the manager they are given.
    void (*answer)(RateUsManager&);
    std::vector<std::string> sent;
    bool rated;
    bool reviewStarted;
};
// The number of stars does not change the path: one star is reported as liked, marks the player
// rated and starts the review, just as five stars do. Only the reported rating differs. Later
// sends a single event and sets no user property.
const AnswerCase kAnswers[] = {
    // name, answer, what is sent (in order), marked rated, review routine started
    {"AcceptWithFiveStars",
     [](RateUsManager& m) { m.RateUsWithRating(5); },
     {"rate_us_rating rating:5", "rate_us_rating=5", "rate_us_liked", "rate_us_is_liked=True"},
     true,
     true},
    {"AcceptWithOneStar",
     [](RateUsManager& m) { m.RateUsWithRating(1); },
     {"rate_us_rating rating:1", "rate_us_rating=1", "rate_us_liked", "rate_us_is_liked=True"},
     true,
     true},
    {"Accept",
     [](RateUsManager& m) { m.RateUs(); },
     {"rate_us_liked", "rate_us_is_liked=True"},
     true,
     true},
    {"Refuse",
     [](RateUsManager& m) { m.Refuse(); },
     {"rate_us_disliked", "rate_us_is_liked=False"},
     false,
     false},
    {"Later", [](RateUsManager& m) { m.OnClickRateUsLater(); }, {"rate_us_later"}, false, false},
};

class RateUsAnswer : public RateUsFlow, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(RateUsAnswer, ReportsAndMarksThePlayer) {
    RateUsManager& m = StartWithRateUs();
    // Drops what start-up sent, so the comparison covers the answer alone.
    analytics->Clear();
    GetParam().answer(m);
    EXPECT_EQ(Sent(), GetParam().sent);
    EXPECT_EQ(manager->IsRated(), GetParam().rated);
    // A missing save counts as not rated, which is what refusing and postponing expect.
    EXPECT_EQ(Stored().has_value() && Stored()->IsRated, GetParam().rated)
        << "an acceptance is saved at once";
    // No frame has passed since the answer, so a started review is still running and its handle is
    // set.
    EXPECT_EQ(static_cast<bool>(m.RequestReviewsJob()), GetParam().reviewStarted);
    EXPECT_TRUE(opened.empty()) << "the store page is only the fallback";
}

// The case names become part of the test names, so they may contain only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Answers, RateUsAnswer, ::testing::ValuesIn(kAnswers),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(RateUsFlow, AReviewThatCompletesLeavesNoHandleSoTheNextAcceptanceReviewsAgain) {
    RateUsManager& m = StartWithRateUs();
    m.RateUs();
    EXPECT_EQ(reviewsLeft, 0) << "the review answers on later frames";
    Frames(4);
    EXPECT_EQ(reviewsLeft, 1);
    // The cleared handle is what lets the next acceptance start a review again; while it is set,
    // an acceptance goes to the store page.
    EXPECT_FALSE(m.RequestReviewsJob());
    EXPECT_FALSE(m.HoldsReviewInfo());
    EXPECT_TRUE(opened.empty());

    m.RateUs();
    EXPECT_TRUE(m.RequestReviewsJob());
    Frames(4);
    EXPECT_EQ(reviewsLeft, 2);
    EXPECT_TRUE(opened.empty());
}

struct FailureCase {
    const char* name;
    engine::ReviewSettings::Failure failure;
};
const FailureCase kFailures[] = {
    {"RequestFails", engine::ReviewSettings::Failure::Request},
    {"LaunchFails", engine::ReviewSettings::Failure::Launch},
};

class RateUsReviewFailure : public RateUsFlow, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(RateUsReviewFailure, OpensTheStorePageAndKeepsGoingThereThisRun) {
    Fail(GetParam().failure);
    RateUsManager& m = StartWithRateUs();
    m.RateUsWithRating(3);
    // The failure is only noticed on later frames, so nothing has been opened right after the
    // answer.
    EXPECT_TRUE(opened.empty());
    Frames(4);
    EXPECT_EQ(opened, std::vector<std::string>{kStorePage});
    EXPECT_EQ(reviewsLeft, 1);
    EXPECT_TRUE(m.RequestReviewsJob()) << "a failed review keeps its handle";
    EXPECT_FALSE(m.HoldsReviewInfo());

    // Even with the review working again, this run goes straight to the store page.
    engine::ReviewManager::Configure({});
    // No frames are advanced before the checks: with the handle still set, the store page opens
    // within the call and ReviewWasLeft is raised again, taking the count from 1 to 2.
    m.RateUs();
    EXPECT_EQ(opened, (std::vector<std::string>{kStorePage, kStorePage}));
    EXPECT_EQ(reviewsLeft, 2);
}

INSTANTIATE_TEST_SUITE_P(Failures, RateUsReviewFailure, ::testing::ValuesIn(kFailures),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(RateUsFlow, AnAcceptanceWhileAReviewRunsOpensTheStorePage) {
    RateUsManager& m = StartWithRateUs();
    m.RateUs();
    // The first call starts the review and the second finds its handle set, so it opens the store
    // page at once. ReviewWasLeft is raised by both routes, hence 2, and the handle clears because
    // the review itself succeeds.
    m.RateUs();
    EXPECT_EQ(opened, std::vector<std::string>{kStorePage});
    Frames(4);
    EXPECT_EQ(reviewsLeft, 2) << "the store page, then the review";
    EXPECT_FALSE(m.RequestReviewsJob());
}

TEST_F(RateUsFlow, AMalformedPackageIdOpensNothing) {
    // Characters that could change the meaning of the address are refused, not escaped: an
    // ampersand would begin another query parameter. Spaces, line breaks and non-ASCII letters are
    // refused too, while upper case, digits, underscores and dots pass.
    for (const char* id : {"", "com.app&x=1", "com app", "com.app\nrm", "café"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(StoreLink::Address(id), std::nullopt);
    }
    EXPECT_EQ(StoreLink::Address("com.Other_app.v2"), "market://details?id=com.Other_app.v2");

    // The failing review forces the fallback, and the semicolon makes the identifier unusable
    // there. The outcome is one logged error, no call to the opener and no ReviewWasLeft, since
    // the player was sent nowhere.
    engine::Application::SetIdentity(version, "com.zentak.game;reboot");
    Fail(engine::ReviewSettings::Failure::Request);
    RateUsManager& m = StartWithRateUs();
    engine::LogCapture log;
    m.RateUs();
    Frames(4);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(log.Count("no store page", engine::LogLevel::Error), 1);
    EXPECT_EQ(reviewsLeft, 0);
}

TEST_F(RateUsFlow, TheScheduleOffersThePopUpOnceAndNotWhileItIsOpen) {
    StoreBeforeOffer();
    StartWithRateUs();
    // Half a second past the minute the schedule has already decided to offer, but the delay is
    // still running, so the pop-up must be closed here.
    Seconds(AnalyticsManager::kMinuteSeconds + 0.5f);
    EXPECT_FALSE(popUp->ActiveSelf()) << "offered 2 s of game time after the minute";
    Seconds(AnalyticsManager::kRateUsDelaySeconds);
    EXPECT_TRUE(popUp->ActiveSelf());
    EXPECT_EQ(popUpOpens->opened, 1);

    rateUs->ShowRateUsPopUp();
    EXPECT_EQ(popUpOpens->opened, 1) << "already open: nothing changes";
    // The next offer was set when this one was made: minute 10 plus the default interval of 60
    // gives 70. The extra request on an open pop-up must not move it.
    EXPECT_EQ(manager->Data().NextTimeToAskRateUs, 70);

    rateUs->ShowRateUsThanksPopUp();
    EXPECT_TRUE(thanks->ActiveSelf());
}

TEST_F(RateUsFlow, AfterARefusalItIsOfferedAgainAnHourLaterAfterAnAcceptanceNever) {
    StoreBeforeOffer();
    StartWithRateUs();
    const auto minutes = [this](int n) {
        // A step of 0.25 s keeps an hour of play affordable: a 60 s minute takes 240 updates.
        world->Advance(n * AnalyticsManager::kMinuteSeconds, 0.25f);
    };
    minutes(1);
    Seconds(AnalyticsManager::kRateUsDelaySeconds + 0.5f);
    ASSERT_TRUE(popUp->ActiveSelf());
    // Closed by hand so that the next offer is a new activation, which is what OpenCounter counts.
    popUp->SetActive(false);
    rateUs->Refuse();
    EXPECT_FALSE(manager->IsRated());

    // The first offer came at minute 10, so 59 more minutes reach 69, one short of the next offer;
    // the single minute after that reaches 70.
    minutes(59);
    Seconds(AnalyticsManager::kRateUsDelaySeconds + 0.5f);
    EXPECT_FALSE(popUp->ActiveSelf()) << "not before 70 minutes of play";
    minutes(1);
    Seconds(AnalyticsManager::kRateUsDelaySeconds + 0.5f);
    EXPECT_TRUE(popUp->ActiveSelf());
    EXPECT_EQ(popUpOpens->opened, 2);

    popUp->SetActive(false);
    rateUs->RateUs();
    // This takes play time to 131 minutes, past another full interval of 60 after minute 70, so a
    // count still at 2 shows that acceptance ended the offers.
    minutes(61);
    EXPECT_EQ(popUpOpens->opened, 2);
}

TEST_F(RateUsFlow, ASecondComponentRemovesItselfAndTheFirstStaysTheAgent) {
    RateUsManager& first = StartWithRateUs();
    engine::SceneObject& other = world->CreateObject("RateUsManager 2");
    other.AddComponent<RateUsManager>();
    // The duplicate's removal is given a frame to take effect before the agent is checked.
    Frames(1);
    EXPECT_EQ(RateUsManager::Agent(), &first);
    EXPECT_EQ(AnalyticsManager::RateUsAgent(), &first);

    // Both agent pointers have to be cleared with the component, or the schedule would call into a
    // destroyed object. The reference first must not be used after this.
    world->Destroy(first.Owner());
    Frames(1);
    EXPECT_EQ(RateUsManager::Agent(), nullptr);
    EXPECT_EQ(AnalyticsManager::RateUsAgent(), nullptr) << "the schedule skips the offer then";
}

}  // namespace
}  // namespace managertest
