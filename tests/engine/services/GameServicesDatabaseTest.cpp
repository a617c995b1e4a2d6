/*
 * Exercises the game services database through its public calls, with each test working on a file
 * in its own temporary folder. A profile is created first, because scores, achievements and saved
 * games are filed under a profile id. Saved games are written through a handle, and a commit with
 * an outdated handle is held as a conflict until it is resolved. Tests of persistence let one
 * database object go out of scope and open a second on the same path. The others hand Open a file
 * it can't use and check that the old bytes are set aside under a numbered name while an empty
 * database takes the path.
 */
#include "engine/services/GameServicesDatabase.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "tests/support/Services.h"

namespace {

using engine::GameServicesDatabase;
using Clock = engine::ServicesClock;

// Times are passed in, not read from a clock, so the tests can compare stored times exactly: At(2)
// is two seconds after At(0).
Clock::time_point At(int64_t seconds) {
    return Clock::time_point(std::chrono::seconds(1767225600 + seconds));
}

// Binary mode keeps the bytes as they lie on disk, with no newline translation. A file that can't
// be opened reads as an empty string.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The folder is a member while the databases are locals of the test bodies, so a database is
// closed before its folder object is destroyed.
class GameServicesDatabaseTest : public ::testing::Test {
protected:
    std::filesystem::path File() const { return _folder.Path() / GameServicesDatabase::kFileName; }
    testsupport::TempFolder _folder;
};

TEST_F(GameServicesDatabaseTest, KeepsEveryScoreAndRanksEachProfilesBest) {
    GameServicesDatabase db;
    ASSERT_TRUE(db.Open(File()));
    const auto ann = db.CreateProfile("Ann", At(0));
    const auto bob = db.CreateProfile("Bob", At(0));
    const auto cid = db.CreateProfile("Cid", At(0));
    ASSERT_TRUE(ann && bob && cid);
    // Ann's best score is the middle one of three, so a ranking that took her first or latest
    // score would show 100 or 200 instead of 300.
    db.AddScore(ann->id, "board", 100, At(1));
    db.AddScore(ann->id, "board", 300, At(2));
    db.AddScore(ann->id, "board", 200, At(3));
    db.AddScore(bob->id, "board", 300, At(4));
    db.AddScore(cid->id, "board", 50, At(5));
    // The highest score of the test is on another board; if boards were mixed, Cid would lead with
    // 9999 instead of coming last with 50.
    db.AddScore(cid->id, "other", 9999, At(6));

    const auto rows = db.Ranking("board");
    ASSERT_EQ(rows.size(), 3u);
    // Equal bests share a rank; the next rank counts both.
    EXPECT_EQ(rows[0].profileName, "Ann");
    EXPECT_EQ(rows[0].score, 300);
    EXPECT_EQ(rows[0].rank, 1);
    // The count covers each of Ann's scores, but the time belongs to the best one: At(2), not the
    // latest At(3).
    EXPECT_EQ(rows[0].reports, 3);
    EXPECT_EQ(rows[0].time, At(2));
    EXPECT_EQ(rows[1].profileName, "Bob");
    EXPECT_EQ(rows[1].rank, 1);
    EXPECT_EQ(rows[2].profileName, "Cid");
    EXPECT_EQ(rows[2].score, 50);
    EXPECT_EQ(rows[2].rank, 3);
    // The second argument limits the rows, not the ranks: one row comes back although two profiles
    // share rank 1.
    EXPECT_EQ(db.Ranking("board", 1).size(), 1u);
    EXPECT_EQ(db.Boards(), (std::vector<std::string>{"board", "other"}));
}

TEST_F(GameServicesDatabaseTest, AnUnlockKeepsItsFirstTimeAndProgressNeverFalls) {
    GameServicesDatabase db;
    ASSERT_TRUE(db.Open(File()));
    const auto p = db.CreateProfile("P", At(0));
    // Progress on "a" goes 40, 100, 100, 10. The first 100 unlocks it at At(2); the repeat must
    // not move that time to At(3), and the late 10 must not pull the percentage down.
    db.ReportAchievement(p->id, "a", 40, At(1));
    db.ReportAchievement(p->id, "a", 100, At(2));
    db.ReportAchievement(p->id, "a", 100, At(3));
    db.ReportAchievement(p->id, "a", 10, At(4));
    db.ReportAchievement(p->id, "b", 60, At(5));
    const auto list = db.Achievements(p->id);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].id, "a");
    EXPECT_DOUBLE_EQ(list[0].percent, 100);
    ASSERT_TRUE(list[0].unlocked);
    EXPECT_EQ(*list[0].unlocked, At(2));
    EXPECT_DOUBLE_EQ(list[1].percent, 60);
    EXPECT_FALSE(list[1].unlocked);
}

