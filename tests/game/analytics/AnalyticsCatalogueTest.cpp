/*
 * Checks what the analytics catalogue writes, from the call down to the lines of the local
 * analytics file. Each table row pairs a function that sends something with the exact lines
 * expected, and a shared checker runs the function against a temporary file and compares kind,
 * name and typed values in order. A missing, extra or reordered line fails the row, so rows also
 * show which inputs send nothing. The default analytics service is global and is swapped only
 * while a row is sending.
 */
#include "game/analytics/AnalyticsCatalogue.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/services/LocalAnalyticsService.h"
#include "tests/support/Services.h"

namespace {
using nlohmann::json;
namespace Cat = AnalyticsCatalogue;

// One expected line: kind, name, then either the parameters as [name, type, value]
// triples (events) or the property's value (user properties).
struct Line {
    const char* kind;
    std::string name;
    // Its shape depends on `kind`: an array of triples for an event, a plain string for a user
    // property.
    json detail;
};
// With no parameters given, the line must carry an empty list; an unexpected parameter then fails
// the comparison.
Line Event(std::string name, json parameters = json::array()) {
    return {"event", std::move(name), std::move(parameters)};
}
// The value is text even for numbers and flags, so a count of 3 is expected as "3" and true as
// "True".
Line Property(std::string name, const char* value) {
    return {"user_property", std::move(name), value};
}
// The order name, type, value has to match the triples that ExpectLines builds from the file,
// since JSON arrays compare by position.
json Param(const char* name, const char* type, json value) {
    return json::array({name, type, std::move(value)});
}

struct Case {
    // Not owned: the text must outlive the case. Literals do; a built name has to be kept by the
    // caller.
    const char* name;
    std::function<void()> send;
    std::vector<Line> lines;
};

// The lines written to the analytics file while `send` runs through the real chain:
// catalogue -> facade -> backend -> local file service.
std::vector<json> SinkLines(const std::function<void()>& send) {
    // Removed with its contents when the function returns, so the lines are read into the result
    // first. A new folder for each call keeps one case's lines out of the next.
    testsupport::TempFolder folder;
    auto sink = std::make_shared<engine::LocalAnalyticsService>();
    sink->Start({folder.Path() / "analytics.jsonl", false});
    // The service in use before is kept and put back after sending, so later tests do not write to
    // this case's file.
    auto previous = engine::AnalyticsService::SetDefault(sink);
    send();
    engine::AnalyticsService::SetDefault(previous);
    return testsupport::ReadJsonLines(folder.Path() / "analytics.jsonl");
}

void ExpectLines(const Case& c) {
    // Adds the case name to failures below, which would otherwise all point at the same lines of
    // this shared function.
    SCOPED_TRACE(c.name);
    const auto lines = SinkLines(c.send);
    // Stops here on a mismatch, because the loop uses one index for both lists and would read past
    // the end of the shorter one.
    ASSERT_EQ(lines.size(), c.lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto& want = c.lines[i];
        EXPECT_EQ(lines[i]["kind"], want.kind);
        EXPECT_EQ(lines[i]["name"], want.name);
        // Property lines hold a single value and no parameter list, so the rest of the loop body
        // does not apply to them.
        if (std::string(want.kind) == "user_property") {
            EXPECT_EQ(lines[i]["value"], want.detail);
            continue;
        }
        // Rebuilds the parameters in the form used by the table. The type is compared along with
        // the value, so the right number sent under another type fails.
        json got = json::array();
        for (const auto& p : lines[i]["parameters"])
            got.push_back(json::array({p["name"], p["type"], p["value"]}));
        EXPECT_EQ(got, want.detail);
    }
}

TEST(AnalyticsCatalogue, EventsReachTheSinkWithTheirNamesAndParameterTypes) {
    const auto at = [](int y, unsigned m, unsigned d, int h, int min, int s) {
        using namespace std::chrono;
        // Builds a UTC time point from calendar parts. at(2024, 3, 5, 7, 8, 9) is expected as
        // "05.03.2024 7:08:09": day, month, minutes and seconds are padded to two digits, the hour
        // is not.
        return sys_days{year{y} / month{m} / day{d}} + hours{h} + minutes{min} + seconds{s};
    };
    // case, what is sent, lines expected in the sink
    const Case cases[] = {
        {"interstitial count",
         [] { Cat::AdsViewedInterstitial(3); },
         {Event("ads_viewed", {Param("interstitial", "int32", 3)})}},
        {"rewarded count",
         [] { Cat::AdsViewedRewarded(4); },
         {Event("ads_viewed", {Param("rewarded", "int32", 4)})}},
        {"ads milestones",
         [] {
             // Only exact sums count: 4 and 6 on either side of 5 send nothing, and neither does
             // 40, which lies past the last milestone.
             for (int sum : {4, 5, 6, 10, 20, 30, 40}) Cat::AdsViewedMilestone(sum);
         },
         {Event("ads_viewed_5"), Event("ads_viewed_10"), Event("ads_viewed_20"),
          Event("ads_viewed_30")}},
        {"game over",
         [] { Cat::GameOver(1200); },
         {Event("game_over", {Param("score", "int32", 1200)})}},
        {"new game",
         [] { Cat::StartNewGame(900); },
         {Event("start_new_game", {Param("highscore", "int32", 900)})}},
        {"first dynamite", [] { Cat::FirstUseDynamite(); }, {Event("first_use_dynamite")}},
        {"combo bonus",
         [] {
             // A combo of 0 sends nothing, so the row expects only the line for 2.
             Cat::ComboBonus(0);
             Cat::ComboBonus(2);
         },
         {Event("combo_bonus_2")}},
        {"skin", [] { Cat::SkinChanged(0); }, {Event("skin_0")}},
        {"empty block hint",
         [] {
             Cat::FirstEmptyBlock();
             Cat::FirstEmptyBlockAndUsedDynamite();
         },
         {Event("first_empty_block"), Event("first_empty_block_and_used_dynamite")}},
        {"high scores",
         [] {
             // Thousands shorten to k and millions to M with the fraction cut off, not rounded:
             // 25000 gives "25k" and 2500000 gives "2M".
             for (int64_t t : {500, 5000, 25000, 1000000, 2500000}) Cat::HighscoreReached(t);
         },
         {Event("highscore_500"), Event("highscore_5k"), Event("highscore_25k"),
          Event("highscore_1M"), Event("highscore_2M")}},
        {"more games", [] { Cat::MoreGamesLink("puzzle"); }, {Event("more_games_link_puzzle")}},
        {"minute",
         [] { Cat::TotalPlaytime(42); },
         {Event("total_playtime", {Param("minutes_total", "int32", 42)})}},
        {"quit",
         [] { Cat::AppQuit(42); },
         {Event("on_app_quit", {Param("total_playtime", "int32", 42)})}},
        {"rate us",
         [] {
             Cat::RateUsLiked();
             Cat::RateUsDisliked();
             Cat::RateUsLater();
             Cat::RateUsRating(4);
         },
         {Event("rate_us_liked"), Event("rate_us_disliked"), Event("rate_us_later"),
          Event("rate_us_rating", {Param("rating", "int32", 4)})}},
        {"rate us properties",
         [] {
             Cat::UserRateUsIsLiked(true);
             Cat::UserRateUsIsLiked(false);
             Cat::UserRateUsRating(5);
         },
         {Property("rate_us_is_liked", "True"), Property("rate_us_is_liked", "False"),
          Property("rate_us_rating", "5")}},
        {"sessions", [] { Cat::UserSessionCount(3); }, {Property("session_count", "3")}},
        {"registration",
         [&] { Cat::UserRegistrationDay(at(2024, 3, 5, 7, 8, 9)); },
         {Property("reg_day", "05.03.2024 7:08:09")}},
        {"registration afternoon",
         [&] { Cat::UserRegistrationDay(at(1999, 12, 31, 23, 59, 0)); },
         {Property("reg_day", "31.12.1999 23:59:00")}},
        {"days in game",
         [] {
             // Day 0 sends nothing; only the 4 reaches the file.
             Cat::UserDaysInGame(0);
             Cat::UserDaysInGame(4);
         },
         {Property("days_in_game", "4")}},
        {"total playtime 59..61",
         [] {
             // The minutes are sent for each value, the hours only on a full hour and right after
             // the minutes: 60 adds "1" and 120 adds "2", while 59 and 61 add none.
             for (int m : {59, 60, 61, 120}) Cat::UserTotalPlaytime(m);
         },
         {Property("total_playtime", "59"), Property("total_playtime", "60"),
          Property("total_playtime_hours", "1"), Property("total_playtime", "61"),
          Property("total_playtime", "120"), Property("total_playtime_hours", "2")}},
    };
    for (const auto& c : cases) ExpectLines(c);
}

// The rows show three outcomes: 1, 3, 5 and the listed tens send a tagged pair, full hours send a
// single hours event, and the other minutes send nothing. 60 is also a ten, but the hours event
// takes the place of the pair. 0 counts as a full hour and gives "hours_0".
TEST(AnalyticsCatalogue, GamePlaytimeSendsAtTheScheduledMinutesOnly) {
    struct PlaytimeCase {
        int32_t minutes;
        std::vector<Line> lines;
    };
    // A scheduled minute writes two events in this order: one with the minute as a parameter, and
    // one with it in the name, such as "playtime_tag_Zentak_5".
    const auto tagged = [](int32_t m) {
        return std::vector<Line>{Event("playtime_tag_Zentak", {Param("minutes", "int32", m)}),
                                 Event("playtime_tag_Zentak_" + std::to_string(m))};
    };
    // minutes of that game, lines expected
    const PlaytimeCase cases[] = {
        {1, tagged(1)},
        {3, tagged(3)},
        {5, tagged(5)},
        {10, tagged(10)},
        {20, tagged(20)},
        {50, tagged(50)},
        {70, tagged(70)},
        {2, {}},
        {4, {}},
        {6, {}},
        {15, {}},
        {61, {}},
        {0, {Event("playtime_tag_Zentak_hours_0")}},
        {60, {Event("playtime_tag_Zentak_hours_1")}},
        {120, {Event("playtime_tag_Zentak_hours_2")}},
    };
    for (const auto& c : cases) {
        // Held in a local because the case stores only a pointer to the text. The lambda below
        // likewise refers to `c`, which is fine as ExpectLines runs it before returning.
        const std::string name = "minute " + std::to_string(c.minutes);
        ExpectLines({name.c_str(), [&] { Cat::GamePlaytime(c.minutes, "Zentak"); }, c.lines});
    }
}

TEST(AnalyticsCatalogue, ClickNamesLowerOnlyAsciiLetters) {
    struct ClickCase {
        const char* placement;
        const char* element;
        const char* event;
    };
    // placement, element name, event name
    const ClickCase cases[] = {
        {"menu", "PlayButton", "click_menu_playbutton"},
        {"pause", "Btn_Resume2", "click_pause_btn_resume2"},
        {"shop", "TITLE_\xC4\xB0",
         "click_shop_title_\xC4\xB0"},  // a dotted capital I stays as it is
    };
    // The name is "click_", the placement, an underscore and the lowered element; digits and
    // underscores pass through, so "Btn_Resume2" ends as "btn_resume2". In the last row the two
    // bytes of the non-ASCII letter must come out unchanged, since altering either would break the
    // UTF-8 text.
    for (const auto& c : cases)
        EXPECT_EQ(Cat::ButtonClickEventName(c.placement, c.element), c.event);
}

}  // namespace
