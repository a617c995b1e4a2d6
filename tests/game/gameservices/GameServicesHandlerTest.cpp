/*
 * Drives a GameServicesHandler through scores, item use and sign-in, then compares the platform's
 * recorded requests, the analytics events and the save storage with exact, ordered expectations.
 * StartHandler plays the part of an app start: the handler is new, while storage and recorded
 * events carry over from earlier handlers of the same test. It also clears the recorded requests,
 * so a test sees only what happened after the latest start. Answers from the platform arrive in a
 * later frame, so tests run frames before checking anything that depends on them.
 */
#include "game/gameservices/GameServicesHandler.h"

#include "game/foundation/save/SaveIds.h"
#include "game/gameservices/GameServicesIDs.h"
#include "game/merge/progress/ProgressLinks.h"
#include "tests/game/gameservices/ServicesFixture.h"

namespace {

using servicestest::ServicesTest;
namespace R = GameServicesResourceIDs;

// Builds the text that a score request is compared with: the board, a space and the plain number,
// for example a board id followed by " 30000".
std::string Score(const char* board, long long value) {
    return std::string(board) + " " + std::to_string(value);
}
// Each expected achievement request ends in 100, so one recorded with another number would fail
// the comparison.
std::string Unlock(const char* id) {
    return std::string(id) + " 100";
}

class HandlerTest : public ServicesTest {
protected:
    // A new handler, as when the app starts; its first run signs in automatically.
    GameServicesHandler& StartHandler() {
        // Calling this again gives up the previous handler, so a reference returned by an earlier
        // call must not be used afterwards.
        if (_object) world.Destroy(*_object);
        _object = &world.CreateObject("GameServices");
        auto* handler = _object->AddComponent<GameServicesHandler>();
        // The frames let the automatic sign-in run and be answered. Requests recorded up to then
        // are dropped, so they cannot appear in a test's expected lists.
        Frames(2);
        Platform().ClearRequests();
        return *handler;
    }
    // Reads the storage directly instead of asking the handler, so a test can tell saved
    // thresholds from those held in memory. With nothing saved the result is an empty set.
    IntSet StoredThresholds() const {
        return SaveStorage::Load<IntSet>(SaveIds::ZentakSentHighscores, IntSet{}, false);
    }
    // Null before the first start. A test that destroys the object itself has to null this too, or
    // the next StartHandler would destroy it a second time.
    engine::SceneObject* _object = nullptr;
};

// A first high score of 30000 on a fresh installation, signed in and signed out.
class FirstHighScore : public HandlerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FirstHighScore, ScoresUnlocksAndLogsEachThresholdOnceInOrder) {
    const bool signedIn = GetParam();
    GameServicesHandler& handler = StartHandler();
    if (!signedIn) Platform().SignOut();
    // Cleared again after the optional sign-out, so both variants start from an empty list.
    Platform().ClearRequests();
    handler.NewHighScore(30000);

    // The leaderboard gets the score itself, once, signed in or not. Only the achievements depend
    // on the sign-in: 30000 is past 5000 and 25000, so both are unlocked, lowest first.
    EXPECT_EQ(Requests("score"),
              (std::vector<std::string>{Score(GameServicesIDs::TOP_HIGHSCORES_ID, 30000)}));
    EXPECT_EQ(Requests("achievement"),
              signedIn ? (std::vector<std::string>{Unlock(R::achievement_highscore_5k),
                                                   Unlock(R::achievement_highscore_25k)})
                       : std::vector<std::string>{});
    // Events and stored thresholds are the same in both variants, since passing a threshold counts
    // even when no achievement can be reported.
    EXPECT_EQ(Events(), (std::vector<std::string>{"highscore_5k", "highscore_25k"}));
    EXPECT_EQ(StoredThresholds(), (IntSet{5000, 25000}));
    EXPECT_EQ(handler.SentHighscores(), (IntSet{5000, 25000}));

    // A later, higher score in the same run only goes to the leaderboard.
    Platform().ClearRequests();
    // Events pile up until cleared; without this the two from the first score would still be
    // listed below.
    analytics->Clear();
    handler.NewHighScore(30500);
    EXPECT_EQ(Requests("score"),
              (std::vector<std::string>{Score(GameServicesIDs::TOP_HIGHSCORES_ID, 30500)}));
    EXPECT_TRUE(Requests("achievement").empty());
    EXPECT_TRUE(Events().empty());
}

INSTANTIATE_TEST_SUITE_P(SignIn, FirstHighScore, ::testing::Values(true, false),
                         [](const auto& c) { return c.param ? "signed_in" : "signed_out"; });