TEST_F(GameServicesDatabaseTest, NamesAreStoredAsGivenWhateverTheyHold) {
    // Quotes and SQL text would break a statement put together by pasting strings, % and _ are
    // wildcards in LIKE, the long name shows any cut, and the last would upset code that used it
    // as a format string.
    const std::string names[] = {
        "O'Brien \"the\" 100% _sure_",
        "x'); DROP TABLE profiles; --",
        std::string(10000, 'n'),
        "%s%n%d\\",
    };
    {
        // The inner scope closes this database before the next one opens, so the names checked
        // below have come back from the file.
        GameServicesDatabase db;
        ASSERT_TRUE(db.Open(File()));
        for (const auto& name : names) ASSERT_TRUE(db.CreateProfile(name, At(0)));
        // Counts on the first profile of a new file having id 1.
        db.AddScore(1, names[1], 5, At(0));  // as a board name too
    }
    GameServicesDatabase db;
    ASSERT_TRUE(db.Open(File()));
    const auto profiles = db.Profiles();
    ASSERT_EQ(profiles.size(), std::size(names));
    // Compares by position, so Profiles has to return the profiles in the order they were created.
    for (size_t i = 0; i < profiles.size(); ++i) EXPECT_EQ(profiles[i].name, names[i]);
    EXPECT_EQ(db.Ranking(names[1]).size(), 1u);
}

TEST_F(GameServicesDatabaseTest, SavedGameWritesReadBackAndAStaleCommitWaitsAsAConflict) {
    GameServicesDatabase db;
    ASSERT_TRUE(db.Open(File()));
    const auto p = db.CreateProfile("P", At(0));
    const auto opened = db.CreateSavedGame(p->id, "Save", At(0));
    ASSERT_TRUE(opened);
    // The zero at the front would end a C string at once and 255 is outside ASCII, so this data
    // survives only if it is stored as bytes with a length.
    const engine::Bytes data = {0, 1, 2, 255};
    const auto written = db.CommitSavedGame(
        p->id, *opened, {.description = "first", .playedTime = std::chrono::minutes(3)}, data,
        At(10));
    // The commit returns the entry as stored: its size is counted from the data and its time is
    // that of the commit, not the At(0) of the creation.
    ASSERT_TRUE(written);
    EXPECT_EQ(written->description, "first");
    EXPECT_EQ(written->bytes, 4);
    EXPECT_EQ(written->totalPlayedTime, std::chrono::minutes(3));
    EXPECT_EQ(written->lastModified, At(10));
    EXPECT_EQ(db.ReadSavedGame(p->id, "Save"), data);
    // The handle opened before the first commit is stale now.
    db.CommitSavedGame(p->id, *opened, {.description = "stale"}, {9}, At(11));
    EXPECT_EQ(db.ConflictCount(p->id, "Save"), 1);
    EXPECT_EQ(db.ReadSavedGame(p->id, "Save"), data);
}

// A stale version wins only when it played longer than the stored one.
struct ConflictCase {
    const char* name;
    int storedMinutes, staleMinutes;
    bool staleKept;
};
// WithParamInterface adds the parameter to the existing fixture, which stays usable by plain
// TEST_F tests.
class ConflictResolution : public GameServicesDatabaseTest,
                           public ::testing::WithParamInterface<ConflictCase> {};

TEST_P(ConflictResolution, KeepsTheLongestPlayedTime) {
    const ConflictCase& c = GetParam();
    GameServicesDatabase db;
    ASSERT_TRUE(db.Open(File()));
    const auto p = db.CreateProfile("P", At(0));
    const auto first = db.CreateSavedGame(p->id, "Save", At(0));
    // Copied before the first commit, so it still stands for the version from before it. That
    // makes the second commit below a conflict.
    const auto second = *first;  // a second device opened the same version
    // The single data byte marks the version, 1 for the stored and 2 for the stale, so reading the
    // game back tells which one won.
    db.CommitSavedGame(p->id, *first, {.playedTime = std::chrono::minutes(c.storedMinutes)}, {1},
                       At(1));
    db.CommitSavedGame(p->id, second, {.playedTime = std::chrono::minutes(c.staleMinutes)}, {2},
                       At(2));
    // Returns how many conflicts it settled. The conflict is gone afterwards whichever version was
    // kept.
    EXPECT_EQ(db.ResolveByLongestPlaytime(p->id, "Save"), 1);
    EXPECT_EQ(db.ConflictCount(p->id, "Save"), 0);
    // With 5 minutes stored and 9 stale, byte 2 and 9 minutes remain; with 7 against 7 it is byte
    // 1, so a tie leaves the stored version alone.
    EXPECT_EQ(db.ReadSavedGame(p->id, "Save"), (engine::Bytes{uint8_t(c.staleKept ? 2 : 1)}));
    EXPECT_EQ(db.FindSavedGame(p->id, "Save")->totalPlayedTime,
              std::chrono::minutes(std::max(c.storedMinutes, c.staleMinutes)));
}

