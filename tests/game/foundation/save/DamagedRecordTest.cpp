#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/foundation/save/BlockData.h"
#include "game/foundation/save/GameDataBricksBreaker.h"
#include "game/foundation/save/GameDataZentak.h"
#include "game/foundation/save/ItemData.h"
#include "game/foundation/save/SaveIds.h"
#include "tests/game/foundation/save/SaveTestSupport.h"

using engine::LogLevel;
using savetest::ReadBytes;
using savetest::WriteBytes;
namespace fs = std::filesystem;

namespace {
const std::string kBom = "\xEF\xBB\xBF";

GameDataZentak Zentak(int highScore) {
    GameDataZentak g;
    g.HighScore = highScore;
    g.Score = highScore / 2;
    return g;
}

// The high score held by a file, read as a record of its own under the given pass phrase.
int HighScoreIn(const fs::path& file, const fs::path& folder, const std::string& phrase) {
    SaveStorage::Configure({.folder = folder, .passphrase = phrase});
    return SaveStorage::Load<GameDataZentak>(file.filename().string(), GameDataZentak{}, true)
        .HighScore;
}
}  // namespace

using DamagedRecordTest = savetest::SaveFolderTest;

// Whatever made a record unreadable, the bytes are kept aside before a save replaces them.
TEST_F(DamagedRecordTest, EveryUnreadableRecordIsCopiedBeforeTheNextSave) {
    struct Case {
        const char* what;
        std::string text;  // the record file's bytes
        bool encrypt;
    };
    const Case cases[] = {
        // what                         bytes                                          encrypt
        {"not JSON", kBom + "{\"HighScore\":9", false},
        {"an empty object", kBom + "{}", false},
        {"another record's JSON",
         kBom +
             R"({"Playtime":3,"Score":9,"HighScore":9,"Round":4,"BestRound":5,"BallsCount":2,"IsGameOver":false})",
         false},
        {"a member of the wrong type", kBom + R"({"HighScore":"lots","Score":1})", false},
        {"a foreign array", kBom + "[1,2,3]", false},
        {"not decryptable", kBom + "AAAA", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder);
        fs::create_directories(folder);
        SaveStorage::Configure({.folder = folder, .passphrase = "test-phrase"});
        WriteBytes(PathOf(SaveIds::GameDataZentak), c.text);
        engine::LogCapture log;
        EXPECT_EQ(SaveStorage::Load(SaveIds::GameDataZentak, Zentak(1), c.encrypt), Zentak(1));
        ASSERT_EQ(log.Count(DamagedOf(SaveIds::GameDataZentak).string(), LogLevel::Error), 1)
            << "the log says where the copy is";
        ASSERT_TRUE(SaveStorage::Save(SaveIds::GameDataZentak, Zentak(2), c.encrypt));
        EXPECT_EQ(ReadBytes(DamagedOf(SaveIds::GameDataZentak)), c.text);
    }
}

// Records written by an older version (fewer members) or a newer one (one extra) still load.
TEST_F(DamagedRecordTest, MissingOrExtraMembersAreNotDamage) {
    for (const char* json : {R"({"HighScore":40})", R"({"HighScore":40,"Score":20,"Gems":1})"}) {
        SCOPED_TRACE(json);
        ASSERT_TRUE(SaveStorage::SaveJsonText(SaveIds::GameDataZentak, json, false));
        EXPECT_EQ(SaveStorage::Load<GameDataZentak>(SaveIds::GameDataZentak).HighScore, 40);
        EXPECT_FALSE(fs::exists(DamagedOf(SaveIds::GameDataZentak)));
    }
}

// The pass phrase changed and changed back: each damage has its own copy, so the first
// high score is still on disk after both.
TEST_F(DamagedRecordTest, TwoDamagesInARowKeepBothCopies) {
    SaveStorage::Configure({.folder = folder, .passphrase = "first"});
    ASSERT_TRUE(SaveStorage::Save(SaveIds::GameDataZentak, Zentak(7700), true));
    for (const char* phrase : {"second", "first"}) {
        SaveStorage::Configure({.folder = folder, .passphrase = phrase});  // a new start
        const auto loaded = SaveStorage::Load(SaveIds::GameDataZentak, GameDataZentak{}, true);
        EXPECT_EQ(loaded.HighScore, 0);
        ASSERT_TRUE(SaveStorage::Save(SaveIds::GameDataZentak, loaded, true));
    }
    EXPECT_EQ(HighScoreIn(DamagedOf(SaveIds::GameDataZentak, 1), folder, "first"), 7700);
    EXPECT_EQ(HighScoreIn(DamagedOf(SaveIds::GameDataZentak, 2), folder, "second"), 0);
}

