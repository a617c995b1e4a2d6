/*
 * These tests drive the storage calls end to end and check three results of each: the value
 * returned, the bytes left in the record folder and the lines logged. The fixture gives each
 * storage test a fresh folder and a known pass phrase, and a test that reconfigures the storage
 * affects just itself, because the next set-up configures it again. Bad identifiers throw, while
 * missing or damaged records and failed writes are reported through the log and the return value.
 * The last test needs no folder and covers how the settings choose a pass phrase.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <stdexcept>

#include "engine/core/AppConfig.h"
#include "game/foundation/save/BlockData.h"
#include "game/foundation/save/GameDataBricksBreaker.h"
#include "game/foundation/save/GameDataZentak.h"
#include "game/foundation/save/RecordFormat.h"
#include "game/foundation/save/SaveCrypto.h"
#include "game/foundation/save/SaveIds.h"
#include "tests/game/foundation/save/SaveTestSupport.h"

using savetest::ReadBytes;
using savetest::WriteBytes;
namespace fs = std::filesystem;

namespace {
// The three bytes of the UTF-8 byte-order mark, which begin plain and encrypted records alike.
// Code below that strips the mark with substr(3) depends on this length.
const std::string kBom = "\xEF\xBB\xBF";
using engine::LogLevel;

// The three fields depend on the round, so records built from different rounds compare unequal and
// a test can tell a loaded value from its fallback. Progress(12) has Round 12, BestRound 13 and
// Score 1200.
GameDataBricksBreaker Progress(int round) {
    GameDataBricksBreaker g;
    g.Round = round;
    g.BestRound = round + 1;
    g.Score = round * 100;
    return g;
}
}  // namespace

using SaveStorageTest = savetest::SaveFolderTest;

// Compares whole files byte for byte, so a change in spacing, number format or a trailing newline
// fails here even if the values would still load.
TEST_F(SaveStorageTest, PlainFilesAreBomAndCompactJsonWithoutNewline) {
    ASSERT_TRUE(SaveStorage::Save("index_7", 42));
    ASSERT_TRUE(SaveStorage::Save("isEmpty_7", true));
    // The components go in as 1, 0.5 and 0 and are expected as 1.0, 0.5 and 0.0: whole floats keep
    // a decimal point in the file.
    ASSERT_TRUE(SaveStorage::Save("position_7", engine::Vec3(1, 0.5f, 0)));
    // 300 is put in before 100 and must come out first, so the set is stored in insertion order
    // and not sorted.
    ASSERT_TRUE(SaveStorage::Save("GameData@Zentak_SentHighscores", IntSet{300, 100}));
    EXPECT_EQ(ReadBytes(PathOf("index_7")), kBom + "42");
    EXPECT_EQ(ReadBytes(PathOf("isEmpty_7")), kBom + "true");
    EXPECT_EQ(ReadBytes(PathOf("position_7")), kBom + R"({"x":1.0,"y":0.5,"z":0.0})");
    EXPECT_EQ(ReadBytes(PathOf("GameData@Zentak_SentHighscores")), kBom + "[300,100]");
    // Nothing but the records: the temporary files are gone.
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"GameData@Zentak_SentHighscores", "index_7",
                                                       "isEmpty_7", "position_7"}));
}

// Saving an equal value twice must give different bytes, so encrypted files cannot be compared to
// find out whether a record changed; load them and compare the values.
TEST_F(SaveStorageTest, EncryptedSavesDifferEachTimeAndLoadEqual) {
    const GameDataBricksBreaker value = Progress(12);
    ASSERT_TRUE(SaveStorage::Save(SaveIds::GameDataBricksBreaker, value, true));
    const std::string first = ReadBytes(PathOf(SaveIds::GameDataBricksBreaker));
    EXPECT_EQ(SaveStorage::Load(SaveIds::GameDataBricksBreaker, GameDataBricksBreaker{}, true),
              value);
    ASSERT_TRUE(SaveStorage::Save(SaveIds::GameDataBricksBreaker, value, true));
    const std::string second = ReadBytes(PathOf(SaveIds::GameDataBricksBreaker));
    EXPECT_NE(first, second);
    EXPECT_TRUE(first.starts_with(kBom));
    // The encrypted text is a single line, and the absence of a brace shows that no JSON object is
    // left readable in it.
    EXPECT_EQ(first.find_first_of("\r\n{"), std::string::npos);
    EXPECT_EQ(SaveStorage::Load(SaveIds::GameDataBricksBreaker, GameDataBricksBreaker{}, true),
              value);
}

TEST_F(SaveStorageTest, EncryptFlagMismatchLoadsTheDefault) {
    const GameDataBricksBreaker fallback = Progress(1);
    // The order of this list matters: both passes share one folder, so the encrypted save produces
    // damaged copy 1 and the plain save copy 2, which is what the copy check below expects.
    for (const bool savedEncrypted : {true, false}) {
        SCOPED_TRACE(savedEncrypted ? "saved encrypted, loaded plain"
                                    : "saved plain, loaded encrypted");
        ASSERT_TRUE(SaveStorage::Save("record", Progress(30), savedEncrypted));
        // Capturing starts after the save, so the single error counted below comes from the
        // mismatched load.
        engine::LogCapture log;
        EXPECT_EQ(SaveStorage::Load("record", fallback, !savedEncrypted), fallback);
        EXPECT_EQ(log.Count("'record'", LogLevel::Error), 1);
        // Each damage gets its own numbered copy.
        EXPECT_EQ(ReadBytes(DamagedOf("record", savedEncrypted ? 1 : 2)),
                  ReadBytes(PathOf("record")));
        // Read with the right flag the record is intact.
        EXPECT_EQ(SaveStorage::Load("record", fallback, savedEncrypted), Progress(30));
    }
}

// A missing record is normal on a first run, so it gives one warning and not an error. The line
// has to name both the identifier and the full path.
TEST_F(SaveStorageTest, MissingRecordWarnsWithPathAndIdentifier) {
    engine::LogCapture log;
    EXPECT_EQ(SaveStorage::Load("index_3", 5), 5);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
    EXPECT_NE(log.Lines()[0].text.find("'index_3'"), std::string::npos);
    EXPECT_NE(log.Lines()[0].text.find(PathOf("index_3").string()), std::string::npos);
    // With no bytes to keep, a missing record must not lead to a damaged copy or a new file.
    EXPECT_TRUE(FolderNames().empty());
}

TEST_F(SaveStorageTest, DeleteAndExists) {
    EXPECT_FALSE(SaveStorage::Exists("position_1"));
    EXPECT_TRUE(SaveStorage::Delete("position_1"));  // absent: nothing to do
    ASSERT_TRUE(SaveStorage::Save("position_1", engine::Vec3(1, 2, 3)));
    EXPECT_TRUE(SaveStorage::Exists("position_1"));
    EXPECT_TRUE(SaveStorage::Delete("position_1"));
    EXPECT_FALSE(SaveStorage::Exists("position_1"));
    // Called without a fallback, Load gives a zero vector for a record that is gone.
    EXPECT_EQ(SaveStorage::Load<engine::Vec3>("position_1"), engine::Vec3(0));
    // Exists tests for anything at the path, so true does not promise a readable record: a folder
    // counts as well.
    fs::create_directory(PathOf("folder"));
    EXPECT_TRUE(SaveStorage::Exists("folder"));
}

TEST_F(SaveStorageTest, BadIdentifiersAreArgumentErrors) {
    // The last entry needs its explicit length of 3, since a plain literal would end at the NUL
    // and become the valid name "a". The entry "a..b" shows that two dots are refused even without
    // a separator.
    const std::string bad[] = {"",  "/etc/passwd",         "a/b", "a\\b", "..", "../x", "a..b",
                               ".", std::string("a\0b", 3)};
    for (const auto& id : bad) {
        SCOPED_TRACE(id);
        // Reaching ADD_FAILURE means the call returned normally. An exception of another type is
        // not caught here and fails the test by leaving it.
        const auto expectIdentifierError = [](const std::function<void()>& call) {
            try {
                call();
                ADD_FAILURE() << "no argument error";
            } catch (const std::invalid_argument& e) {
                EXPECT_TRUE(std::string(e.what()).starts_with("identifier"));
            }
        };
        expectIdentifierError([&] { SaveStorage::Save(id, 1); });
        expectIdentifierError([&] { SaveStorage::Load(id, 1); });
        expectIdentifierError([&] { SaveStorage::TryLoad<int>(id); });
        expectIdentifierError([&] { SaveStorage::Exists(id); });
        expectIdentifierError([&] { SaveStorage::Delete(id); });
    }
    // The loop has already shown that an empty identifier throws; this pins the message to the
    // exact parameter name with nothing after it.
    try {
        SaveStorage::Save("", 1);
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "identifier");
    }
    // The identifier is rejected before any file is made, including by Save.
    EXPECT_TRUE(FolderNames().empty());
}

// Records that exist but cannot be read: each gives one error line and the caller's
// default, keeps a byte copy aside, and stays in place until the next save replaces it.
TEST_F(SaveStorageTest, UnreadableRecordsLoadTheDefaultAndAreCopiedAside) {
    const std::string id(SaveIds::GameDataBricksBreaker);
    const std::string phrase = SaveStorage::Settings().passphrase;
    // Fixed salt and vector make the encrypted cases come out the same on each run. Each is 32
    // bytes, so the cipher text starts at byte 64 of the packed data.
    const std::string salt(32, 's'), iv(32, 'v');
    // Wraps raw packed bytes in the stored form, mark plus Base64, so a case can damage the inner
    // data while the outer layers still decode.
    const auto encryptedOf = [](std::string_view packed) {
        return kBom + save::Base64Encode(packed);
    };
    // Builds a record that fails late in decoding. The mark is dropped, the Base64 decoded, the 64
    // bytes of salt and vector kept, and the cipher replaced by 32 bytes of 'x'. The result is 96
    // bytes, a valid length, so the length checks cannot be what rejects it.
    std::string badPad = save::EncryptRecordFile(R"({"Round":3})", phrase, salt, iv).text;
    badPad =
        encryptedOf(save::Base64Decode(badPad.substr(3))->substr(0, 64) + std::string(32, 'x'));
    struct Case {
        const char* name;
        bool encrypt;
        // Creates the bad entry at the given path, which the loop has cleared beforehand.
        std::function<void(const fs::path&)> make;
        bool copied = true;  // a regular file whose bytes can be kept
    };
    // The inner lambda captures the string by value, because the argument is gone by the time the
    // loop calls make.
    const auto bytes = [](std::string b) { return [b](const fs::path& p) { WriteBytes(p, b); }; };
    // Several rows sit right at a limit. The two scores are one step outside the 32-bit range of
    // -2147483648 to 2147483647. After the 64 bytes of salt and vector, 16 bytes are less than one
    // 32-byte block, and 40 bytes are one block and 8 left over. The 10 MB row stays below the
    // size limit and fails on its content.
    const Case cases[] = {
        {"empty file", false, bytes("")},
        {"byte-order mark only", false, bytes(kBom)},
        {"truncated JSON", false, bytes(kBom + R"({"Round":3,"Best)")},
        {"trailing text", false, bytes(kBom + R"({"Round":3}x)")},
        {"string for an int", false, bytes(kBom + R"({"Round":"3"})")},
        {"null for a flag", false, bytes(kBom + R"({"IsGameOver":null})")},
        {"array for a record", false, bytes(kBom + "[1,2]")},
        {"int out of range", false, bytes(kBom + R"({"Score":2147483648})")},
        {"negative out of range", false, bytes(kBom + R"({"Score":-2147483649})")},
        {"invalid UTF-8", false, bytes(kBom + "{\"Round\":3,\"\xff\":1}")},
        {"not Base64", true, bytes(kBom + "not base64!")},
        {"Base64 with a line break", true,
         bytes(save::EncodeRecordFile(R"({"Round":3})", true, phrase).text + "\n")},
        {"plain JSON read encrypted", true, bytes(kBom + R"({"Round":3})")},
        {"shorter than salt, vector and a block", true,
         bytes(encryptedOf(std::string(64 + 16, 'a')))},
        {"salt and vector only", true, bytes(encryptedOf(std::string(64, 'a')))},
        {"cipher not whole blocks", true, bytes(encryptedOf(std::string(64 + 40, 'a')))},
        {"bad padding", true, bytes(badPad)},
        {"wrong pass phrase", true,
         bytes(save::EncryptRecordFile(R"({"Round":3})", "another phrase", salt, iv).text)},
        {"10 MB of junk", false, bytes(std::string(10'000'000, 'j'))},
        {"over 16 MiB", false,
         [](const fs::path& p) {
             WriteBytes(p, kBom + "{}");
             // Growing a small file is quicker than writing it all. The new size is 16777217
             // bytes, one more than 16 MiB, and the file must still be copied aside.
             fs::resize_file(p, (16u << 20) + 1);
         }},
        {"a folder in place of the file", false, [](const fs::path& p) { fs::create_directory(p); },
         false},
        {"a pipe in place of the file", false,
         [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, false},
    };
    const GameDataBricksBreaker fallback = Progress(7);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = PathOf(id);
        // The previous row may have left a folder or a pipe here, hence remove_all. Removing the
        // old copy too lets each row expect its own copy under number 1.
        fs::remove_all(path);
        fs::remove(DamagedOf(id));
        c.make(path);
        // Folders and pipes are not read: opening a pipe for reading would block until something
        // opened it for writing.
        const std::string before = c.copied ? ReadBytes(path) : std::string();
        engine::LogCapture log;
        GameDataBricksBreaker loaded;
        EXPECT_NO_THROW(loaded = SaveStorage::Load(id, fallback, c.encrypt));
        EXPECT_EQ(loaded, fallback);
        // This has to be an ASSERT, because the checks after it index the first line.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
        EXPECT_NE(log.Lines()[0].text.find("'" + id + "'"), std::string::npos);
        // The pass phrase must not reach the log, even when decryption is what failed.
        EXPECT_EQ(log.Lines()[0].text.find(phrase), std::string::npos);
        // TryLoad reports the same failure as an empty result instead of a fallback. It runs after
        // the log checks, so anything it logs does not disturb the count of one.
        EXPECT_FALSE(SaveStorage::TryLoad<GameDataBricksBreaker>(id, c.encrypt));
        if (!c.copied) {
            EXPECT_FALSE(fs::exists(DamagedOf(id)));
            continue;
        }
        // Loading leaves the damaged record in place, byte for byte, next to its copy.
        EXPECT_EQ(ReadBytes(path), before);
        EXPECT_EQ(ReadBytes(DamagedOf(id)), before);
        // The next save replaces the record; the copy stays.
        ASSERT_TRUE(SaveStorage::Save(id, Progress(8), c.encrypt));
        EXPECT_EQ(SaveStorage::Load(id, fallback, c.encrypt), Progress(8));
        EXPECT_EQ(ReadBytes(DamagedOf(id)), before);
    }
}

TEST_F(SaveStorageTest, UnreadablePermissionsLoadTheDefault) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";
    ASSERT_TRUE(SaveStorage::Save("record", Progress(2)));
    // The permissions are taken from the file and not from its folder, so the fixture can still
    // delete it afterwards.
    fs::permissions(PathOf("record"), fs::perms::none);
    engine::LogCapture log;
    EXPECT_EQ(SaveStorage::Load("record", Progress(1)), Progress(1));
    EXPECT_EQ(log.Count("'record'", LogLevel::Error), 1);
}

// A value that cannot be stored leaves the old record exactly as it was.
TEST_F(SaveStorageTest, NonFiniteFloatRefusesTheSaveAndKeepsTheOldFile) {
    const std::vector<BlockData> good = {BlockData({1, 0, 2}, 3)};
    ASSERT_TRUE(SaveStorage::Save(SaveIds::ZentakBlocksData, good));
    const std::string before = ReadBytes(PathOf(SaveIds::ZentakBlocksData));
    for (const float bad : {NAN, INFINITY, -INFINITY}) {
        engine::LogCapture log;
        // The first block is valid and just the second holds the bad number, so one bad element
        // must refuse the whole list.
        const std::vector<BlockData> board = {BlockData({1, 0, 2}, 3), BlockData({0, bad, 0}, 1)};
        EXPECT_FALSE(SaveStorage::Save(SaveIds::ZentakBlocksData, board));
        EXPECT_FALSE(SaveStorage::Save(SaveIds::ZentakBlocksData, board, true));
        // Two errors per pass: one from the plain save and one from the encrypted save. The
        // capture is new in each pass, so the count does not build up.
        EXPECT_EQ(log.Count(std::string(SaveIds::ZentakBlocksData), LogLevel::Error), 2);
        EXPECT_EQ(ReadBytes(PathOf(SaveIds::ZentakBlocksData)), before);
    }
    // After six refused saves the folder holds the old record alone, with no temporary file or
    // damaged copy.
    EXPECT_EQ(FolderNames(), std::vector<std::string>{std::string(SaveIds::ZentakBlocksData)});
}

TEST_F(SaveStorageTest, FileSystemFailuresReturnFalseAndKeepWhatIsThere) {
    // A folder where the record file should be.
    fs::create_directory(PathOf("record"));
    {
        engine::LogCapture log;
        EXPECT_FALSE(SaveStorage::Save("record", Progress(3)));
        EXPECT_EQ(log.Count("'record'", LogLevel::Error), 1);
        EXPECT_TRUE(fs::is_directory(PathOf("record")));
    }
    // The storage folder itself cannot be made: a file is in the way.
    WriteBytes(folder / "blocked", "x");
    // The new folder would lie beneath a regular file, so it cannot be created. No pass phrase is
    // given, which means the default one applies from here on.
    SaveStorage::Configure({.folder = folder / "blocked" / "saves"});
    {
        engine::LogCapture log;
        EXPECT_FALSE(SaveStorage::Save("record", Progress(3)));
        EXPECT_FALSE(SaveStorage::Save("record", Progress(3), true));
        EXPECT_EQ(log.Count("'record'", LogLevel::Error), 2);
        // An unreachable folder makes Exists answer false rather than throw.
        EXPECT_FALSE(SaveStorage::Exists("record"));
        EXPECT_EQ(SaveStorage::Load("record", Progress(4)), Progress(4));
    }
    // FolderNames lists the fixture's own folder, not the one configured above, so this shows that
    // the failed saves left nothing behind there.
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"blocked", "record"}));
}

TEST_F(SaveStorageTest, SaveCreatesMissingFolders) {
    // Neither "a" nor "b" exists yet, so more than one level has to be created.
    SaveStorage::Configure({.folder = folder / "a" / "b"});
    ASSERT_TRUE(SaveStorage::Save("index_1", 3));
    EXPECT_EQ(ReadBytes(folder / "a" / "b" / "index_1"), kBom + "3");
}

TEST_F(SaveStorageTest, RecordsReadOnlyWithTheirPassPhrase) {
    ASSERT_TRUE(SaveStorage::Save("record", Progress(5), true));
    SaveStorage::Configure({.folder = folder, .passphrase = "changed"});
    engine::LogCapture log;
    EXPECT_EQ(SaveStorage::Load("record", Progress(1), true), Progress(1));
    EXPECT_EQ(log.Count("'record'", LogLevel::Error), 1);
    SaveStorage::Configure({.folder = folder, .passphrase = "test-phrase"});
    // The failed load did not alter the record, so going back to the first pass phrase makes it
    // readable again.
    EXPECT_EQ(SaveStorage::Load("record", Progress(1), true), Progress(5));
}

// The environment variable belongs to the whole process, so it is cleared before the first check
// and again at the end. Otherwise a value set outside, or by this test, would decide the results
// of later FromConfig calls.
TEST(SaveSettingsTest, PassPhraseComesFromConfigWithEnvironmentOverride) {
    ::unsetenv(SaveSettings::kEnvironmentOverride);
    EXPECT_EQ(SaveSettings{}.passphrase, "Zx7-save-k1");
    EXPECT_EQ(SaveSettings{}.passphrase.size(), 11u);
    const auto none = engine::AppConfig::FromText("{}");
    const auto set = engine::AppConfig::FromText(R"({"save_passphrase":"from-file"})");
    // An empty entry counts as not set: the default is used and one warning is logged, whereas an
    // absent entry is checked for the default alone.
    const auto empty = engine::AppConfig::FromText(R"({"save_passphrase":""})");
    EXPECT_EQ(SaveSettings::FromConfig(none, "/data").passphrase, "Zx7-save-k1");
    EXPECT_EQ(SaveSettings::FromConfig(none, "/data").folder, fs::path("/data"));
    EXPECT_EQ(SaveSettings::FromConfig(set, "/data").passphrase, "from-file");
    {
        engine::LogCapture log;
        EXPECT_EQ(SaveSettings::FromConfig(empty, "/data").passphrase, "Zx7-save-k1");
        EXPECT_EQ(log.Count("pass phrase", LogLevel::Warning), 1);
    }
    ::setenv(SaveSettings::kEnvironmentOverride, "from-env", 1);
    // The configuration still holds its own pass phrase here, so this proves the order:
    // environment first, then configuration, then the default.
    EXPECT_EQ(SaveSettings::FromConfig(set, "/data").passphrase, "from-env");
    ::unsetenv(SaveSettings::kEnvironmentOverride);
}
