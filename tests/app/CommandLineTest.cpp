/*
 * Checks how arguments become an app::CommandLine, which inputs are refused and with what wording,
 * what the usage text mentions and how the data folder is chosen. A table of bad argument lists
 * drives one parameterized test, while accepted input has tests of its own. Their ASSERT_TRUE
 * checks end a test with the parser's error before an absent command is read.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "app/SaveCommand.h"

using app::CommandLine;
using app::ParseCommandLine;

namespace {

// `errorContains` is only a fragment of the expected message, so the wording around it can change
// without breaking the case.
struct BadCase {
    std::vector<std::string> args;
    const char* errorContains;
};

// The counts 600000001 and 10000001 are one past their limits. The 20-digit count does not fit in
// 64 bits and is expected to fail as a number, not as over the limit. An empty string is refused
// like a missing value.
const BadCase kBad[] = {
    // args                                          error names
    {{"--bogus"}, "unknown option '--bogus'"},
    {{"--headless", "--frames"}, "--frames needs"},
    {{"--headless", "--frames", "-3"}, "whole number"},
    {{"--headless", "--frames", "ten"}, "whole number"},
    {{"--headless", "--seconds", "nan"}, "number >= 0"},
    {{"--frames", "10"}, "need --headless"},
    {{"--headless", "--frames", "1", "--seconds", "1"}, "not both"},
    {{"--game", "chess"}, "'merge' or 'bricks'"},
    {{"--headless", "--autoplay"}, "needs --game"},
    {{"--data-dir"}, "needs a folder"},
    {{"--seed", "x"}, "whole number"},
    {{"--headless", "--frames", "600000001"}, "at most 600000000"},
    {{"--headless", "--frames", "99999999999999999999"}, "whole number"},
    {{"--headless", "--seconds", "10000001"}, "at most 10000000"},
    {{"--data-dir", ""}, "needs a folder"},
    {{"--headless", "--data-dir", "", "--frames", "1"}, "needs a folder"},
    {{"save", "list", "--data-dir", ""}, "needs a folder"},
    {{"--record"}, "--record needs a file"},
    {{"--record", ""}, "--record needs a file"},
    {{"--replay"}, "--replay needs a file"},
    {{"--replay", "r.json", "--seed", "3"}, "takes the seed"},
    {{"--replay", "r.json", "--game", "merge"}, "takes the seed"},
    {{"--replay", "r.json", "--script", "s.json"}, "takes the seed"},
    {{"--replay", "r.json", "--autoplay", "--game", "bricks"}, "takes the seed"},
};

class BadCommandLine : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadCommandLine, IsRefusedWithAClearMessage) {
    const auto result = ParseCommandLine(GetParam().args);
    // A refusal must do both: return no command and explain itself in `error`.
    EXPECT_FALSE(result.command);
    EXPECT_NE(result.error.find(GetParam().errorContains), std::string::npos) << result.error;
}

INSTANTIATE_TEST_SUITE_P(Cases, BadCommandLine, ::testing::ValuesIn(kBad));

TEST(CommandLine, HeadlessFlagsAreRead) {
    const auto r =
        ParseCommandLine({"--headless", "--seconds", "2.5", "--data-dir", "/tmp/x", "--seed", "7",
                          "--dump-state", "out.json", "--game", "merge", "--autoplay"});
    ASSERT_TRUE(r.command) << r.error;
    const CommandLine& c = *r.command;
    EXPECT_EQ(c.mode, CommandLine::Mode::Headless);
    EXPECT_DOUBLE_EQ(c.seconds, 2.5);
    EXPECT_EQ(c.dataDir, "/tmp/x");
    EXPECT_EQ(c.seed, 7u);
    EXPECT_EQ(c.dumpState, "out.json");
    EXPECT_EQ(c.game, "merge");
    EXPECT_TRUE(c.autoplay);
}

TEST(CommandLine, RunLengthLimitsAreInclusiveAndReplayRunsHeadless) {
    // Exactly at the limit is accepted; the table above refuses one more, so the two together fix
    // the boundary.
    const auto frames = ParseCommandLine({"--headless", "--frames", "600000000"});
    ASSERT_TRUE(frames.command) << frames.error;
    EXPECT_EQ(frames.command->frames, 600000000L);
    const auto seconds = ParseCommandLine({"--headless", "--seconds", "10000000"});
    ASSERT_TRUE(seconds.command) << seconds.error;
    EXPECT_EQ(seconds.command->seconds, 1e7);
    // --headless is left out on purpose of the check: --replay alone selects headless mode, while
    // --record below leaves the mode at Window.
    const auto replay = ParseCommandLine({"--replay", "r.json", "--dump-state", "d.json"});
    ASSERT_TRUE(replay.command) << replay.error;
    EXPECT_EQ(replay.command->mode, CommandLine::Mode::Headless);
    EXPECT_EQ(replay.command->replay, "r.json");
    const auto record = ParseCommandLine({"--record", "r.json", "--game", "merge"});
    ASSERT_TRUE(record.command) << record.error;
    EXPECT_EQ(record.command->mode, CommandLine::Mode::Window);
    EXPECT_EQ(record.command->record, "r.json");
}

TEST(CommandLine, SaveToolTakesTheRestAndItsDataDir) {
    const auto r = ParseCommandLine({"save", "show", "GameData@Zentak", "--data-dir", "/tmp/d"});
    ASSERT_TRUE(r.command);
    EXPECT_EQ(r.command->mode, CommandLine::Mode::SaveTool);
    // The word `save` and the --data-dir pair are taken out, and the remaining arguments keep
    // their order.
    EXPECT_EQ(r.command->toolArgs, (std::vector<std::string>{"show", "GameData@Zentak"}));
    EXPECT_EQ(r.command->dataDir, "/tmp/d");
}

TEST(CommandLine, DeveloperToolsAreAskedForAndDescribedAsBuilt) {
    const auto r = ParseCommandLine({"--developer", "--game", "bricks"});
    ASSERT_TRUE(r.command) << r.error;
    EXPECT_TRUE(r.command->developer);
    EXPECT_EQ(r.command->mode, CommandLine::Mode::Window);
    EXPECT_FALSE(ParseCommandLine({"--game", "bricks"}).command->developer);
    // The text is matched by fragments, so changing a key or the screenshot name pattern in it
    // means updating this list.
    const std::string usage = app::Usage();
    for (const char* part : {"frames per second and frame time (ms)", "F12",
                             "<data-dir>/Screenshots/zentak-YYYYMMDD-HHMMSS.png",
                             "F11 or Alt+Return switches fullscreen"})
        EXPECT_NE(usage.find(part), std::string::npos) << part;
    // The save tool's lines are the tool's own usage text, word for word.
    EXPECT_NE(usage.find(app::SaveToolUsage()), std::string::npos);
}

TEST(DataFolder, FlagWinsOverTheEnvironment) {
    ::setenv("ZENTAK_DATA_DIR", "/tmp/from-env", 1);
    // The variable is set for both checks: the flag overrides it, and an empty flag falls back to
    // it. A failed EXPECT does not end the test, so the variable is still removed before later
    // tests run.
    EXPECT_EQ(app::ResolveDataFolder("/tmp/from-flag"), "/tmp/from-flag");
    EXPECT_EQ(app::ResolveDataFolder(""), "/tmp/from-env");
    ::unsetenv("ZENTAK_DATA_DIR");
}

}  // namespace