// Pins the comparison as "at least": 4999 unlocks nothing and 5000 does. The single event expected
// at the end also covers the first call, which must log none.
TEST_F(HandlerTest, AHighScoreOfExactlyTheThresholdPassesIt) {
    GameServicesHandler& handler = StartHandler();
    handler.NewHighScore(4999);
    EXPECT_TRUE(Requests("achievement").empty());
    handler.NewHighScore(5000);
    EXPECT_EQ(Requests("achievement"),
              (std::vector<std::string>{Unlock(R::achievement_highscore_5k)}));
    EXPECT_EQ(Events(), (std::vector<std::string>{"highscore_5k"}));
}

struct UseCase {
    const char* name;
    // The amount passed to UsedDynamite, in both calls of the test.
    int used;
    std::vector<std::string> unlocks;
};
class DynamiteUse : public HandlerTest, public ::testing::WithParamInterface<UseCase> {};

TEST_P(DynamiteUse, UnlocksEveryPassedBomberThresholdInOrderOncePerRun) {
    const UseCase& c = GetParam();
    GameServicesHandler& handler = StartHandler();
    handler.UsedDynamite(c.used);
    // The repeated call sends the score again but adds no unlock. It also shows that the argument
    // is a total and not an increment: two calls with 49 would add up to 98 and pass 50, yet that
    // case expects no unlock.
    handler.UsedDynamite(c.used);
    EXPECT_EQ(Requests("achievement"), c.unlocks);
    EXPECT_EQ(Requests("score"),
              (std::vector<std::string>{Score(GameServicesIDs::TOP_GRENADIERS_ID, c.used),
                                        Score(GameServicesIDs::TOP_GRENADIERS_ID, c.used)}));
}

// 49 and 50 lie on either side of the lowest threshold. 2500 passes six thresholds in one call,
// and each must be reported, in ascending order.
INSTANTIATE_TEST_SUITE_P(
    Cases, DynamiteUse,
    ::testing::Values(UseCase{"49", 49, {}}, UseCase{"50", 50, {Unlock(R::achievement_bomber_50)}},
                      UseCase{
                          "2500",
                          2500,
                          {Unlock(R::achievement_bomber_50), Unlock(R::achievement_bomber_100),
                           Unlock(R::achievement_bomber_250), Unlock(R::achievement_bomber_500),
                           Unlock(R::achievement_bomber_1k), Unlock(R::achievement_bomber_2k)}}),
    [](const auto& c) { return std::string("used_") + c.param.name; });

TEST_F(HandlerTest, WildcardUseUnlocksTheUniqueTable) {
    GameServicesHandler& handler = StartHandler();
    // 120 is past 50 and 100, so two unlocks are due, and the score goes to this table's own
    // leaderboard.
    handler.UsedUnique(120);
    EXPECT_EQ(Requests("achievement"),
              (std::vector<std::string>{Unlock(R::achievement_unique_50),
                                        Unlock(R::achievement_unique_100)}));
    EXPECT_EQ(Requests("score"),
              (std::vector<std::string>{Score(GameServicesIDs::TOP_UNIQE_ID, 120)}));
}

TEST_F(HandlerTest, SignedOutUnlocksAreNotRememberedSoTheNextCallAfterSignInReportsThem) {
    GameServicesHandler& handler = StartHandler();
    Platform().SignOut();
    // 6000 passes 5000 while signed out: the event is logged, but the achievement is neither
    // requested nor marked as unlocked.
    handler.NewHighScore(6000);
    EXPECT_TRUE(Requests("achievement").empty());
    EXPECT_TRUE(handler.UnlockedAchievements().empty());
    EXPECT_EQ(Events(), (std::vector<std::string>{"highscore_5k"}));

    Platform().SignInNew("Back", {});
    Frame();
    // 6500 passes no threshold that 6000 had not passed already, so this unlock can only come from
    // the one left unmarked while signed out.
    handler.NewHighScore(6500);
    EXPECT_EQ(Requests("achievement"),
              (std::vector<std::string>{Unlock(R::achievement_highscore_5k)}));
    EXPECT_EQ(Events(), (std::vector<std::string>{"highscore_5k"}));  // once per installation
}

TEST_F(HandlerTest, EveryLeaderboardReportIsSentAlsoWhenSignedOut) {
    GameServicesHandler& handler = StartHandler();
    Platform().SignOut();
    Platform().ClearRequests();
    // Four different values, so the list below also proves which board each call reports to, in
    // call order.
    handler.NewHighScore(10);
    handler.NewCombo(4);
    handler.UsedDynamite(3);
    handler.UsedUnique(2);
    EXPECT_EQ(Requests("score"),
              (std::vector<std::string>{Score(GameServicesIDs::TOP_HIGHSCORES_ID, 10),
                                        Score(GameServicesIDs::TOP_COMBO_ID, 4),
                                        Score(GameServicesIDs::TOP_GRENADIERS_ID, 3),
                                        Score(GameServicesIDs::TOP_UNIQE_ID, 2)}));
    // Covers each recorded request, and confirms that the scores really went out without a
    // sign-in.
    for (const auto& r : Platform().Requests()) EXPECT_FALSE(r.signedIn);
}

