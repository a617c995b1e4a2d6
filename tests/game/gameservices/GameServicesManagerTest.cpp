/*
 * Runs the static GameServicesManager against the test platform and checks writes, reads,
 * conflicts and the saved games picker through callbacks, recorded requests and the platform's
 * database. The manager's state is shared by the whole process, so the fixture sets a clock and
 * initializes it anew for each test. Tests move that clock by hand, because the played time stored
 * with a saved game grows by the time passed since initialization or the previous write. Signed
 * in, an operation needs several frames to open, read or commit; signed out, it answers inside the
 * call.
 */
#include "game/gameservices/GameServicesManager.h"

#include "engine/ui/Button.h"
#include "game/gameservices/GameServicesScreens.h"
#include "tests/game/gameservices/ServicesFixture.h"

namespace {

using servicestest::ServicesTest;
using Status = engine::GameServicesStatus;
using namespace std::chrono_literals;

class ManagerTest : public ServicesTest {
protected:
    ManagerTest() {
        // The lambda reads the fixture's member at each call, so adding to `now` moves the
        // manager's time. It is installed first, so that Initialize already runs on the test's
        // clock and not on the real one.
        GameServicesManager::SetClock([this] { return now; });
        // Up to five entries, with a new-save entry and without deletion; the picker tests below
        // change these three settings.
        GameServicesManager::Initialize(false, CloudSavesUI(5, true, false));
    }
    // Reads a saved game and waits for it. The callback writes to a local by reference, so the
    // answer has to arrive within the three frames. Without data the expectation fails and empty
    // bytes are returned, which keeps the caller from using an empty optional.
    engine::Bytes ReadBack(const std::string& name) {
        std::optional<engine::Bytes> read;
        GameServicesManager::ReadSaveData(name, [&](Status s, std::optional<engine::Bytes> b) {
            EXPECT_EQ(s, Status::Success);
            read = b;
        });
        Frames(3);
        EXPECT_TRUE(read);
        return read.value_or(engine::Bytes{});
    }
    // A fixed start instead of the real time; only the differences added by the tests matter.
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::time_point(1000s);
};

// Every operation of a player who is not signed in answers at once, with no data.
TEST_F(ManagerTest, EveryOperationSignedOutAnswersAtOnceWithAnAuthenticationError) {
    std::vector<std::string> heard;
    // Makes a callback that notes who was answered, with which status, and whether data came
    // along, for example "read AuthenticationError none".
    auto read = [&](const char* what) {
        return [&heard, what](Status s, std::optional<engine::Bytes> b) {
            heard.push_back(std::string(what) + " " + std::string(engine::ToString(s)) +
                            (b ? " data" : " none"));
        };
    };
    GameServicesManager::ShowSavesUI(read("picker"), [&] { heard.push_back("create"); });
    GameServicesManager::ReadSaveData("Save", read("read"));
    GameServicesManager::GetSavesList([&](Status s, auto list) {
        heard.push_back("list " + std::string(engine::ToString(s)) + (list ? " data" : " none"));
    });
    GameServicesManager::WriteSaveData({1, 2, 3});
    // No frame has run since the calls, so the answers were given inside them. The write has no
    // callback and adds no entry, and "create" must not appear either.
    EXPECT_EQ(heard, (std::vector<std::string>{"picker AuthenticationError none",
                                               "read AuthenticationError none",
                                               "list AuthenticationError none"}));
    EXPECT_FALSE(GameServicesManager::SavesUIOpened());
    // Two more frames without a fourth entry show that no operation answers a second time later.
    Frames(2);
    EXPECT_EQ(heard.size(), 3u);
    EXPECT_TRUE(Requests("open").empty());
    EXPECT_TRUE(Requests("commit").empty());
}

TEST_F(ManagerTest, AnEmptyWriteDoesNothing) {
    SignIn();
    GameServicesManager::WriteSaveData({});
    Frames(3);
    EXPECT_TRUE(Requests("open").empty());
    // Nothing was opened, so there is no current saved game, although the player is signed in.
    EXPECT_FALSE(GameServicesManager::CurrentMetadata());
}

TEST_F(ManagerTest, TwoWritesOpenSaveOnceAndTheSecondAddsOnlyTheTimeSinceTheFirst) {
    SignIn();
    engine::LogCapture log;
    // These ten minutes since initialization become the played time of the first write.
    now += 10min;
    GameServicesManager::WriteSaveData({1});
    Frames(4);
    ASSERT_TRUE(GameServicesManager::CurrentMetadata());
    EXPECT_EQ(GameServicesManager::CurrentMetadata()->totalPlayedTime, 10min);
    // Only these two minutes are added by the second write, giving 12. Counting from
    // initialization again would give 10 + 12 = 22.
    now += 2min;
    GameServicesManager::WriteSaveData({2, 2});
    Frames(4);
    // The second write reuses the saved game opened by the first. The number in a commit follows
    // the size of the data: one byte for {1}, two for {2, 2}.
    EXPECT_EQ(Requests("open"), (std::vector<std::string>{"Save 0"}));
    EXPECT_EQ(Requests("commit"), (std::vector<std::string>{"Save 1", "Save 2"}));
    EXPECT_EQ(log.Count("Cloud data write status: Success"), 1);
    const auto& open = GameServicesManager::CurrentMetadata();
    ASSERT_TRUE(open);
    EXPECT_EQ(open->fileName, GameServicesManager::DEFAULT_SAVE_NAME);
    EXPECT_EQ(open->totalPlayedTime, 12min);
    // Only the beginning is compared, since the rest of the text is not fixed here.
    EXPECT_EQ(open->description.rfind("Saved game at ", 0), 0u) << open->description;
    EXPECT_EQ(ReadBack("Save"), (engine::Bytes{2, 2}));
}

TEST_F(ManagerTest, AfterAnotherSignInAWriteGoesToTheNewProfilesOwnSavedGame) {
    SignIn();
    const int64_t first = Platform().CurrentProfile()->id;
    GameServicesManager::WriteSaveData({1});
    Frames(4);
    // The saved game opened for the first profile is still current here; the next write must open
    // the new profile's own one instead of committing to it.
    Platform().SignInNew("Other", {});
    Frame();
    const int64_t other = Platform().CurrentProfile()->id;
    ASSERT_NE(other, first);
    // Starts as a failure, so a callback that does not run cannot pass for a successful write.
    Status written = Status::InternalError;
    GameServicesManager::WriteSaveData({2}, [&](Status s) { written = s; });
    Frames(4);
    EXPECT_EQ(written, Status::Success);
    EXPECT_EQ(Platform().Database().ReadSavedGame(first, "Save"), (engine::Bytes{1}));
    EXPECT_EQ(Platform().Database().ReadSavedGame(other, "Save"), (engine::Bytes{2}));
    // A handle of the earlier sign-in is refused outright.
    Status stale = Status::Success;
    Platform().CommitSavedGame({.fileName = "Save", .version = 2, .isOpen = true, .session = 1}, {},
                               {9}, [&](Status s, engine::SavedGameMetadata) { stale = s; });
    Frame();
    EXPECT_EQ(stale, Status::BadRequest);
}

TEST_F(ManagerTest, WritesMadeWhileOneIsOnItsWayWaitAndOpenNothingMore) {
    SignIn();
    now += 5min;
    // All three calls are made before a frame runs, so the open has not been answered when the
    // second and third arrive.
    GameServicesManager::WriteSaveData({1});
    GameServicesManager::WriteSaveData({2});
    GameServicesManager::WriteSaveData({3});
    // Enough frames for one open and three commits in a row.
    Frames(8);
    EXPECT_EQ(Requests("open"), (std::vector<std::string>{"Save 0"}));
    EXPECT_EQ(Requests("commit"), (std::vector<std::string>{"Save 1", "Save 1", "Save 1"}));
    // The clock stands still between the writes, so the waiting ones add nothing: 5 minutes, not
    // 15.
    EXPECT_EQ(GameServicesManager::CurrentMetadata()->totalPlayedTime, 5min);
    // A commit from an outdated version would count as a conflict, so zero means that each waiting
    // write followed on from the one before. The last data wins.
    EXPECT_EQ(Platform().Database().ConflictCount(1, "Save"), 0);
    EXPECT_EQ(ReadBack("Save"), (engine::Bytes{3}));
}

TEST_F(ManagerTest, AWriteReadsBackByteForByte) {
    SignIn();
    engine::Bytes data;
    // The cast keeps the low eight bits, so i = 37 gives 259 - 256 = 3. Over 5000 steps each byte
    // value occurs, zero included, which would expose any handling of the data as text.
    for (int i = 0; i < 5000; ++i) data.push_back(static_cast<uint8_t>(i * 7));
    Status written = Status::InternalError;
    GameServicesManager::WriteSaveData(data, [&](Status s) { written = s; });
    Frames(4);
    EXPECT_EQ(written, Status::Success);
    EXPECT_EQ(ReadBack("Save"), data);
    // An optional, so that a missing answer is told apart from an empty list.
    std::optional<std::vector<engine::SavedGameMetadata>> list;
    GameServicesManager::GetSavesList([&](Status, auto l) { list = l; });
    Frames(2);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 1u);
    EXPECT_EQ((*list)[0].bytes, 5000);
}