// Copies are numbered up to the limit; the oldest goes first, and the same damage seen at
// every start is copied once.
TEST_F(DamagedRecordTest, CopiesAreNumberedAndLimited) {
    const int limit = SaveStorage::kDamagedCopies;
    for (int i = 1; i <= limit + 2; ++i) {
        std::string text = kBom;
        text += "broken ";
        text += std::to_string(i);
        WriteBytes(PathOf("record"), text);
        for (int start = 0; start < 2; ++start) {
            EXPECT_EQ(SaveStorage::Load<GameDataZentak>("record"), GameDataZentak{});
        }
    }
    for (int n = 1; n <= limit; ++n)
        EXPECT_EQ(ReadBytes(DamagedOf("record", n)), kBom + "broken " + std::to_string(n + 2));
    EXPECT_FALSE(fs::exists(DamagedOf("record", limit + 1)));
}

// A record that cannot be copied aside is never replaced or deleted in that run; once a
// copy can be made, saving goes on and the copy holds the old value.
TEST_F(DamagedRecordTest, UncopyableRecordIsNeverOverwritten) {
    struct Case {
        const char* what;
        bool needsNonRoot;
        std::function<void(const fs::path&folder)> block, unblock;
    };
    const Case cases[] = {
        {"no room for a copy", false,
         [](const fs::path& f) {
             for (int n = 1; n <= SaveStorage::kDamagedCopies; ++n)
                 fs::create_directories(f / ("record.damaged." + std::to_string(n)) / "full");
         },
         [](const fs::path& f) {
             for (int n = 1; n <= SaveStorage::kDamagedCopies; ++n)
                 fs::remove_all(f / ("record.damaged." + std::to_string(n)));
         }},
        {"permission denied", true,
         [](const fs::path& f) { fs::permissions(f / "record", fs::perms::none); },
         [](const fs::path& f) {
             fs::permissions(f / "record", fs::perms::owner_read | fs::perms::owner_write);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsNonRoot && ::geteuid() == 0) continue;  // permissions do not stop root
        fs::remove_all(folder);
        fs::create_directories(folder);
        SaveStorage::Configure({.folder = folder, .passphrase = "test-phrase"});
        ASSERT_TRUE(SaveStorage::Save("record", Zentak(9000), true));
        const std::string before = ReadBytes(PathOf("record"));
        // Read under another pass phrase it is damage that a copy must protect.
        SaveStorage::Configure({.folder = folder, .passphrase = "other-phrase"});
        c.block(folder);
        engine::LogCapture log;
        EXPECT_EQ(SaveStorage::Load<GameDataZentak>("record", GameDataZentak{}, true),
                  GameDataZentak{});
        EXPECT_EQ(log.Count("no copy could be made", LogLevel::Error), 1);
        EXPECT_FALSE(SaveStorage::Save("record", Zentak(0), true));
        EXPECT_FALSE(SaveStorage::Delete("record"));
        EXPECT_EQ(log.Count("it is left as it is", LogLevel::Error), 2);
        c.unblock(folder);
        EXPECT_EQ(ReadBytes(PathOf("record")), before);
        ASSERT_TRUE(SaveStorage::Save("record", Zentak(0), true));
        EXPECT_EQ(ReadBytes(DamagedOf("record")), before);
        EXPECT_EQ(HighScoreIn(DamagedOf("record"), folder, "test-phrase"), 9000);
    }
}

// A killed save leaves a temporary file; the next start removes it, and only it.
TEST_F(DamagedRecordTest, StaleTemporaryFilesAreRemovedAtStart) {
    ASSERT_TRUE(SaveStorage::Save(SaveIds::GameDataZentak, Zentak(5)));
    const std::string id(SaveIds::GameDataZentak);
    std::string dead = ".";
    dead += id;
    dead += ".2147483000.4.tmp";  // a writer that no longer runs
    std::string ours = ".";
    ours += id;
    ours += ".";
    ours += std::to_string(::getpid());
    ours += ".99.tmp";
    WriteBytes(folder / dead, kBom + "{\"Hi");
    WriteBytes(folder / ours, kBom + "{}");
    WriteBytes(folder / "notes.tmp", "kept");
    engine::LogCapture log;
    SaveStorage::Configure({.folder = folder, .passphrase = "test-phrase"});
    EXPECT_EQ(log.Count("removed 1 unfinished temporary file", LogLevel::Info), 1);
    EXPECT_EQ(FolderNames(),
              (std::vector<std::string>{ours, std::string(SaveIds::GameDataZentak), "notes.tmp"}));
    EXPECT_EQ(SaveStorage::Load<GameDataZentak>(SaveIds::GameDataZentak).HighScore, 5);
}

// A board file of thousands of blocks loads its first few hundred with one warning, and
// the file as it was is kept.
TEST_F(DamagedRecordTest, HugeBoardLoadsBoundedWithOneWarning) {
    std::string json = "[";
    for (int i = 0; i < 20000; ++i) {
        if (i) json += ',';
        json +=
            R"({"Position":{"x":0.0,"y":0.0,"z":1.0},"Rotation":{"x":0.0,"y":0.0,"z":0.0,"w":1.0},"Index":1,"IsEmpty":false,"IsOnTheStart":false})";
    }
    json += "]";
    ASSERT_TRUE(SaveStorage::SaveJsonText(SaveIds::ZentakBlocksData, json, false));
    engine::LogCapture log;
    const auto board = SaveStorage::Load<std::vector<BlockData>>(SaveIds::ZentakBlocksData);
    EXPECT_EQ(board.size(), BlockData::kMaxStored);
    EXPECT_EQ(log.Count("", LogLevel::Warning), 1);
    EXPECT_EQ(log.Count("beyond the limit", LogLevel::Warning), 1);
    EXPECT_EQ(ReadBytes(DamagedOf(SaveIds::ZentakBlocksData)), kBom + json);
}

// A bad element skips itself; the others load, and one warning names the first few.
TEST_F(DamagedRecordTest, BadBoardElementsSkipThemselves) {
    std::string json = R"([{"Index":2},{"Index":"x"},)";
    for (int i = 0; i < 30; ++i) json += R"({"Position":7},)";
    json += R"({"Index":4}])";
    ASSERT_TRUE(SaveStorage::SaveJsonText(SaveIds::ZentakBlocksData, json, false));
    engine::LogCapture log;
    const auto board = SaveStorage::Load<std::vector<BlockData>>(SaveIds::ZentakBlocksData);
    ASSERT_EQ(board.size(), 2u);
    EXPECT_EQ(board[0].Index(), 2);
    EXPECT_EQ(board[1].Index(), 4);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].text.find("dropped 31 element(s)"), std::string::npos);
    EXPECT_NE(log.Lines()[0].text.find("and 26 more"), std::string::npos);
}