INSTANTIATE_TEST_SUITE_P(Cases, ConflictResolution,
                         ::testing::Values(
                             // name            stored stale staleKept
                             ConflictCase{"stale_longer", 5, 9, true},
                             ConflictCase{"stored_longer", 9, 5, false},
                             ConflictCase{"equal_keeps_stored", 7, 7, false}),
                         [](const auto& c) { return std::string(c.param.name); });

// A file that is not ours is kept aside and a new database begins, with one log line.
struct BadFileCase {
    const char* name;
    // Gets the folder as well as the final path, so that a case can build its file elsewhere and
    // copy it into place.
    std::function<void(const std::filesystem::path& folder, const std::filesystem::path& file)>
        make;
};
class BadDatabaseFile : public GameServicesDatabaseTest,
                        public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(BadDatabaseFile, IsMovedAsideAndANewOneMade) {
    GetParam().make(_folder.Path(), File());
    // Read before Open, which moves this file away and puts a new one at the same path.
    const std::string before = ReadAll(File());
    // Capturing begins after the bad file is made, so whatever is logged while making it stays out
    // of the count.
    engine::LogCapture log;
    GameServicesDatabase db;
    ASSERT_TRUE(db.Open(File()));
    EXPECT_EQ(log.Count("game services", engine::LogLevel::Error), 1);
    ASSERT_FALSE(db.MovedAside().empty());
    EXPECT_EQ(db.MovedAside().filename(),
              std::string(GameServicesDatabase::kFileName) + ".damaged-1");
    EXPECT_EQ(ReadAll(db.MovedAside()), before);
    EXPECT_TRUE(db.Profiles().empty());
    EXPECT_TRUE(db.CreateProfile("after", At(0)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadDatabaseFile,
    ::testing::Values(BadFileCase{"garbage",
                                  [](const auto&, const auto& file) {
                                      // One repeated byte, so even the SQLite signature at the
                                      // start is absent.
                                      testsupport::WriteText(file, std::string(4096, '\x5a'));
                                  }},
                      BadFileCase{"truncated_header",
                                  [](const auto&, const auto& file) {
                                      // The explicit length of 16 keeps the closing zero byte,
                                      // which is part of SQLite's signature; without it the string
                                      // would stop at 15. The signature therefore matches and only
                                      // what follows is wrong.
                                      testsupport::WriteText(file,
                                                             std::string("SQLite format 3\0", 16) +
                                                                 std::string(600, '\x01'));
                                  }},
                      BadFileCase{"another_programs_database",
                                  [](const auto& folder, const auto& file) {
                                      // The key-value store is a sound SQLite file with other
                                      // tables.
                                      ASSERT_TRUE(engine::Prefs::Open(folder));
                                      engine::Prefs::SetInt("k", 1);
                                      // Closed before the copy, so that no open connection still
                                      // holds changes the copied file would lack.
                                      engine::Prefs::Close();
                                      std::filesystem::copy_file(folder / "prefs.sqlite", file);
                                  }}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(GameServicesDatabaseTest, ASecondBadFileGetsTheNextNumber) {
    testsupport::WriteText(File(), "first");
    {
        GameServicesDatabase db;
        ASSERT_TRUE(db.Open(File()));
    }
    // The path now holds the new, valid database; it has to go before a second bad file can stand
    // there.
    std::filesystem::remove(File());
    testsupport::WriteText(File(), "second");
    GameServicesDatabase db;
    ASSERT_TRUE(db.Open(File()));
    // The file numbered 1 is still in the folder, so the second takes the next number instead of
    // overwriting it.
    EXPECT_EQ(db.MovedAside().filename(),
              std::string(GameServicesDatabase::kFileName) + ".damaged-2");
    EXPECT_EQ(
        ReadAll(_folder.Path() / (std::string(GameServicesDatabase::kFileName) + ".damaged-1")),
        "first");
}

TEST_F(GameServicesDatabaseTest, OurOwnFileReopensWithItsData) {
    {
        // The counterpart of the bad files: a database that Open made itself must be recognised,
        // or its data would be set aside at the next start.
        GameServicesDatabase db;
        ASSERT_TRUE(db.Open(File()));
        db.CreateProfile("kept", At(0));
        db.SetMeta("last_profile", "1");
    }
    engine::LogCapture log;
    GameServicesDatabase db;
    ASSERT_TRUE(db.Open(File()));
    EXPECT_TRUE(db.MovedAside().empty());
    EXPECT_EQ(log.Count("game services", engine::LogLevel::Warning), 0);
    ASSERT_EQ(db.Profiles().size(), 1u);
    EXPECT_EQ(db.Meta("last_profile"), "1");
}

}  // namespace