// Another device commits over the same saved game from an older version: the next open
// keeps whichever played longer.
struct ConflictCase {
    const char* name;
    std::chrono::minutes ours, theirs;
    bool theirsKept;
};
class SavedGameConflict : public ManagerTest, public ::testing::WithParamInterface<ConflictCase> {};

TEST_P(SavedGameConflict, KeepsTheLongestPlayedTime) {
    const ConflictCase& c = GetParam();
    SignIn();
    engine::SavedGameMetadata theirs;
    // Taken before our write, so this handle keeps the older version that the other device will
    // commit from.
    Platform().OpenSavedGame("Save", [&](Status, engine::SavedGameMetadata m) { theirs = m; });
    Frame();
    GameServicesManager::Initialize(false, GameServicesManager::SavesUI());
    now += c.ours;
    GameServicesManager::WriteSaveData({1});
    Frames(4);
    // Our write has moved the saved game on since `theirs` was opened, so this commit conflicts
    // with it and is left for the next open to settle.
    Platform().CommitSavedGame(theirs, {.playedTime = c.theirs}, {2}, {});
    Frame();
    // ReadBack performs that open. With 3 minutes against 30 the other device's {2} is kept, and
    // the played time becomes the longer of the two, 30, not their sum.
    EXPECT_EQ(ReadBack("Save"), (engine::Bytes{uint8_t(c.theirsKept ? 2 : 1)}));
    EXPECT_EQ(GameServicesManager::CurrentMetadata()->totalPlayedTime, std::max(c.ours, c.theirs));
}

