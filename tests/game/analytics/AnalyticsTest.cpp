/*
 * Checks what the static analytics calls pass on, by swapping the default service for one that
 * records and then reading back the recorded calls in order. The fixture has to replace the
 * default before the first send and puts the previous one back afterwards, because that default is
 * shared static state. The last test sends nothing: it compares the event and user property
 * constants with literal names, so a changed name shows up here before it splits the reported
 * data.
 */
#include "game/analytics/Analytics.h"

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/services/RecordingAnalyticsService.h"
#include "game/analytics/AnalyticsConsts.h"

namespace {
using Call = engine::RecordingAnalyticsService::Call;

// GoogleTest builds a new fixture object for each test, so the recorder starts with no calls and
// indexes such as Calls()[0] refer to this test's own sends.
class AnalyticsFacade : public ::testing::Test {
protected:
    // SetDefault returns the service it replaces. It is kept so that TearDown can restore it;
    // otherwise later tests would go on sending into this recorder.
    void SetUp() override { _previous = engine::AnalyticsService::SetDefault(_sink); }
    void TearDown() override { engine::AnalyticsService::SetDefault(_previous); }
    const std::vector<Call>& Calls() const { return _sink->Calls(); }

    std::shared_ptr<engine::RecordingAnalyticsService> _sink =
        std::make_shared<engine::RecordingAnalyticsService>();
    std::shared_ptr<engine::AnalyticsService> _previous;
};

TEST_F(AnalyticsFacade, NameAloneReachesTheServiceWithoutParameters) {
    Analytics::LogEvent("main_menu");
    // ASSERT, not EXPECT: a wrong count must end the test before Calls()[0] indexes into a vector
    // that may be empty.
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].kind, Call::Kind::Event);
    EXPECT_EQ(Calls()[0].name, "main_menu");
    EXPECT_TRUE(Calls()[0].parameters.empty());
}

TEST_F(AnalyticsFacade, EventObjectSendsItsPropertyWithTheIntegerKept) {
    Analytics::LogEvent(AnalyticsConsts::Event_GameOver(), 5);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].name, "game_over");
    ASSERT_EQ(Calls()[0].parameters.size(), 1u);
    EXPECT_EQ(Calls()[0].parameters[0].first, "score");
    // The expected value is built as int32_t, so the type counts as well as the number: the text
    // "5" would not match.
    EXPECT_EQ(Calls()[0].parameters[0].second, AnalyticsObject(int32_t{5}));
}

TEST_F(AnalyticsFacade, OneValueIsSentTypedOrAsItsText) {
    // With a single parameter, doubles, integers and strings keep their type, while floats and
    // bools are sent as text. The float case shows why the route matters: 0.1f widened to double
    // would read 0.10000000149011612, whereas its own text is "0.1".
    struct Case {
        AnalyticsObject value;
        AnalyticsObject sent;
    };
    // value given, value the service receives
    const Case cases[] = {
        {2.5, 2.5},
        {int32_t{-3}, int32_t{-3}},
        {int64_t{1} << 40, int64_t{1} << 40},
        {0.1f, std::string("0.1")},
        {1e10f, std::string("1e+10")},
        {true, std::string("True")},
        {false, std::string("False")},
        {std::string("text"), std::string("text")},
    };
    // All sends happen before any check, so call i belongs to case i. The count is asserted first
    // to keep that pairing valid.
    for (const auto& c : cases) Analytics::LogEvent("typed", "value", c.value);
    ASSERT_EQ(Calls().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(Calls()[i].parameters.size(), 1u);
        EXPECT_EQ(Calls()[i].parameters[0].second, cases[i].sent);
    }
}

TEST_F(AnalyticsFacade, EmptyPropertyNameStillSendsOneParameter) {
    Analytics::LogEvent("e", "", 1);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].parameters.size(), 1u);
}

TEST_F(AnalyticsFacade, SeveralParametersGoAsTextInInsertionOrder) {
    // The keys are not in alphabetical order, so a container that sorted them would fail the
    // comparison. Unlike a single parameter, numbers lose their type here too: 2.5 arrives as
    // "2.5" and the 64-bit 7 as "7".
    Analytics::LogEvent("several",
                        AnalyticsParameters{{"b", 1}, {"a", true}, {"c", 2.5}, {"d", int64_t{7}}});
    ASSERT_EQ(Calls().size(), 1u);
    const engine::AnalyticsParameters expected = {{"b", std::string("1")},
                                                  {"a", std::string("True")},
                                                  {"c", std::string("2.5")},
                                                  {"d", std::string("7")}};
    EXPECT_EQ(Calls()[0].parameters, expected);
}

