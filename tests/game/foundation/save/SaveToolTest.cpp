/*
 * These tests run the save tool inside the test process and check its exit code and both output
 * streams, along with the files it reads or writes. The tool works on the storage the fixture has
 * configured, so records saved through the storage are visible to its commands and the other way
 * round. Codes run through all the tests: 0 for success, 1 for a command that could not do its
 * work, 2 for wrong usage or a bad identifier.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "game/foundation/save/AnalyticsData.h"
#include "game/foundation/save/GameDataBricksBreaker.h"
#include "game/foundation/save/GameDataZentak.h"
#include "game/foundation/save/ItemData.h"
#include "game/foundation/save/SaveIds.h"
#include "game/foundation/save/SaveTool.h"
#include "tests/game/foundation/save/SaveTestSupport.h"

using savetest::ReadBytes;
using savetest::WriteBytes;

namespace {
const std::string kBom = "\xEF\xBB\xBF";

struct ToolRun {
    int code;
    std::string out;
    std::string err;
};
}  // namespace

class SaveToolTest : public savetest::SaveFolderTest {
protected:
    // The arguments leave out the program name. A leading "save" word is optional, as the tests
    // call show both with and without it.
    ToolRun Run(std::vector<std::string> args) {
        std::ostringstream out, err;
        const int code = RunSaveTool(args, out, err);
        return {code, out.str(), err.str()};
    }
    // Searches for the pass phrase that the fixture configures, so the two must be changed
    // together or this check stops proving anything.
    void ExpectNoPassPhrase(const ToolRun& r) {
        EXPECT_EQ(r.out.find("test-phrase"), std::string::npos);
        EXPECT_EQ(r.err.find("test-phrase"), std::string::npos);
    }
};

TEST_F(SaveToolTest, ShowPrintsTheDecodedRecordInStoredOrder) {
    GameDataZentak z;
    z.HighScore = 900;
    ASSERT_TRUE(SaveStorage::Save(SaveIds::GameDataZentak, z, true));
    const ToolRun r = Run({"save", "show", "GameData@Zentak"});
    EXPECT_EQ(r.code, 0) << r.err;
    // The ordered parser keeps keys as printed; the default one would sort them, and the check on
    // the first key would no longer show the stored order.
    const auto json = nlohmann::ordered_json::parse(r.out);
    EXPECT_EQ(json["HighScore"], 900);
    EXPECT_EQ(json.begin().key(), "Playtime");
    EXPECT_NE(r.out.find("\n  \"Score\": 0"), std::string::npos);  // pretty-printed
    ExpectNoPassPhrase(r);
}

// For identifiers with no known record type the tool cannot know whether the file is encrypted, so
// both forms must be found without a flag.
TEST_F(SaveToolTest, ShowTriesBothFormsForUnknownIdentifiers) {
    ASSERT_TRUE(SaveStorage::SaveJsonText("Custom@plain", R"({"a":1})", false));
    ASSERT_TRUE(SaveStorage::SaveJsonText("Custom@secret", R"({"b":2})", true));
    EXPECT_EQ(save::Json::parse(Run({"show", "Custom@plain"}).out)["a"], 1);
    EXPECT_EQ(save::Json::parse(Run({"show", "Custom@secret"}).out)["b"], 2);
}

TEST_F(SaveToolTest, ShowReportsFailuresWithoutTouchingTheRecord) {
    struct Case {
        const char* name;
        std::string id;
        std::string bytes;  // empty: no file
        int code;
        const char* errPart;
    };
    // Row order matters, because the folder is not cleared between rows: "missing" must run before
    // the next row writes a file for the same identifier. That next row fails because this record
    // is expected encrypted. The layout row is valid JSON, but an object where a list of blocks
    // belongs.
    const Case cases[] = {
        {"missing", "GameData@Zentak", "", 1, "no record"},
        {"not decodable", "GameData@Zentak", kBom + "{\"Score\":1}", 1, "cannot decode"},
        {"wrong layout", "GameData@Zentak_BlocksData", kBom + "{\"Score\":1}", 1, "does not fit"},
        {"bad identifier", "../x", "", 2, "identifier"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.bytes.empty()) WriteBytes(PathOf(c.id), c.bytes);
        const ToolRun r = Run({"show", c.id});
        EXPECT_EQ(r.code, c.code);
        EXPECT_NE(r.err.find(c.errPart), std::string::npos) << r.err;
        if (!c.bytes.empty()) {
            EXPECT_EQ(ReadBytes(PathOf(c.id)), c.bytes);
            // Unlike a normal load, show only looks: a record it cannot read gets no damaged copy.
            EXPECT_FALSE(std::filesystem::exists(DamagedOf(c.id)));
        }
    }
}

TEST_F(SaveToolTest, DecodeDetectsPlainAndEncryptedFiles) {
    ASSERT_TRUE(SaveStorage::Save("index_4", 12));
    ASSERT_TRUE(SaveStorage::Save(SaveIds::AnalyticsData, AnalyticsData{}, true));
    // Decode takes a file path, not an identifier, and is not told the form; it has to find that
    // out from the content.
    ToolRun r = Run({"decode", PathOf("index_4").string()});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "12\n");
    r = Run({"decode", PathOf(SaveIds::AnalyticsData).string()});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(save::Json::parse(r.out)["NextTimeToAskRateUs"], 10);
    // The text is neither JSON nor Base64, so both attempts fail and the message has to mention
    // the encrypted one.
    WriteBytes(folder / "junk", kBom + "@@@");
    r = Run({"decode", (folder / "junk").string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("as encrypted"), std::string::npos);
    ExpectNoPassPhrase(r);
}

TEST_F(SaveToolTest, EncodeWritesTheStoredFormOfKnownRecords) {
    // The input is indented, has no byte-order mark, leaves out most fields and carries an unknown
    // key. Encode accepts all this: left-out fields take their defaults and the extra key does not
    // stop it.
    WriteBytes(folder / "in.json",
               "{\n  \"IsFirstEmptyBlock\": false,\n  \"Score\": 40,\n  \"Extra\": 1\n}\n");
    ToolRun r = Run({"encode", "GameData@Zentak", (folder / "in.json").string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("encrypted"), std::string::npos);
    GameDataZentak expected;
    expected.Score = 40;
    expected.IsFirstEmptyBlock = false;
    EXPECT_EQ(SaveStorage::Load(SaveIds::GameDataZentak, GameDataZentak{}, true), expected);

    // A known type is written in its own format, not copied as text: the positions 1, 0 and 2 come
    // out as 1.0, 0.0 and 2.0.
    WriteBytes(folder / "items.json",
               R"([{"Type":"Bomb","Position":{"x":1,"y":0,"z":2},"Health":-1}])");
    r = Run({"encode", "GameData@BricksBreaker_ItemData", (folder / "items.json").string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(ReadBytes(PathOf(SaveIds::BricksBreakerItemData)),
              kBom + R"([{"Type":"Bomb","Position":{"x":1.0,"y":0.0,"z":2.0},"Health":-1}])");

    // An unknown identifier has no type to check against, so the JSON is stored plain with its key
    // order kept, "z" before "a".
    WriteBytes(folder / "free.json", R"({"z":1,"a":[true]})");
    r = Run({"encode", "Notes@", (folder / "free.json").string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(ReadBytes(PathOf("Notes@")), kBom + R"({"z":1,"a":[true]})");
}

TEST_F(SaveToolTest, EncodeRefusesJsonThatDoesNotFit) {
    ASSERT_TRUE(SaveStorage::Save(SaveIds::GameDataZentak, GameDataZentak{}, true));
    // Each refused input must leave this existing record unchanged, so the check has to come
    // before anything is written.
    const std::string before = ReadBytes(PathOf(SaveIds::GameDataZentak));
    struct Case {
        const char* name;
        std::string json;
        const char* errPart;
    };
    // The last score, 3000000000, is a valid JSON integer but lies above the 32-bit maximum of
    // 2147483647.
    const Case cases[] = {
        {"not JSON", "{\"Score\":", "not valid JSON"},
        {"wrong type", R"({"Score":"high"})", "Score: expected an integer"},
        {"out of range", R"({"Score":3000000000})", "32-bit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(folder / "in.json", c.json);
        const ToolRun r = Run({"encode", "GameData@Zentak", (folder / "in.json").string()});
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.err.find(c.errPart), std::string::npos) << r.err;
        EXPECT_EQ(ReadBytes(PathOf(SaveIds::GameDataZentak)), before);
    }
    // An input file that does not exist is a failed command, code 1, not a usage error.
    EXPECT_EQ(Run({"encode", "GameData@Zentak", (folder / "absent.json").string()}).code, 1);
}

TEST_F(SaveToolTest, ListShowsRecordsWithSizes) {
    ASSERT_TRUE(SaveStorage::Save(SaveIds::GameDataBricksBreaker, GameDataBricksBreaker{}, true));
    ASSERT_TRUE(SaveStorage::Save("index_2", 3));
    // Neither this settings file nor the leftover temporary file may show up in the list, although
    // both lie in the record folder.
    WriteBytes(folder / "settings.json", "{}");
    WriteBytes(folder / ".index_2.123.1.tmp", "x");
    const ToolRun r = Run({"list"});
    EXPECT_EQ(r.code, 0);
    // The encrypted size is read from disk rather than written out here. The plain record is fixed
    // at 4 bytes: three for the mark and one for the digit.
    const auto size = std::filesystem::file_size(PathOf(SaveIds::GameDataBricksBreaker));
    EXPECT_EQ(r.out, "GameData@BricksBreaker\t" + std::to_string(size) +
                         " bytes\tGameDataBricksBreaker, encrypted\n"
                         "index_2\t4 bytes\tint\n");
}

TEST_F(SaveToolTest, UsageErrors) {
    // A lone "save" counts as no command at all. The last two rows have a valid command with the
    // wrong number of arguments: encode lacks its input file, and list takes none.
    const std::vector<std::string> bad[] = {
        {}, {"save"}, {"show"}, {"frobnicate"}, {"encode", "GameData@Zentak"}, {"list", "extra"}};
    for (const auto& args : bad) {
        const ToolRun r = Run(args);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find("usage:"), std::string::npos);
    }
}