INSTANTIATE_TEST_SUITE_P(Cases, SavedGameConflict,
                         ::testing::Values(
                             // name          ours  theirs  theirs kept
                             ConflictCase{"theirs_longer", 3min, 30min, true},
                             ConflictCase{"ours_longer", 30min, 3min, false}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(ManagerTest, AFailedOpenIsReportedToTheReader) {
    SignIn();
    std::vector<std::string> heard;
    // An empty name makes the open fail. The reader must still be called once, with the status of
    // the open and without data.
    GameServicesManager::ReadSaveData("", [&](Status s, std::optional<engine::Bytes> b) {
        heard.push_back(std::string(engine::ToString(s)) + (b ? " data" : " none"));
    });
    Frames(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"BadRequest none"}));
}

// The picker screen itself: its new-save entry asks to create and reads nothing; an
// existing entry is read; closing it does neither.
class Picker : public ManagerTest {
protected:
    // Looks for a button by the name of its object, not by its label, and returns the first match.
    // Null means that the entry is not on screen, or not yet.
    engine::Button* Find(const char* name) {
        for (engine::Button* b : world.FindComponents<engine::Button>())
            if (b->Owner().Name() == name) return b;
        return nullptr;
    }
};

TEST_F(Picker, TheNewSaveEntryCallsCreateAndReadsNothing) {
    SignIn();
    GameServicesManager::WriteSaveData({4, 5});
    Frames(4);
    // Drops the requests of the write above, so that the empty lists at the end speak for the
    // picker alone.
    Platform().ClearRequests();
    int created = 0, read = 0;
    GameServicesManager::ShowSavesUI([&](Status, std::optional<engine::Bytes>) { ++read; },
                                     [&] { ++created; });
    EXPECT_TRUE(GameServicesManager::SavesUIOpened());
    ASSERT_NE(world.Find(kSavedGamesScreenName), nullptr);
    // The screen is there as soon as the call returns, but its entries follow once the list of
    // saved games has been answered.
    Frames(2);
    engine::Button* add = Find("New Save");
    ASSERT_NE(add, nullptr);
    ASSERT_NE(Find("Saved Game"), nullptr);
    add->Click();
    Frames(3);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(read, 0);
    EXPECT_FALSE(GameServicesManager::SavesUIOpened());
    EXPECT_TRUE(Requests("open").empty());
    EXPECT_TRUE(Requests("read").empty());
    EXPECT_EQ(world.Find(kSavedGamesScreenName), nullptr);
}