// A damaged progress record may make its owner start over and write an empty board over
// the intact one stored beside it: the board is copied aside together with the record.
TEST_F(DamagedRecordTest, DamagedProgressKeepsItsIntactBoardToo) {
    const std::vector<ItemData> board = {{ItemType::Cube, {1, 0, 9}, 4},
                                         {ItemType::Bomb, {2, 0, 8}, -1}};
    ASSERT_TRUE(SaveStorage::Save(SaveIds::BricksBreakerItemData, board));
    const std::string boardBytes = ReadBytes(PathOf(SaveIds::BricksBreakerItemData));
    WriteBytes(PathOf(SaveIds::GameDataBricksBreaker), kBom + "garbage");
    engine::LogCapture log;
    EXPECT_FALSE(SaveStorage::TryLoad<GameDataBricksBreaker>(SaveIds::GameDataBricksBreaker, true));
    EXPECT_EQ(log.Count(DamagedOf(SaveIds::BricksBreakerItemData).string(), LogLevel::Error), 1);
    // The owner starts a new game.
    ASSERT_TRUE(SaveStorage::Save(SaveIds::GameDataBricksBreaker, GameDataBricksBreaker{}, true));
    ASSERT_TRUE(SaveStorage::Save(SaveIds::BricksBreakerItemData, std::vector<ItemData>{}));
    EXPECT_EQ(ReadBytes(DamagedOf(SaveIds::BricksBreakerItemData)), boardBytes);
    EXPECT_EQ(ReadBytes(DamagedOf(SaveIds::GameDataBricksBreaker)), kBom + "garbage");
}
