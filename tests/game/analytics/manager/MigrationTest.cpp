/*
 * Checks how AnalyticsManager splits the old ProgressData record into the analytics, merge game,
 * block and sent-highscore records. Tests place an old record, or something that only resembles
 * one, in the data folder before Start, then compare the new records, the log lines and the old
 * file. Creating the manager is enough to migrate; Init then adds its session on top. The old file
 * may disappear only after its contents are stored elsewhere, so the unreadable, hollow and
 * unwritable cases all expect it to remain.
 */
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ManagerTestKit.h"
#include "game/foundation/save/BlockData.h"
#include "game/foundation/save/GameDataZentak.h"
#include "game/foundation/save/OrderedSet.h"

namespace managertest {
namespace {

// The old single record as the earlier version stored it (its JSON, saved encrypted).
std::string OldRecordJson() {
    // The source folder comes from the build as a macro. If the file cannot be opened the result
    // is an empty string, which WriteOldRecord turns into a test failure.
    std::ifstream in(std::string(ZENTAK_SOURCE_DIR) +
                     "/tests/game/analytics/manager/old-progress-record.json");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string FileBytes(const std::filesystem::path& file) {
    // Binary mode keeps the bytes as they are on disk, since the result is compared for exact
    // equality.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class Migration : public ManagerFixture {
protected:
    // Returns void because the ASSERT macros need that; they leave the function with a plain
    // return.
    void WriteOldRecord() {
        const std::string json = OldRecordJson();
        ASSERT_FALSE(json.empty());
        ASSERT_TRUE(
            SaveStorage::SaveJsonText(SaveIds::ProgressData, json, SaveIds::ProgressDataEncrypt));
    }
    std::optional<GameDataZentak> Zentak() {
        return SaveStorage::TryLoad<GameDataZentak>(SaveIds::GameDataZentak,
                                                    SaveIds::GameDataZentakEncrypt);
    }
    // Writes straight to the record's path, past the encoding SaveStorage would apply, so loading
    // meets exactly these bytes.
    void WriteDamaged(std::string_view id, std::string_view bytes) {
        testsupport::WriteText(SaveStorage::PathOf(id), std::string(bytes));
    }
};

TEST_F(Migration, MovesEachFieldToItsNewHomeAndDeletesTheOldRecord) {
    WriteOldRecord();
    engine::LogCapture log;
    // Without Init no new session is counted, so the migrated values can be compared as they were
    // stored: 17 sessions, not 18.
    Start(false);
    EXPECT_EQ(log.Count("ProgressData@ - Exist PT = 42"), 1);
    EXPECT_FALSE(SaveStorage::Exists(SaveIds::ProgressData));

    AnalyticsData expected;
    expected.SessionCount = 17;
    expected.TotalPlaytime = 42;
    expected.RegistrationDay = *DateTimeUtc::FromParts(2023, 3, 4, 5, 6, 7);
    expected.IsRated = true;
    expected.NextTimeToAskRateUs = 130;
    EXPECT_EQ(manager->Data(), expected);
    EXPECT_EQ(Stored(), expected);

    GameDataZentak zentak;
    // The old total of 42 minutes goes to two places, this field and TotalPlaytime in the
    // analytics record.
    zentak.Playtime = 42;
    zentak.Score = 1234;
    zentak.HighScore = 56789;
    zentak.MaxCombo = 7;
    zentak.DynamiteCount = 3;
    zentak.UniqueBlockCount = 2;
    zentak.MaxFoundBlockIndex = 9;
    zentak.DeathCount = 0;  // not carried over
    zentak.UsedDynamite = 21;
    zentak.UsedUnique = 4;
    zentak.IsFirstUseDynamite = false;
    zentak.IsFirstEmptyBlock = false;
    EXPECT_EQ(Zentak(), zentak);

    const auto blocks =
        SaveStorage::TryLoad<std::vector<BlockData>>(SaveIds::ZentakBlocksData, false);
    ASSERT_TRUE(blocks);
    // Stops the test before the indexing below if the list has another length.
    ASSERT_EQ(blocks->size(), 2u);
    EXPECT_EQ((*blocks)[0].Position(), engine::Vec3(1.5f, 0.5f, -2.25f));
    EXPECT_EQ((*blocks)[0].Index(), 3);
    EXPECT_TRUE((*blocks)[1].IsEmpty());
    EXPECT_TRUE((*blocks)[1].IsOnTheStart());
    const auto sent = SaveStorage::TryLoad<IntSet>(SaveIds::ZentakSentHighscores, false);
    // Compares an optional with a plain set: a record that failed to load is unequal to any set,
    // so it needs no check of its own.
    EXPECT_EQ(sent, (IntSet{5000, 25000}));
}

TEST_F(Migration, RunsOnceOnly) {
    WriteOldRecord();
    Start();
    Seconds(6);
    world->RunQuitSequence();
    GameDataZentak played = *Zentak();
    // Differs from the 1234 in the old record, so a second migration would show as a changed
    // score.
    played.Score = 1;  // the merge game moved on
    ASSERT_TRUE(SaveStorage::Save(SaveIds::GameDataZentak, played, SaveIds::GameDataZentakEncrypt));

    engine::LogCapture log;
    Start();
    EXPECT_EQ(log.Count("ProgressData@"), 0);
    // 17 from the old record plus one for each of the two runs.
    EXPECT_EQ(manager->SessionCount(), 19);
    EXPECT_EQ(Zentak()->Score, 1);
}

struct DamagedCase {
    const char* name;
    std::string bytes;
};
// None of these can be read as the old record. The second row is valid JSON with a real field
// name, but it is not encrypted as the old record was.
const DamagedCase kDamaged[] = {
    // name             file contents
    {"Garbage", "\x01\x02 not a record"},
    {"PlainJson", "{\"TotalPlaytime\":42}"},
    {"EmptyFile", ""},
};

class DamagedOldRecord : public Migration, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedOldRecord, IsLeftAloneAndNeverBlocksTheStart) {
    WriteDamaged(SaveIds::ProgressData, GetParam().bytes);
    engine::LogCapture log;
    Start();
    EXPECT_EQ(log.Count("it is left in place, not migrated", engine::LogLevel::Warning), 1);
    EXPECT_TRUE(SaveStorage::Exists(SaveIds::ProgressData));
    EXPECT_FALSE(SaveStorage::Exists(SaveIds::GameDataZentak))
        << "nothing of the current records is replaced";
    // No frames have run since Start, and the fresh data is not written by the start itself.
    EXPECT_FALSE(Stored());
    EXPECT_EQ(manager->SessionCount(), 1);
    EXPECT_TRUE(manager->IsInitialized());
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedOldRecord, ::testing::ValuesIn(kDamaged),
                         [](const auto& p) { return std::string(p.param.name); });

// An old record that reads as JSON but is not real progress never replaces the current
// game: both stay on disk as they were.
struct HollowCase {
    const char* name;
    const char* json;  // saved encrypted, as the old version did
};
// These load as JSON, so the fields have to decide. The second row has the right names but only
// zeros, the third shares Score and HighScore with real progress but belongs to another record,
// and the last has a string and a bool where numbers belong.
const HollowCase kHollow[] = {
    // name              old record's JSON
    {"EmptyObject", "{}"},
    {"AllZeros", R"({"Score":0,"HighScore":0,"TotalPlaytime":0,"SessionCount":0})"},
    {"AnotherRecord",
     R"({"Playtime":3,"Score":9,"HighScore":9,"Round":4,"BestRound":5,"BallsCount":2,"IsGameOver":false})"},
    {"WrongTypes", R"({"TotalPlaytime":"42","HighScore":true})"},
};

class HollowOldRecord : public Migration, public ::testing::WithParamInterface<HollowCase> {};

TEST_P(HollowOldRecord, LeavesTheCurrentGameAndTheOldRecordInPlace) {
    GameDataZentak current;
    // A value the hollow records do not contain, so any overwrite of the current game would show.
    current.HighScore = 90210;
    ASSERT_TRUE(
        SaveStorage::Save(SaveIds::GameDataZentak, current, SaveIds::GameDataZentakEncrypt));
    ASSERT_TRUE(SaveStorage::SaveJsonText(SaveIds::ProgressData, GetParam().json,
                                          SaveIds::ProgressDataEncrypt));
    // Taken before Start, so the comparison at the end catches a rewrite of the old file as well
    // as its deletion.
    const std::string oldBytes = FileBytes(SaveStorage::PathOf(SaveIds::ProgressData));
    engine::LogCapture log;
    Start();
    EXPECT_EQ(log.Count("it is left in place, not migrated", engine::LogLevel::Warning), 1);
    EXPECT_EQ(log.Count("ProgressData@ - Exist"), 0);
    EXPECT_EQ(Zentak(), current);
    EXPECT_EQ(FileBytes(SaveStorage::PathOf(SaveIds::ProgressData)), oldBytes);
}

INSTANTIATE_TEST_SUITE_P(Files, HollowOldRecord, ::testing::ValuesIn(kHollow),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Migration, ANewRecordThatCannotBeWrittenKeepsTheOldOne) {
    WriteOldRecord();
    // A folder at the record's path makes writing a file there fail, whatever permissions the test
    // runs with.
    std::filesystem::create_directories(SaveStorage::PathOf(SaveIds::GameDataZentak));
    Start(false);
    EXPECT_TRUE(SaveStorage::Exists(SaveIds::ProgressData))
        << "still the only copy of the merge game's progress";
}

TEST_F(Migration, ADamagedRecordStartsFreshWithOneLogLine) {
    WriteDamaged(SaveIds::AnalyticsData, "damaged");
    engine::LogCapture log;
    Start();
    EXPECT_EQ(log.Count("", engine::LogLevel::Error), 1);
    EXPECT_EQ(manager->SessionCount(), 1);
    // With no readable record and no old one to fall back on, the player counts as newly
    // registered, so the property is sent again.
    EXPECT_TRUE(UserProperty("reg_day"));
}

TEST_F(Migration, ADamagedRecordBesideAReadableOldOneKeepsThePlayerRegistered) {
    WriteDamaged(SaveIds::AnalyticsData, "damaged");
    WriteOldRecord();
    Start();
    EXPECT_EQ(manager->Data().RegistrationDay, *DateTimeUtc::FromParts(2023, 3, 4, 5, 6, 7));
    EXPECT_EQ(UserProperty("reg_day"), std::nullopt);
    // The old record's 17 plus this session. A fresh start would give 1 and send "reg_day".
    EXPECT_EQ(manager->SessionCount(), 18);
}

}  // namespace
}  // namespace managertest
