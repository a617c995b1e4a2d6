/*
 * Tests the local game services through the one shared instance, opened on a fresh temporary
 * folder for each test. Requests answer through callbacks that wait in the main-thread queue, so a
 * test makes its calls, runs Frame() and only then looks at what the callbacks wrote into its
 * locals. Opening the same folder again within a test plays the part of a restart: the session
 * ends, but what was stored stays.
 */
#include "engine/services/LocalGameServices.h"

#include <gtest/gtest.h>

#include "engine/core/MainThreadQueue.h"
#include "tests/support/Services.h"

namespace {

using engine::GameServicesStatus;
using engine::LocalGameServices;

class LocalGameServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Work left queued by an earlier test runs here, before the new folder is opened, and not
        // in this test's first Frame().
        engine::MainThreadQueue::Drain();
        ASSERT_TRUE(Services().Open(_folder.Path()));
        // The record of requests sits in the shared instance, and a test below reads its first
        // entry, so it has to start empty.
        Services().ClearRequests();
    }
    void TearDown() override {
        // The queue is emptied while the database is still open, since leftover work may belong to
        // the service.
        engine::MainThreadQueue::Drain();
        Services().Close();
    }
    static LocalGameServices& Services() { return LocalGameServices::Instance(); }
    // One frame's drain of the main-thread queue.
    static void Frame() { engine::MainThreadQueue::Drain(); }
    // Takes the automatic way in, which answers one Frame() later. It serves an empty folder and a
    // reopened one alike, as long as the player did not sign out before.
    void SignInFresh() {
        bool done = false;
        Services().AuthenticateAutomatic([&](bool) { done = true; });
        Frame();
        ASSERT_TRUE(done);
        ASSERT_TRUE(Services().IsAuthenticated());
    }
    testsupport::TempFolder _folder;
};

// Both requests are made in the same frame and answered in the order of the calls. The load
// already counts the score reported just before it, hence "Success 1".
TEST_F(LocalGameServicesTest, AnswersComeOnALaterFrameNotInsideTheCall) {
    SignInFresh();
    std::vector<std::string> heard;
    Services().ReportScore(10, "b",
                           [&](bool ok) { heard.push_back(ok ? "score ok" : "score no"); });
    Services().LoadScores("b", [&](GameServicesStatus s, std::vector<engine::LeaderboardRow> rows) {
        heard.push_back(std::string(engine::ToString(s)) + " " + std::to_string(rows.size()));
    });
    EXPECT_TRUE(heard.empty());
    Frame();
    EXPECT_EQ(heard, (std::vector<std::string>{"score ok", "Success 1"}));
}

TEST_F(LocalGameServicesTest, AutomaticSignInMakesAProfileNamedAfterTheUserOnAFirstStart) {
    SignInFresh();
    const auto me = Services().CurrentProfile();
    ASSERT_TRUE(me);
    EXPECT_EQ(me->name, LocalGameServices::SystemUserName());
    EXPECT_FALSE(me->name.empty());
    // The next start signs in to the same profile without making another.
    ASSERT_TRUE(Services().Open(_folder.Path()));
    // Reopening ends the session even though the profile is still in the database.
    EXPECT_FALSE(Services().IsAuthenticated());
    SignInFresh();
    EXPECT_EQ(Services().CurrentProfile()->id, me->id);
    EXPECT_EQ(Services().Database().Profiles().size(), 1u);
}

// Signing out is remembered in the folder, so the automatic way answers false after the reopen.
// Signing in by hand still works, with a new profile or with the id of an old one.
TEST_F(LocalGameServicesTest, APlayerWhoSignedOutStaysOutAcrossARestartUntilSigningInByHand) {
    SignInFresh();
    const int64_t first = Services().CurrentProfile()->id;
    Services().SignOut();
    ASSERT_TRUE(Services().Open(_folder.Path()));
    // Starts as true, so the false expected below can only come from the callback.
    bool answer = true;
    Services().AuthenticateAutomatic([&](bool ok) { answer = ok; });
    Frame();
    EXPECT_FALSE(answer);
    EXPECT_FALSE(Services().IsAuthenticated());
    Services().SignInNew("Second", [&](bool ok) { answer = ok; });
    Frame();
    EXPECT_TRUE(answer);
    EXPECT_EQ(Services().CurrentProfile()->name, "Second");
    Services().SignIn(first, [&](bool ok) { answer = ok; });
    Frame();
    EXPECT_TRUE(answer);
    EXPECT_EQ(Services().CurrentProfile()->id, first);
    // No profile has this id. The step before left `answer` true, so a callback that never ran
    // would show up here as well.
    Services().SignIn(999, [&](bool ok) { answer = ok; });
    Frame();
    EXPECT_FALSE(answer);
}