TEST_F(AnalyticsFacade, UserPropertiesGoAsText) {
    Analytics::SetUserProperty("session_count", 12);
    Analytics::SetUserProperty("rate_us_is_liked", false);
    ASSERT_EQ(Calls().size(), 2u);
    EXPECT_EQ(Calls()[0].kind, Call::Kind::UserProperty);
    // A user property carries its content in value, not in parameters.
    EXPECT_EQ(Calls()[0].value, "12");
    EXPECT_EQ(Calls()[1].value, "False");
}

TEST(AnalyticsConstants, NamesAndParameters) {
    using C = AnalyticsConsts;
    struct Case {
        const AnalyticsEvent& event;
        const char* name;
        const char* property;
    };
    // constant, event name, parameter name
    const Case events[] = {
        {C::Event_Ads_ViewedInterstitial(), "ads_viewed", "interstitial"},
        {C::Event_Ads_ViewedRewarded(), "ads_viewed", "rewarded"},
        {C::Event_GameStart(), "game_start", "count"},
        {C::Event_GameOver(), "game_over", "score"},
        {C::Event_StartNewGame(), "start_new_game", "highscore"},
        {C::Event_LevelStart(), "level_start", "level"},
        {C::Event_LevelCompleteLevel(), "level_complete", "level"},
        {C::Event_LevelCompleteTimeSpent(), "level_complete", "time_spent"},
        {C::Event_FailLevel(), "fail", "level"},
        {C::Event_FailReason(), "fail", "reason"},
        {C::Event_FailTimeSpent(), "fail", "time_spent"},
        {C::Event_LevelRestart(), "restart", "level"},
        {C::Event_TotalPlaytime(), "total_playtime", "minutes_total"},
        {C::Event_RateUs(), "rate_us", "minutes_playtime"},
        {C::Event_RateUsRating(), "rate_us_rating", "rating"},
        {C::Event_AppQuit(), "on_app_quit", "total_playtime"},
    };
    // Several constants share an event name and differ only in the parameter, such as
    // level_complete with level or time_spent, so both parts are compared.
    for (const auto& c : events) {
        EXPECT_EQ(c.event.Name(), c.name);
        EXPECT_EQ(c.event.Property(), c.property);
    }
    EXPECT_EQ(C::Event_Error_Custom().Name(), "error");
    // This parameter name contains the running application version, so the expected text is
    // computed instead of written out.
    EXPECT_EQ(C::Event_Error_Custom().Property(), "version_" + engine::Application::Version());
    EXPECT_EQ(C::Event_PlaytimeTag("BricksBreaker").Name(), "playtime_tag_BricksBreaker");
    EXPECT_EQ(C::Event_PlaytimeTag("BricksBreaker").Property(), "minutes");

    // The pairs hold references, so the accessors must return strings that outlive the table; a
    // returned temporary would be gone before the loop reads it.
    const std::pair<const std::string&, const char*> names[] = {
        {C::Event_MainMenu(), "main_menu"},
        {C::Event_Ret1(), "ret_1"},
        {C::Event_RateUsLiked(), "rate_us_liked"},
        {C::Event_RateUsDisliked(), "rate_us_disliked"},
        {C::User_LastLevel(), "last_level"},
        {C::User_SessionCount(), "session_count"},
        {C::User_TotalPlaytime(), "total_playtime"},
        {C::User_TotalPlaytime_Hours(), "total_playtime_hours"},
        {C::User_CurrentSoftCurrency(), "current_soft"},
        {C::User_RegistrationDay(), "reg_day"},
        {C::User_DaysInGame(), "days_in_game"},
        {C::User_RateUsIsLiked(), "rate_us_is_liked"},
        {C::User_RateUsRating(), "rate_us_rating"},
    };
    for (const auto& [constant, text] : names) EXPECT_EQ(constant, text);
}

}  // namespace