TEST_F(HandlerTest, UnlocksAreReportedAgainAfterARestartButThresholdEventsAreNot) {
    StartHandler().UsedDynamite(50);
    StartHandler().NewHighScore(5000);
    // The third start empties the request list, so both unlocks below come from this run alone.
    // The events of earlier runs stay, so logging the threshold again would show as a second
    // entry.
    GameServicesHandler& again = StartHandler();
    again.UsedDynamite(50);
    again.NewHighScore(5000);
    EXPECT_EQ(Requests("achievement"),
              (std::vector<std::string>{Unlock(R::achievement_bomber_50),
                                        Unlock(R::achievement_highscore_5k)}));
    EXPECT_EQ(Events(), (std::vector<std::string>{"highscore_5k"}));
    EXPECT_EQ(again.SentHighscores(), (IntSet{5000}));
}

TEST_F(HandlerTest, TheMergeGameReachesTheLastHandlerCreatedUntilItIsGone) {
    GameServicesHandler& first = StartHandler();
    EXPECT_EQ(GameServicesHandlerLink::Instance(), &first);
    EXPECT_EQ(GameServicesHandler::Instance(), &first);
    world.Destroy(*_object);
    _object = nullptr;
    // After the destruction has had a frame to finish, the link must give null and not a pointer
    // to the destroyed handler.
    Frame();
    EXPECT_EQ(GameServicesHandlerLink::Instance(), nullptr);
}

TEST_F(HandlerTest, ThresholdNamesUseTheShortForm) {
    struct Case {
        int n;
        const char* text;
    };
    const Case cases[] = {{5000, "5k"},      {25000, "25k"}, {100000, "100k"}, {1000000, "1M"},
                          {25000000, "25M"}, {1999, "1k"},   {999, "999"},     {2500000, "2M"}};
    // The short form cuts off and does not round: 1999 gives 1k and 2500000 gives 2M. Below 1000
    // the number stays as it is.
    for (const Case& c : cases) EXPECT_EQ(GameServicesHandler::ShortForm(c.n), c.text) << c.n;
}

// The diagnostic pop-up of a sign-in, recorded.
class RecordingPopUps : public engine::Component, public IPopUpEnabler {
public:
    std::vector<std::string> texts;
    void ShowDynamitePopUp(int) override {}
    void ShowUniquePopUp(int) override {}
    void ShowAdsErrorPopUp() override {}
    void ShowCombo(int) override {}
    void HideCombo() override {}
    void ShowTestPopUp(const std::string& text) override { texts.push_back(text); }

protected:
    // Takes the pop-up slot on creation, which is how the handler's text reaches this recorder
    // without knowing it.
    void OnCreated() override { PopUpEnablerLink::Slot().Set(*this, *this); }
};

// Runs `action` in its first frame.
class OnceInAFrame : public engine::Component {
public:
    explicit OnceInAFrame(std::function<void()> action) : _action(std::move(action)) {}

protected:
    void OnFrame() override {
        // The action is moved out before it is called, so later frames find it empty and it runs
        // at most once.
        if (auto action = std::exchange(_action, nullptr)) action();
    }

private:
    std::function<void()> _action;
};

TEST_F(HandlerTest, SigningInTheLocalUserShowsTheOutcomeOnlyWhileTheHandlerLives) {
    auto* popUps = world.CreateObject("PopUps").AddComponent<RecordingPopUps>();
    GameServicesHandler& handler = StartHandler();
    handler.AuthenticateLocalUser();
    EXPECT_TRUE(popUps->texts.empty());  // the answer comes later
    Frame();
    EXPECT_EQ(popUps->texts, (std::vector<std::string>{"Local game services - True"}));

    Platform().SignOut();
    // A new handler asked after the sign-out. Texts are appended, so back() is this second
    // outcome.
    StartHandler().AuthenticateLocalUser();
    Frame();
    EXPECT_EQ(popUps->texts.back(), "Local game services - False");

    // Gone before the answer (asked and destroyed within one frame): a log line, no pop-up.
    GameServicesHandler* last = &StartHandler();
    engine::SceneObject* object = _object;
    // The trigger below destroys the object, so the fixture lets go of it here. The captured raw
    // pointers are used only in the trigger's first frame, while both are still alive.
    _object = nullptr;
    world.CreateObject("Trigger").AddComponent<OnceInAFrame>([last, object] {
        last->AuthenticateLocalUser();
        object->GetWorld().Destroy(*object);
    });
    engine::LogCapture log;
    Frames(3);
    // Still the two pop-ups from before; the third outcome appears only in the log.
    EXPECT_EQ(popUps->texts.size(), 2u);
    EXPECT_EQ(log.Count("sign-in failed"), 1);
    // The slot is reached without any object of this test, so it is emptied before the recorder
    // goes away with the world.
    PopUpEnablerLink::Slot().Clear();
}

}  // namespace