// Every request of a signed-out player: an authentication error, nothing stored.
TEST_F(LocalGameServicesTest, SignedOutRequestsFailAndStoreNothing) {
    std::vector<std::string> heard;
    // Builds a callback that notes the operation and its status. The trailing auto&&... takes
    // whatever result follows the status, or none, so one helper fits callbacks of different
    // shapes.
    auto status = [&](const char* what) {
        return [&heard, what](GameServicesStatus s, auto&&...) {
            heard.push_back(std::string(what) + " " + std::string(engine::ToString(s)));
        };
    };
    Services().ReportScore(5, "b", [&](bool ok) { heard.push_back(ok ? "score ok" : "score no"); });
    Services().ReportProgress("a", 100,
                              [&](bool ok) { heard.push_back(ok ? "ach ok" : "ach no"); });
    Services().LoadAchievements(status("achievements"));
    Services().OpenSavedGame("Save", status("open"));
    // `isOpen` is set by hand here and in the commit, so a closed game cannot be the reason for
    // the refusal.
    Services().ReadSavedGame({.fileName = "Save", .isOpen = true}, status("read"));
    Services().CommitSavedGame({.fileName = "Save", .isOpen = true}, {}, {1}, status("commit"));
    Services().FetchSavedGames(status("list"));
    Frame();
    EXPECT_EQ(heard,
              (std::vector<std::string>{"score no", "ach no", "achievements AuthenticationError",
                                        "open AuthenticationError", "read AuthenticationError",
                                        "commit AuthenticationError", "list AuthenticationError"}));
    // A refused score must not create its board, nor may any request create a profile on the side.
    EXPECT_TRUE(Services().Database().Boards().empty());
    EXPECT_TRUE(Services().Database().Profiles().empty());
    // The reports were still made, and recorded as made while signed out.
    ASSERT_FALSE(Services().Requests().empty());
    // The score was the first request after SetUp() cleared the record, so it has index 0.
    EXPECT_EQ(Services().Requests()[0].operation, "score");
    EXPECT_FALSE(Services().Requests()[0].signedIn);
}

TEST_F(LocalGameServicesTest, ASavedGameRoundTripsThroughOpenCommitAndRead) {
    SignInFresh();
    // Carries the game's metadata from step to step: the open fills it, the commit takes it and
    // replaces it, and the read uses the replaced one.
    engine::SavedGameMetadata open;
    Services().OpenSavedGame("Save", [&](GameServicesStatus s, engine::SavedGameMetadata m) {
        EXPECT_EQ(s, GameServicesStatus::Success);
        open = m;
    });
    Frame();
    ASSERT_TRUE(open.isOpen);
    // The zero byte in the middle would cut the data short wherever it was handled as a C string;
    // the size of 4 in the list below rules that out.
    const engine::Bytes data = {'{', '}', 0, 7};
    Services().CommitSavedGame(open, {.description = "d", .playedTime = std::chrono::seconds(90)},
                               data, [&](GameServicesStatus s, engine::SavedGameMetadata m) {
                                   EXPECT_EQ(s, GameServicesStatus::Success);
                                   open = m;
                               });
    Frame();
    EXPECT_EQ(open.description, "d");
    engine::Bytes read;
    Services().ReadSavedGame(open, [&](GameServicesStatus s, engine::Bytes b) {
        EXPECT_EQ(s, GameServicesStatus::Success);
        read = b;
    });
    // The read and the list are asked for in the same frame, and the single Frame() below answers
    // both.
    std::vector<engine::SavedGameMetadata> list;
    Services().FetchSavedGames(
        [&](GameServicesStatus, std::vector<engine::SavedGameMetadata> l) { list = l; });
    Frame();
    EXPECT_EQ(read, data);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].fileName, "Save");
    EXPECT_EQ(list[0].bytes, 4);
    EXPECT_EQ(list[0].totalPlayedTime, std::chrono::seconds(90));
}

}  // namespace