TEST_F(Picker, AnExistingEntryIsReadAndClosingReadsNothing) {
    SignIn();
    GameServicesManager::WriteSaveData({4, 5});
    Frames(4);
    std::vector<engine::Bytes> read;
    int created = 0;
    auto onRead = [&](Status, std::optional<engine::Bytes> b) {
        // Missing data is noted as empty bytes, so each callback leaves exactly one entry.
        read.push_back(b.value_or(engine::Bytes{}));
    };
    GameServicesManager::ShowSavesUI(onRead, [&] { ++created; });
    Frames(2);
    ASSERT_NE(Find("Saved Game"), nullptr);
    Find("Saved Game")->Click();
    Frames(4);
    EXPECT_EQ(read, (std::vector<engine::Bytes>{{4, 5}}));

    GameServicesManager::ShowSavesUI(onRead, [&] { ++created; });
    Frames(2);
    ASSERT_NE(Find("Close"), nullptr);
    Find("Close")->Click();
    Frames(3);
    // Both pickers share this list, so a size of one means that closing the second made no call at
    // all.
    EXPECT_EQ(read.size(), 1u);
    EXPECT_EQ(created, 0);
    EXPECT_FALSE(GameServicesManager::SavesUIOpened());
}

TEST_F(Picker, ListsNoMoreThanItsLimit) {
    SignIn();
    for (const char* name : {"a", "b", "c"}) {
        // Opening a name that does not exist yet creates the saved game, so nothing has to be
        // committed to fill the list.
        Platform().OpenSavedGame(name, {});
        Frame();
    }
    // Three saved games against a limit of two, with the new-save entry switched off.
    GameServicesManager::Initialize(false, CloudSavesUI(2, false, false));
    GameServicesManager::ShowSavesUI({}, {});
    Frames(2);
    int entries = 0;
    for (engine::Button* b : world.FindComponents<engine::Button>())
        entries += b->Owner().Name() == "Saved Game" ? 1 : 0;
    EXPECT_EQ(entries, 2);
    EXPECT_EQ(Find("New Save"), nullptr);
}

TEST_F(Picker, OffersDeletionOnlyWhenAllowed) {
    SignIn();
    for (const char* name : {"a", "b"}) {
        Platform().OpenSavedGame(name, {});
        Frame();
    }
    GameServicesManager::Initialize(false, CloudSavesUI(5, true, true));
    GameServicesManager::ShowSavesUI({}, {});
    Frames(2);
    ASSERT_NE(Find("Delete"), nullptr);
    // Find gives the first Delete button, which belongs to the entry for "a"; that is why "b" is
    // left.
    Find("Delete")->Click();
    // Time for the deletion and for the list to be filled again, as the picker stays open.
    Frames(4);
    const auto left = Platform().Database().SavedGames(Platform().CurrentProfile()->id);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].fileName, "b");
    int entries = 0;
    for (engine::Button* b : world.FindComponents<engine::Button>())
        entries += b->Owner().Name() == "Saved Game" ? 1 : 0;
    EXPECT_EQ(entries, 1) << "the list shows what is left";
    EXPECT_TRUE(GameServicesManager::SavesUIOpened());
}

}  // namespace
