// Whole headless runs of the app with the seeded bots, as `zentak --headless` makes them:
// the interstitials come at the paced moments, and a network that never fills leaves the
// merge game over for real.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/AppMain.h"
#include "game/foundation/save/SaveIds.h"
#include "game/foundation/save/SaveStorage.h"
#include "tests/support/Services.h"

namespace {
using testsupport::TempFolder;

// s since the run began (the analytics clock of a headless run starts at 2026-01-01 00:00).
double SecondsOf(const nlohmann::json& line) {
    const std::string t = line["time"].get<std::string>();  // "2026-01-01T00:05:07.333Z"
    return std::stod(t.substr(11, 2)) * 3600 + std::stod(t.substr(14, 2)) * 60 +
           std::stod(t.substr(17, 6));
}

struct Views {
    std::vector<double> interstitials, rewarded;  // s at which each was counted
};
Views ViewsIn(const std::filesystem::path& data) {
    Views v;
    for (const auto& line : testsupport::ReadJsonLines(data / "analytics.jsonl")) {
        if (line.value("name", "") != "ads_viewed") continue;
        const std::string kind = line["parameters"][0]["name"].get<std::string>();
        (kind == "interstitial" ? v.interstitials : v.rewarded).push_back(SecondsOf(line));
    }
    return v;
}

int Play(const char* game, const char* seconds, const std::filesystem::path& data,
         const std::string& dump = {}) {
    std::vector<std::string> args{"--headless", "--seconds", seconds, "--game",     game,
                                  "--autoplay", "--seed",    "7",     "--data-dir", data.string()};
    if (!dump.empty()) args.insert(args.end(), {"--dump-state", dump});
    return app::Main(args);
}

class PacedInterstitials : public ::testing::TestWithParam<const char*> {};

TEST_P(PacedInterstitials, ComeAfterTheNewUserDelayAndNoCloserThanTheInterval) {
    TempFolder data;
    ASSERT_EQ(Play(GetParam(), "720", data.Path()), 0);
    const Views v = ViewsIn(data.Path());
    ASSERT_GE(v.interstitials.size(), 2u) << "12 minutes of play hold two paced interstitials";
    // Five minutes of play on the device first; the view is counted the frame after its close.
    EXPECT_GT(v.interstitials.front(), 300.0);
    for (size_t i = 1; i < v.interstitials.size(); ++i)
        EXPECT_GT(v.interstitials[i] - v.interstitials[i - 1], 180.0) << "view " << i;
}
INSTANTIATE_TEST_SUITE_P(BothGames, PacedInterstitials, ::testing::Values("merge", "bricks"));

TEST(NeverFillingNetwork, TheMergeBotsGameEndsInARealGameOver) {
    TempFolder data;
    {
        std::ofstream settings(data.Path() / "settings.json");
        settings << R"({"ads_fill_rate": 0})";
    }
    const auto dump = data.Path() / "dump.json";
    // The seeded bot's first game over comes within about eight minutes (when exactly moves
    // with any change to the scene); CONTINUE finds no ad, so the game stays over.
    ASSERT_EQ(Play("merge", "600", data.Path(), dump.string()), 0);
    std::ifstream in(dump);
    const auto state = nlohmann::json::parse(in)["state"]["merge"];
    EXPECT_TRUE(state["deadZone"]["gameOver"].get<bool>()) << state.dump();
    const Views v = ViewsIn(data.Path());
    EXPECT_TRUE(v.interstitials.empty());
    EXPECT_TRUE(v.rewarded.empty());
}

}  // namespace

namespace {

// A question from the shell holds game time until it is answered; the bots answer the
// rate-us offer "not now" and play on, so a long bot run never stands still.
class RateUsInABotRun : public ::testing::TestWithParam<const char*> {};

TEST_P(RateUsInABotRun, TheBotAnswersLaterAndTheGamePlaysOn) {
    TempFolder data;
    SaveStorage::Configure({.folder = data.Path()});
    // A third session with the offer due at the tenth minute of play: it comes a minute in.
    ASSERT_TRUE(SaveStorage::SaveJsonText(
        SaveIds::AnalyticsData,
        R"({"SessionCount":3,"TotalPlaytime":9,"RegistrationDay":"2026-12-20T10:00:00.0000000Z",)"
        R"("IsRated":false,"NextTimeToAskRateUs":10})",
        SaveIds::AnalyticsDataEncrypt));
    const auto dump = data.Path() / "dump.json";
    ASSERT_EQ(Play(GetParam(), "150", data.Path(), dump.string()), 0);
    int later = 0;
    for (const auto& line : testsupport::ReadJsonLines(data.Path() / "analytics.jsonl"))
        later += line.value("name", "") == "rate_us_later" ? 1 : 0;
    EXPECT_EQ(later, 1) << "the offer came and was answered";
    std::ifstream in(dump);
    const double gameTime = nlohmann::json::parse(in)["time"].get<double>();
    EXPECT_GT(gameTime, 100.0) << "game time ran on after the offer";
}
INSTANTIATE_TEST_SUITE_P(BothGames, RateUsInABotRun, ::testing::Values("merge", "bricks"));

}  // namespace
