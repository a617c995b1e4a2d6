/*
 * Drives the global timer through simulated frames and checks its second and minute counts, its
 * events and the life of its driver object. The fixture owns a World and counts the events it
 * hears; a test calls Init, pushes frames through world.Advance, then compares the timer's own
 * counters with those event counts. The timer is reached through static calls and not held by the
 * fixture, so the fixture disposes it after each test. The last two tests do without the fixture,
 * because they need no world or one that ends early.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/foundation/timers/GlobalTimer.h"

using namespace engine;

namespace {

struct GlobalTimerFixture : ::testing::Test {
    // Subscribes before any Init, so the events have to accept listeners while the timer is not
    // running.
    GlobalTimerFixture() {
        seconds = GlobalTimer::TickedOneSecondEvent().Subscribe([this] { ++secondEvents; });
        minutes = GlobalTimer::TickedOneMinuteEvent().Subscribe([this] { ++minuteEvents; });
    }
    // A destructor body runs before the members are destroyed, so the timer is disposed while
    // world still exists.
    ~GlobalTimerFixture() override { GlobalTimer::Dispose(); }

    // Counts the timer's objects among the persistent roots: 1 while it runs, 0 after Dispose, and
    // 2 would mean a repeated Init left the old one behind.
    int DriverObjects() {
        int n = 0;
        for (SceneObject* o : world.PersistentScene().RootObjects())
            n += o->Name() == "[GLOBAL TIMER]" ? 1 : 0;
        return n;
    }

    World world;
    int secondEvents = 0;
    int minuteEvents = 0;
    Subscription seconds, minutes;
};

struct CountCase {
    const char* name;
    float runFor;  // s of real time
    float frame;   // s per frame
    float timeScale;
    int seconds;
    int minutes;
};

void PrintTo(const CountCase& c, std::ostream* os) {
    *os << c.name;
}

// clang-format off
const CountCase kCountCases[] = {
    // name                          run     frame   scale  seconds  minutes
    {"ten seconds",                  10.0f,  0.1f,   1,     10,      0},
    {"just under a second",          0.9f,   0.1f,   1,     0,       0},
    {"real time ignores the scale",  10.0f,  0.1f,   0,     10,      0},
    {"a minute and a half",          90.0f,  0.25f,  1,     90,      1},
    {"frames of a 60 Hz loop",       10.0f,  1.0f / 60.0f, 1, 10,    0},
};
// clang-format on

class GlobalTimerCounts : public GlobalTimerFixture,
                          public ::testing::WithParamInterface<CountCase> {};

// Each whole second must raise exactly one event, so counters and event counts share one expected
// value. 90 s in 0.25 s frames gives 90 second events but one minute, as the remaining 30 s do not
// fill another.
TEST_P(GlobalTimerCounts, CountWholeSecondsAndMinutesOfRealTime) {
    const auto& c = GetParam();
    GlobalTimer::Init();
    Time::SetTimeScale(c.timeScale);
    world.Advance(c.runFor, c.frame);
    EXPECT_EQ(GlobalTimer::SecondsFromStart(), c.seconds) << c.name;
    EXPECT_EQ(GlobalTimer::MinutesFromStart(), c.minutes) << c.name;
    EXPECT_EQ(secondEvents, c.seconds) << c.name;
    EXPECT_EQ(minuteEvents, c.minutes) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, GlobalTimerCounts, ::testing::ValuesIn(kCountCases));

TEST_F(GlobalTimerFixture, TicksAreRaisedOnTheMainLoop) {
    const auto mainThread = std::this_thread::get_id();
    bool onMain = false;
    auto sub = GlobalTimer::TickedOneSecondEvent().Subscribe(
        [&] { onMain = std::this_thread::get_id() == mainThread; });
    GlobalTimer::Init();
    world.Advance(1.0f, 0.25f);
    EXPECT_EQ(secondEvents, 1);
    EXPECT_TRUE(onMain);
}

TEST_F(GlobalTimerFixture, ASecondInitRestartsWithoutDoubleTicks) {
    GlobalTimer::Init();
    world.Advance(2.0f, 0.25f);
    GlobalTimer::Init();
    EXPECT_EQ(GlobalTimer::SecondsFromStart(), 0);
    world.Advance(3.0f, 0.25f);
    EXPECT_EQ(GlobalTimer::SecondsFromStart(), 3);
    // The events add up over both runs, 2 + 3; a first driver left ticking would have made it 2 +
    // 3 + 3 = 8.
    EXPECT_EQ(secondEvents, 5);
    EXPECT_EQ(DriverObjects(), 1);
}

TEST_F(GlobalTimerFixture, DisposeStopsCountingAndKeepsTheCounts) {
    GlobalTimer::Init();
    world.Advance(2.0f, 0.25f);
    GlobalTimer::Dispose();
    GlobalTimer::Dispose();  // harmless twice
    world.Advance(5.0f, 0.25f);
    EXPECT_FALSE(GlobalTimer::IsRunning());
    EXPECT_EQ(GlobalTimer::SecondsFromStart(), 2);
    EXPECT_EQ(secondEvents, 2);
    EXPECT_EQ(DriverObjects(), 0);
}

TEST_F(GlobalTimerFixture, SurvivesSceneLoads) {
    world.SetBuildList({{"a", [](Scene&) {}}, {"b", [](Scene&) {}}});
    world.LoadScene(0);
    GlobalTimer::Init();
    // The scene that was loaded during Init goes away here, so a driver object living in it would
    // stop counting.
    world.UnloadSceneAsync(0);
    world.LoadSceneAsync(1);
    world.Advance(2.0f, 0.25f);
    EXPECT_EQ(GlobalTimer::SecondsFromStart(), 2);
}

TEST(GlobalTimerWithoutWorld, InitLogsAndDoesNotRun) {
    LogCapture log;
    GlobalTimer::Init();
    EXPECT_FALSE(GlobalTimer::IsRunning());
    EXPECT_EQ(log.Count("global timer", LogLevel::Error), 1);
}

// No Dispose is called here: the end of the world alone has to clear the running state.
TEST(GlobalTimerAcrossWorlds, StopsWithItsWorld) {
    {
        World world;
        GlobalTimer::Init();
        EXPECT_TRUE(GlobalTimer::IsRunning());
    }
    EXPECT_FALSE(GlobalTimer::IsRunning());
}

}  // namespace
