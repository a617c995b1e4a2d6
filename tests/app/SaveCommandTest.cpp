/*
 * Tests the save tool, which writes and shows stored records by identifier. Each test calls
 * RunSaveCommand in the test process with string streams for its output, against services set up
 * on a temporary data folder. What was written is read back through the tool's own show command,
 * so a passing test covers both directions. Status 1 means the record could not be taken, status 2
 * that the words themselves were wrong.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "app/Composition.h"
#include "app/SaveCommand.h"
#include "engine/core/AppConfig.h"
#include "tests/support/Services.h"

namespace fs = std::filesystem;

namespace {

// What one call of the tool gives back: its exit status and the text of both streams.
struct ToolRun {
    int code;
    std::string out, err;
};

class SaveCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before any call of Save, which works on the services configured here.
        app::ConfigureServices(_data.Path(), engine::AppConfig::Load(_data.Path()));
        // Temporary files of the tool go where the test can see them.
        const char* old = std::getenv("TMPDIR");
        // Copied into a string because the pointer from getenv may not survive the setenv below.
        // An unset variable is kept apart from an empty one, so that TearDown can restore either.
        _oldTmp = old ? std::optional<std::string>(old) : std::nullopt;
        ::setenv("TMPDIR", _tmp.Path().c_str(), 1);
    }
    void TearDown() override {
        if (_oldTmp)
            ::setenv("TMPDIR", _oldTmp->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }
    ToolRun Save(const std::vector<std::string>& args) {
        std::ostringstream out, err;
        const int code = app::RunSaveCommand(args, out, err);
        return {code, out.str(), err.str()};
    }
    // The stored record as the tool shows it; null when there is none.
    nlohmann::json Stored(const std::string& id) {
        // A failed show gives a null value, which the refusal tests take as proof that nothing was
        // stored.
        const ToolRun r = Save({"show", id});
        return r.code == 0 ? nlohmann::json::parse(r.out) : nlohmann::json();
    }
    fs::path File(const std::string& name, const std::string& text) {
        const fs::path path = _files.Path() / name;
        testsupport::WriteText(path, text);
        return path;
    }

    // Three separate folders: the saved data, the input files a test makes, and the tool's
    // temporary files. Keeping the last apart is what lets a test check that it ends up empty.
    testsupport::TempFolder _data, _files, _tmp;
    std::optional<std::string> _oldTmp;
};

// How the record is given; every form writes the same record.
enum class Form { Text, TextWithBlanks, JsonFlag, FilePath, FileFlag, FileWithBom };

struct GoodCase {
    const char* name;
    Form form;
};

// SaveCommand already is a Test, so the parameter comes from WithParamInterface; TestWithParam
// would bring in a second Test base.
class SaveEncode : public SaveCommand, public ::testing::WithParamInterface<GoodCase> {};

TEST_P(SaveEncode, WritesTheRecordFromTextOrFile) {
    const std::string json = R"({"Score": 12, "HighScore": 340, "DynamiteCount": 7})";
    std::vector<std::string> args{"encode", "GameData@Zentak"};
    switch (GetParam().form) {
        case Form::Text:
            args.push_back(json);
            break;
        case Form::TextWithBlanks:
            // Leading blanks must not make the tool take the text for a file name.
            args.push_back("\n  " + json);
            break;
        case Form::JsonFlag:
            args.insert(args.end(), {"--json", json});
            break;
        case Form::FilePath:
            args.push_back(File("zentak.json", json).string());
            break;
        case Form::FileFlag:
            // The name begins with a brace just as JSON text does; the flag settles that it is a
            // path.
            args.insert(args.end(), {"--file", File("{odd}.json", json).string()});
            break;
        case Form::FileWithBom:
            // The three bytes are the UTF-8 byte order mark, which some editors put at the start
            // of a file and a JSON record must be readable behind.
            args.push_back(File("bom.json", "\xEF\xBB\xBF" + json).string());
            break;
    }
    const ToolRun r = Save(args);
    // Stops here on failure, with the tool's own message, since the values below would say nothing
    // more.
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("wrote "), std::string::npos) << r.out;
    const nlohmann::json stored = Stored("GameData@Zentak");
    EXPECT_EQ(stored["Score"], 12);
    EXPECT_EQ(stored["HighScore"], 340);
    EXPECT_EQ(stored["DynamiteCount"], 7);
    // The text forms leave no temporary file behind.
    EXPECT_TRUE(fs::is_empty(_tmp.Path()));
}

// name            how the record is given
const GoodCase kGood[] = {
    {"text", Form::Text},          {"text_after_blanks", Form::TextWithBlanks},
    {"json_flag", Form::JsonFlag}, {"file_path", Form::FilePath},
    {"file_flag", Form::FileFlag}, {"file_with_bom", Form::FileWithBom},
};

INSTANTIATE_TEST_SUITE_P(Forms, SaveEncode, ::testing::ValuesIn(kGood),
                         [](const auto& p) { return std::string(p.param.name); });

// A bare 5 is not accepted as record text: the call fails with status 1 and its message points to
// --json. With the flag the same 5 is stored as a number.
TEST_F(SaveCommand, AScalarRecordNeedsTheJsonFlag) {
    const ToolRun guessed = Save({"encode", "index_block-3", "5"});
    EXPECT_EQ(guessed.code, 1);
    EXPECT_NE(guessed.err.find("--json"), std::string::npos) << guessed.err;
    const ToolRun flagged = Save({"encode", "index_block-3", "--json", "5"});
    ASSERT_EQ(flagged.code, 0) << flagged.err;
    EXPECT_EQ(Stored("index_block-3"), 5);
}

struct BadCase {
    const char* name;
    std::vector<std::string> args;  // "@dir" is the files folder, "@bad" a file of bad JSON
    int code;
    const char* errPart;
};

class SaveEncodeRefuses : public SaveCommand, public ::testing::WithParamInterface<BadCase> {};

TEST_P(SaveEncodeRefuses, WithAClearMessageAndNoRecord) {
    // Cut off after the comma, so the file exists and can be read but does not parse.
    const fs::path bad = File("bad.json", R"({"Score": 12,)");
    std::vector<std::string> args = GetParam().args;
    // The table is built before any test folder exists, so its markers are swapped for real paths
    // here, in a copy of the arguments.
    for (std::string& a : args) {
        if (a == "@dir") a = _files.Path().string();
        if (a == "@bad") a = bad.string();
    }
    const ToolRun r = Save(args);
    EXPECT_EQ(r.code, GetParam().code);
    EXPECT_NE(r.err.find(GetParam().errPart), std::string::npos) << r.err;
    // Checked for the usual identifier in every case, so a refusal that still wrote something
    // there would show.
    EXPECT_TRUE(Stored("GameData@Zentak").is_null()) << "a record was written";
}

// name                 words after "save"                                code  message part
const BadCase kBad[] = {
    {"missing_file", {"encode", "GameData@Zentak", "no-such.json"}, 1, "no file 'no-such.json'"},
    {"missing_flagged_file",
     {"encode", "GameData@Zentak", "--file", "{a}.json"},
     1,
     "no file '{a}.json'"},
    {"folder", {"encode", "GameData@Zentak", "@dir"}, 1, "is a folder"},
    {"bad_text", {"encode", "GameData@Zentak", R"({"Score": )"}, 1, "not valid JSON"},
    {"bad_flagged_text", {"encode", "GameData@Zentak", "--json", "Score"}, 1, "not valid JSON"},
    {"bad_file", {"encode", "GameData@Zentak", "@bad"}, 1, "bad.json is not valid JSON"},
    {"wrong_layout", {"encode", "GameData@Zentak", "[1, 2]"}, 1, "does not fit the layout"},
    {"bad_identifier", {"encode", "../GameData@Zentak", "{}"}, 2, "bad identifier"},
    {"no_record", {"encode", "GameData@Zentak"}, 2, "usage:"},
    {"flag_without_value", {"encode", "GameData@Zentak", "--json"}, 2, "usage:"},
    {"unknown_flag", {"encode", "GameData@Zentak", "--yaml", "a: 1"}, 2, "usage:"},
    {"extra_word", {"encode", "GameData@Zentak", "{}", "{}"}, 2, "usage:"},
    {"no_command", {}, 2, "usage:"},
    {"unknown_command", {"merge"}, 2, "usage:"},
};

INSTANTIATE_TEST_SUITE_P(Cases, SaveEncodeRefuses, ::testing::ValuesIn(kBad),
                         [](const auto& p) { return std::string(p.param.name); });

// Every form the usage text shows is one the tool takes: a changed form breaks this.
TEST_F(SaveCommand, EveryFormOfTheUsageTextIsAccepted) {
    const fs::path record = File("record.json", "{}");
    std::istringstream usage(app::SaveToolUsage());
    int forms = 0;
    for (std::string line; std::getline(usage, line);) {
        // The search text is 12 characters long, which is why substr below skips 12 to reach the
        // command word.
        const auto start = line.find("zentak save ");
        if (start == std::string::npos) continue;
        std::istringstream words(line.substr(start + 12));
        std::vector<std::string> args;
        // The first word, the command, is taken as it is. Later words count only while they look
        // like arguments, starting with <, - or a capital letter; the first other word begins the
        // description and ends the form.
        for (std::string w; words >> w && (args.empty() || w[0] == '<' || w[0] == '-' ||
                                           std::isupper(static_cast<unsigned char>(w[0])));) {
            // Placeholders become values that work: a valid identifier, the path of a file holding
            // {}, or {} itself as text.
            if (w == "<identifier>") w = "GameData@Zentak";
            if (w == "<file>" || w == "<record>" || w == "F") w = record.string();
            if (w == "TEXT") w = "{}";
            args.push_back(w);
        }
        SCOPED_TRACE(line);
        ++forms;
        const ToolRun r = Save(args);
        // Only status 2 means the form was not understood; a command may still fail with 1 for
        // other reasons.
        EXPECT_NE(r.code, 2) << r.err;
    }
    // Guards against a loop that matches no line and so checks nothing. The number has to follow
    // when the usage text gains or loses a form.
    EXPECT_EQ(forms, 6);
}

}  // namespace
