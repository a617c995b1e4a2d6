/*
 * Tests the services tool from its command-line words down to its printed report. The fixture's
 * Run hands the arguments, a temporary folder and two string streams to the command, so a test can
 * read the exit status, the report and the errors. Fill writes a small database into that same
 * folder and has to come before Run; the figures expected in the report follow from what it
 * stores.
 */
#include "app/ServicesCommand.h"

#include <gtest/gtest.h>

#include <sstream>

#include "app/CommandLine.h"
#include "engine/services/GameServicesDatabase.h"
#include "game/gameservices/GameServicesIDs.h"
#include "tests/support/Services.h"

namespace {

using engine::GameServicesDatabase;

// Counts from 2026-01-01 00:00:00 UTC, so the achievement reported at At(2) is printed as
// 00:00:02.
engine::ServicesClock::time_point At(int64_t seconds) {
    return engine::ServicesClock::time_point(std::chrono::seconds(1767225600 + seconds));
}

TEST(ServicesCommand, IsAToolWordWithItsOwnDataDir) {
    const auto r = app::ParseCommandLine({"services", "--top", "3", "--data-dir", "/tmp/d"});
    ASSERT_TRUE(r.command) << r.error;
    EXPECT_EQ(r.command->mode, app::CommandLine::Mode::Services);
    // Of the four words after the tool's name, the parser keeps the data folder for itself and
    // passes on the two for --top.
    EXPECT_EQ(r.command->toolArgs, (std::vector<std::string>{"--top", "3"}));
    EXPECT_EQ(r.command->dataDir, "/tmp/d");
    EXPECT_NE(app::Usage().find(app::ServicesUsage()), std::string::npos);
}

class ServicesCommandRun : public ::testing::Test {
protected:
    int Run(const std::vector<std::string>& args) {
        // Emptied first, so a test that runs the command several times reads only the last run's
        // text.
        out.str("");
        err.str("");
        return app::RunServicesCommand(args, _folder.Path(), out, err);
    }
    void Fill() {
        // A local, so it is destroyed when Fill returns, before Run reads the same file.
        GameServicesDatabase db;
        ASSERT_TRUE(db.Open(_folder.Path() / GameServicesDatabase::kFileName));
        const auto ann = db.CreateProfile("Ann \"A\" 100%\n\x1b[31mred", At(0));
        const auto bob = db.CreateProfile("Bob", At(0));
        db.SetMeta("last_profile", std::to_string(ann->id));
        // Each score doubles as its time in seconds. Ann's three reports make one row with her
        // best, 1,200; with Bob's one the board counts 4.
        for (int s : {300, 1200, 900})
            db.AddScore(ann->id, GameServicesIDs::TOP_HIGHSCORES_ID, s, At(s));
        db.AddScore(bob->id, GameServicesIDs::TOP_HIGHSCORES_ID, 5000, At(1));
        db.ReportAchievement(bob->id, GameServicesIDs::R::achievement_highscore_5k, 100, At(2));
        const auto save = db.CreateSavedGame(bob->id, "Save", At(3));
        db.CommitSavedGame(bob->id, *save, {.description = "Saved game at 2026-01-01 00:00:04"},
                           engine::Bytes(1234, 'x'), At(4));
    }
    std::ostringstream out, err;
    testsupport::TempFolder _folder;
};

TEST_F(ServicesCommandRun, WithoutADatabaseSaysSoAndMakesNone) {
    EXPECT_EQ(Run({}), 0);
    EXPECT_NE(out.str().find("no game services yet"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(_folder.Path() / GameServicesDatabase::kFileName));
}

TEST_F(ServicesCommandRun, PrintsProfilesBoardsAchievementsAndSavedGamesWithTextsEscaped) {
    Fill();
    ASSERT_EQ(Run({}), 0) << err.str();
    const std::string text = out.str();
    for (const char* part :
         {"profiles: 2", R"("Ann \"A\" 100%\n\u001b[31mred")", "(signs in at start)",
          "leaderboard.kings_of_the_game: 4 score(s) reported", "1. \"Bob\"  5,000", "2. \"Ann",
          "1,200  (3 report(s)", "achievement.highscore_5k  100%  unlocked 2026-01-01 00:00:02 UTC",
          "\"Save\"  \"Saved game at 2026-01-01 00:00:04\"", "1,234 bytes"})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    EXPECT_EQ(text.find('\x1b'), std::string::npos)
        << "control characters never reach the terminal";
}

TEST_F(ServicesCommandRun, TopLimitsEachBoardAndBadWordsAreUsageErrors) {
    Fill();
    ASSERT_EQ(Run({"--top", "1"}), 0);
    EXPECT_NE(out.str().find("1. \"Bob\""), std::string::npos);
    EXPECT_EQ(out.str().find("2. \"Ann"), std::string::npos);
    // The first entry spells out its type because a loop over a braced list cannot deduce it from
    // nested braces.
    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"--top", "0"}, {"--top", "x"}, {"--top"}, {"--wat"}}) {
        EXPECT_EQ(Run(bad), 2) << bad[0];
        EXPECT_FALSE(err.str().empty());
    }
}

}  // namespace
