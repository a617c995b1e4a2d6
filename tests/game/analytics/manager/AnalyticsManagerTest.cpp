/*
 * Drives AnalyticsManager through simulated app runs and compares its data in memory, the record
 * on disk and the calls that reach the recording analytics sink. A test may store a record first,
 * then starts a run, advances frames and reads the results. The data folder and the recorder
 * outlive the world, so a second Start in one test acts as the next launch. Waits such as 60.5
 * seconds end clearly past a boundary, so small rounding in the frame steps does not decide the
 * result.
 */
#include <limits>

#include "ManagerTestKit.h"
#include "game/analytics/AnalyticsCatalogue.h"

namespace managertest {
namespace {

constexpr int64_t kTicksPerHour = 3600 * DateTimeUtc::kTicksPerSecond;

// Stands in for the rate-us component: counts the offers.
class FakeRateUs : public engine::Component, public IRateUsAgent {
public:
    void ShowRateUsPopUp() override { ++offers; }
    int offers = 0;

protected:
    // Passes itself for both parameters. The manager reaches the agent through static state, which
    // has to read null again once this object is destroyed; AGoneComponentIsNotCalled relies on
    // that.
    void OnCreated() override { AnalyticsManager::SetRateUsAgent(*this, *this); }
};

class Manager : public ManagerFixture {};

TEST_F(Manager, FirstRunRegistersNowAndCountsSessionOne) {
    // Reading the clock on both sides of Start bounds the registration moment, whose exact value
    // the test cannot know.
    const DateTimeUtc before = DateTimeUtc::Now();
    Start();
    const DateTimeUtc after = DateTimeUtc::Now();
    const AnalyticsData& data = manager->Data();
    EXPECT_GE(data.RegistrationDay, before);
    EXPECT_LE(data.RegistrationDay, after);
    EXPECT_EQ(data.NextTimeToAskRateUs, 10);
    EXPECT_EQ(data.SessionCount, 1);
    EXPECT_EQ(UserProperty("reg_day"),
              AnalyticsCatalogue::RegistrationDayText(data.RegistrationDay.ToSystemClock()));
    EXPECT_EQ(UserProperty("session_count"), "1");
    EXPECT_EQ(UserProperty("days_in_game"), std::nullopt) << "no whole day has passed";
}

TEST_F(Manager, SecondRunCountsSessionTwoAndKeepsTheRegistration) {
    Start();
    const DateTimeUtc registered = manager->Data().RegistrationDay;
    // Six seconds pass the five-second mark below which a pause saves nothing, so the quit
    // sequence leaves a record for the next run to load.
    Seconds(6);
    world->RunQuitSequence();
    // Both runs share one recorder. Without the clear, the first run's "reg_day" would still be
    // found and the check for its absence below would fail.
    analytics->Clear();

    Start();
    EXPECT_EQ(manager->SessionCount(), 2);
    EXPECT_EQ(manager->Data().RegistrationDay, registered);
    EXPECT_EQ(UserProperty("reg_day"), std::nullopt);
    EXPECT_EQ(UserProperty("session_count"), "2");
}

struct DaysCase {
    const char* name;
    int64_t hoursAgo;
    std::optional<std::string> daysInGame;
};
// Only whole days count, and zero days send nothing: 23 hours is day 0, 25 hours is day 1, and 73
// hours is three days and one hour, so "3". The negative row puts the registration 30 hours in the
// future, as after the device clock was set back, and must not send a negative number.
const DaysCase kDays[] = {
    // name        registered hours ago   "days_in_game"
    {"SameDay", 23, std::nullopt},
    {"OneDay", 25, "1"},
    {"ThreeDays", 73, "3"},
    {"ClockBehind", -30, std::nullopt},
};

class DaysInGame : public ManagerFixture, public ::testing::WithParamInterface<DaysCase> {};

TEST_P(DaysInGame, AreWholeDaysSinceRegistration) {
    AnalyticsData data;
    data.RegistrationDay = {DateTimeUtc::Now().Ticks - GetParam().hoursAgo * kTicksPerHour};
    // The record has to be on disk before Start, which loads it. Finding one also means the player
    // is already registered, hence no "reg_day" below.
    Store(data);
    Start();
    EXPECT_EQ(UserProperty("days_in_game"), GetParam().daysInGame);
    EXPECT_EQ(UserProperty("reg_day"), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Registrations, DaysInGame, ::testing::ValuesIn(kDays),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Manager, MinutesTickInRealTimeEvenWhenTheGameIsStopped) {
    Start();
    int minutes = 0, tenSeconds = 0;
    // Stays empty if no record exists when the minute listener runs. Had the manager saved before
    // raising the event, the listener would read 1 here.
    std::optional<int> storedAtTick;
    auto minuteSub = AnalyticsManager::MinuteTickedEvent.Subscribe([&] {
        ++minutes;
        if (auto stored = Stored()) storedAtTick = stored->TotalPlaytime;
    });
    auto secondSub = AnalyticsManager::SecondTickedEvent.Subscribe([&] { ++tenSeconds; });
    world->GetTime().timeScale = 0;

    // The second event comes every ten seconds despite its name: 59.5 seconds hold the ticks at 10
    // to 50, and one more second brings both the sixth tick and the first minute. With a time
    // scale of 0, game time could produce neither.
    Seconds(59.5f);
    EXPECT_EQ(minutes, 0);
    EXPECT_EQ(tenSeconds, 5);
    Seconds(1);
    EXPECT_EQ(minutes, 1);
    EXPECT_EQ(tenSeconds, 6);
    EXPECT_EQ(storedAtTick, std::nullopt) << "listeners run before the minute is saved";
    EXPECT_EQ(manager->TotalPlaytime(), 1);
    ASSERT_TRUE(Stored());
    EXPECT_EQ(Stored()->TotalPlaytime, 1);

    // CallsNamed filters by name alone, so it returns the event and the user property together, in
    // the order they were sent.
    const auto events = CallsNamed("total_playtime");
    ASSERT_EQ(events.size(), 2u) << "the event and the user property";
    EXPECT_EQ(events[0].kind, Call::Kind::Event);
    ASSERT_EQ(events[0].parameters.size(), 1u);
    EXPECT_EQ(events[0].parameters[0].first, "minutes_total");
    EXPECT_EQ(events[0].parameters[0].second, engine::AnalyticsValue(int32_t{1}));
    EXPECT_EQ(events[1].value, "1");
}

TEST_F(Manager, MinutesCountOnlyForegroundFrames) {
    Start();
    // A long stall or a return from the background is one capped frame, not a minute.
    world->Tick(120);
    EXPECT_EQ(manager->TotalPlaytime(), 0);
}

struct HourCase {
    const char* name;
    int before;
    std::optional<std::string> hours;
};
// The tick adds one minute before the hour check: 59 becomes 60 and sends "1", 119 becomes 120 and
// sends "2", while 58 and 60 become 59 and 61 and send nothing.
const HourCase kHours[] = {
    // name     minutes before the tick   "total_playtime_hours"
    {"Minute59", 58, std::nullopt},
    {"Minute60", 59, "1"},
    {"Minute61", 60, std::nullopt},
    {"Minute120", 119, "2"},
};

class TotalPlaytimeHours : public ManagerFixture, public ::testing::WithParamInterface<HourCase> {};

TEST_P(TotalPlaytimeHours, AreSetOnWholeHoursOnly) {
    AnalyticsData data;
    data.RegistrationDay = DateTimeUtc::Now();
    data.TotalPlaytime = GetParam().before;
    // Far above the minutes used here, so no rate-us offer falls due during the test.
    data.NextTimeToAskRateUs = 100000;
    Store(data);
    Start();
    Seconds(60.5f);
    EXPECT_EQ(manager->TotalPlaytime(), GetParam().before + 1);
    EXPECT_EQ(UserProperty("total_playtime_hours"), GetParam().hours);
}

INSTANTIATE_TEST_SUITE_P(Minutes, TotalPlaytimeHours, ::testing::ValuesIn(kHours),
                         [](const auto& p) { return std::string(p.param.name); });

struct PlaytimeCase {
    const char* name;
    int minutes;
    const char* tag;
    std::vector<std::string> events;  // names, in order
    bool minutesParameter;            // the first carries "minutes" = minutes
};
// The tag and the minutes form the event names. 15 minutes sends nothing at all, and 120 sends a
// single event with 120 / 60 = 2 hours in its name and no "minutes" parameter.
const PlaytimeCase kPlaytime[] = {
    // name          minutes  tag              events sent "minutes"
    {"FirstMinute", 1, "Zentak", {"playtime_tag_Zentak", "playtime_tag_Zentak_1"}, true},
    {"TenMinutes",
     10,
     "BricksBreaker",
     {"playtime_tag_BricksBreaker", "playtime_tag_BricksBreaker_10"},
     true},
    {"Seventy", 70, "Zentak", {"playtime_tag_Zentak", "playtime_tag_Zentak_70"}, true},
    {"Fifteen", 15, "Zentak", {}, false},
    {"TwoHours", 120, "Zentak", {"playtime_tag_Zentak_hours_2"}, false},
};

class ReportPlaytime : public ManagerFixture, public ::testing::WithParamInterface<PlaytimeCase> {};

TEST_P(ReportPlaytime, CarriesTheTagAndWholeMinutes) {
    const PlaytimeCase& c = GetParam();
    // Init is left out because it sends calls of its own, such as "session_count", and the full
    // list of names is compared below.
    Start(false);
    manager->ReportPlaytime(c.minutes, c.tag);
    std::vector<std::string> names;
    for (const Call& call : analytics->Calls()) names.push_back(call.name);
    EXPECT_EQ(names, c.events);
    if (c.minutesParameter) {
        const Call& first = analytics->Calls().front();
        ASSERT_EQ(first.parameters.size(), 1u);
        EXPECT_EQ(first.parameters[0].first, "minutes");
        EXPECT_EQ(first.parameters[0].second, engine::AnalyticsValue(int32_t{c.minutes}));
    }
}

INSTANTIATE_TEST_SUITE_P(Games, ReportPlaytime, ::testing::ValuesIn(kPlaytime),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Manager, PauseSavesOnlyAfterFiveSecondsOfGameTime) {
    Start();
    Seconds(4);
    world->SendAppPause(true);
    EXPECT_FALSE(Stored()) << "too early to save";
    world->SendAppPause(false);
    // Game time adds up across the pause: 4 + 2 = 6 seconds, now past the five-second mark.
    Seconds(2);
    world->SendAppPause(true);
    ASSERT_TRUE(Stored());
    EXPECT_EQ(Stored()->SessionCount, 1);
}

TEST_F(Manager, QuitReportsThePlaytimeAfterThePauseSaved) {
    AnalyticsData data;
    data.RegistrationDay = DateTimeUtc::Now();
    data.TotalPlaytime = 7;
    data.SessionCount = 3;
    Store(data);
    Start();
    // Long enough for the pause to save but too short for a minute, so the playtime reported at
    // quit is still the stored 7. The session count goes from 3 to 4 at Start.
    Seconds(6);
    world->RunQuitSequence();
    const auto quit = CallsNamed("on_app_quit");
    ASSERT_EQ(quit.size(), 1u);
    ASSERT_EQ(quit[0].parameters.size(), 1u);
    EXPECT_EQ(quit[0].parameters[0].first, "total_playtime");
    EXPECT_EQ(quit[0].parameters[0].second, engine::AnalyticsValue(int32_t{7}));
    EXPECT_EQ(Stored()->SessionCount, 4);
}

TEST_F(Manager, CountersOfAnEditedRecordStopAtTheirLargestValue) {
    AnalyticsData data;
    data.RegistrationDay = DateTimeUtc::Now();
    // Adding one to the largest int would overflow, which is undefined for signed values, so both
    // counters have to stay where they are.
    data.SessionCount = std::numeric_limits<int>::max();
    data.TotalPlaytime = std::numeric_limits<int>::max();
    Store(data);
    Start();
    Seconds(60.5f);
    EXPECT_EQ(manager->SessionCount(), std::numeric_limits<int>::max());
    EXPECT_EQ(manager->TotalPlaytime(), std::numeric_limits<int>::max());
}

TEST_F(Manager, InitRunsOnce) {
    Start();
    // Start has already called Init. If the second call took effect, the session count would reach
    // 2.
    manager->Init();
    int minutes = 0;
    auto sub = AnalyticsManager::MinuteTickedEvent.Subscribe([&] { ++minutes; });
    Seconds(60.5f);
    EXPECT_EQ(manager->SessionCount(), 1);
    EXPECT_EQ(minutes, 1);
}

class RateUs : public ManagerFixture {
protected:
    // A player one minute before the offer is due.
    void StartBeforeOffer(bool withAgent) {
        StoreBeforeOffer();
        Start();
        // The agent is created after Start because Start replaces the world, and with it every
        // object the old one held.
        if (withAgent) agent = world->CreateObject("RateUs").AddComponent<FakeRateUs>();
    }
    FakeRateUs* agent = nullptr;
};

TEST_F(RateUs, IsOfferedTwoGameSecondsAfterTheMinuteItIsDue) {
    StartBeforeOffer(true);
    // The stored 9 minutes become 10, which makes the offer due and moves the next one to 10 + 60
    // = 70.
    Seconds(60.5f);
    EXPECT_EQ(manager->Data().NextTimeToAskRateUs, 70) << "the next offer an hour of play later";
    EXPECT_EQ(agent->offers, 0);
    // The minute fell at 60 seconds, so the offer belongs at 62: 61.9 is still too early and 62.1
    // is past it.
    Seconds(1.4f);
    EXPECT_EQ(agent->offers, 0);
    Seconds(0.2f);
    EXPECT_EQ(agent->offers, 1);
    Seconds(60);
    EXPECT_EQ(agent->offers, 1) << "not again before minute 70";
}

TEST_F(RateUs, WaitsForGameTimeToOffer) {
    StartBeforeOffer(true);
    Seconds(60.5f);
    world->GetTime().timeScale = 0;
    Seconds(5);
    EXPECT_EQ(agent->offers, 0);
    world->GetTime().timeScale = 1;
    // Half a second of game time had passed since the minute before the stop, and the five stopped
    // seconds add nothing. With these 2.1 seconds the total is 2.6, past the two-second delay.
    Seconds(2.1f);
    EXPECT_EQ(agent->offers, 1);
}

TEST_F(RateUs, AcceptedIsSavedAtOnceAndNeverOfferedAgain) {
    StartBeforeOffer(true);
    manager->OnRatedUs();
    ASSERT_TRUE(Stored());
    EXPECT_TRUE(Stored()->IsRated);
    // Covers the minute at 60 seconds and the two-second delay after it, so an offer would have
    // shown by now.
    Seconds(63);
    EXPECT_EQ(agent->offers, 0);
    EXPECT_EQ(manager->Data().NextTimeToAskRateUs, 10) << "the schedule stops";
}

TEST_F(RateUs, WithoutTheRateUsComponentTheScheduleStillMoves) {
    StartBeforeOffer(false);
    Seconds(63);
    EXPECT_EQ(manager->Data().NextTimeToAskRateUs, 70);
}

TEST_F(RateUs, AGoneComponentIsNotCalled) {
    StartBeforeOffer(true);
    // The agent pointer must not be used after this. The offer still falls due during the run
    // below, with nobody left to receive it.
    world->Destroy(agent->Owner());
    Seconds(63);
    EXPECT_EQ(AnalyticsManager::RateUsAgent(), nullptr);
}

}  // namespace
}  // namespace managertest
