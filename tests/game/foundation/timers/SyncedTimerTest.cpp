/*
 * Exercises the countdown timer on its four clocks and checks what it reports, in which order, and
 * how it behaves when paused, restarted, stopped or destroyed in the middle of a tick. A timer
 * attaches to the world's TimeInvoker while it runs, so world.Tick and world.Advance are what make
 * it count. Most order checks go through TimerJournal, whose Take returns the notes since the
 * previous Take and empties the list. A test can therefore compare one step at a time, and a bare
 * Take drops notes it does not care about.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "TimerJournal.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/foundation/timers/SyncedTimer.h"
#include "game/foundation/timers/TimeInvoker.h"

using namespace engine;
using S = TimeChangingSource;

namespace {

// Timers are locals of the test body, so they are destroyed before world, which belongs to the
// fixture.
struct TimerFixture : ::testing::Test {
    // Frames up to a second long, so the cases can use 0.4 s frames.
    TimerFixture() { world.GetTime().maximumDeltaTime = 1; }
    World world;
};

// Pins the numbers behind both enums, so that inserting or reordering an enumerator fails here.
TEST(TimerEnums, KeepTheirStoredValues) {
    EXPECT_EQ(static_cast<int>(TimerType::UpdateTick), 0);
    EXPECT_EQ(static_cast<int>(TimerType::UpdateTickUnscaled), 1);
    EXPECT_EQ(static_cast<int>(TimerType::OneSecTick), 2);
    EXPECT_EQ(static_cast<int>(TimerType::OneSecTickUnscaled), 3);
    EXPECT_EQ(static_cast<int>(S::TimerStarted), 0);
    EXPECT_EQ(static_cast<int>(S::TimerFinished), 1);
    EXPECT_EQ(static_cast<int>(S::TimerPaused), 2);
    EXPECT_EQ(static_cast<int>(S::TimerUnpaused), 3);
    EXPECT_EQ(static_cast<int>(S::TimePassed), 4);
    EXPECT_EQ(static_cast<int>(S::TimeForceChanged), 5);
}

TEST_F(TimerFixture, FrameTimerCountsDownAndReportsTheFinishAsZero) {
    SyncedTimer timer(TimerType::UpdateTick);
    TimerJournal journal(timer);
    // Start with a time first sets it, reported as a forced change, and only then reports the
    // start.
    timer.Start(1.0f);
    EXPECT_EQ(journal.Take(),
              (std::vector<TimerNote>{Value(1, S::TimeForceChanged), Value(1, S::TimerStarted)}));

    world.Tick(0.4f);
    world.Tick(0.4f);
    EXPECT_EQ(journal.Take(),
              (std::vector<TimerNote>{Value(0.6f, S::TimePassed), Value(0.2f, S::TimePassed)}));

    world.Tick(0.4f);  // -0.2 is not reported as passed time
    EXPECT_EQ(journal.Take(), (std::vector<TimerNote>{Value(0, S::TimerFinished), kFinished}));
    EXPECT_FALSE(timer.isActive());
    EXPECT_EQ(timer.remainingSeconds(), 0);

    // A finished timer has left the driver, so a further frame must add no notes.
    world.Tick(0.4f);
    EXPECT_TRUE(journal.Take().empty());
}

// With nothing left to count, Start raises the finish event at once, yet the timer still becomes
// active. The next tick takes it below zero and finishes it again, so listeners hear TimerFinished
// twice for one Start.
TEST_F(TimerFixture, StartAtZeroFinishesFirstThenStartsAndFinishesOnTheNextTick) {
    SyncedTimer timer(TimerType::UpdateTick);
    TimerJournal journal(timer);
    timer.Start();
    EXPECT_EQ(journal.Take(), (std::vector<TimerNote>{kFinished, Value(0, S::TimerStarted)}));
    EXPECT_TRUE(timer.isActive());
    world.Tick(0.1f);
    EXPECT_EQ(journal.Take(), (std::vector<TimerNote>{Value(0, S::TimerFinished), kFinished}));
    EXPECT_FALSE(timer.isActive());
}

// The journal compares values within 1e-5, so Value(0, ...) matches the tiny remainder. What
// counts is that no kFinished comes before the start note, as it would for a true zero.
TEST_F(TimerFixture, TheSmallestPositiveTimeIsNotZero) {
    SyncedTimer timer(TimerType::UpdateTick, std::numeric_limits<float>::denorm_min());
    TimerJournal journal(timer);
    timer.Start();
    EXPECT_EQ(journal.Take(), std::vector<TimerNote>{Value(0, S::TimerStarted)});
}

// The four frames spent paused must neither change the 0.75 s left nor add notes. After Unpause
// the count goes on from there, 0.75 - 0.25 = 0.5, and the repeated Pause leaves a single
// TimerPaused note.
TEST_F(TimerFixture, PausedTimerIsDetachedUntilUnpaused) {
    SyncedTimer timer(TimerType::UpdateTick, 1.0f);
    TimerJournal journal(timer);
    timer.Start();
    world.Tick(0.25f);
    timer.Pause();
    timer.Pause();  // second pause does nothing
    world.Advance(1.0f, 0.25f);
    EXPECT_FLOAT_EQ(timer.remainingSeconds(), 0.75f);
    EXPECT_TRUE(timer.isPaused());
    timer.Unpause();
    world.Tick(0.25f);
    EXPECT_EQ(journal.Take(), (std::vector<TimerNote>{
                                  Value(1, S::TimerStarted),
                                  Value(0.75f, S::TimePassed),
                                  Value(0.75f, S::TimerPaused),
                                  Value(0.75f, S::TimerUnpaused),
                                  Value(0.5f, S::TimePassed),
                              }));
}

// One clock and time scale with the time that should be left. Game time loses 2 s times the scale,
// so 0.5 leaves 5 - 1 = 4; real time always loses the full 2 s and leaves 3.
struct ClockCase {
    const char* name;
    TimerType type;
    float timeScale;
    float remaining;  // s, after 2 s of real time from 5 s
};

void PrintTo(const ClockCase& c, std::ostream* os) {
    *os << c.name;
}

// clang-format off
const ClockCase kClockCases[] = {
    // name                               type                             scale  remaining
    {"frame game time runs",              TimerType::UpdateTick,           1,     3},
    {"frame game time stops at scale 0",  TimerType::UpdateTick,           0,     5},
    {"frame game time at scale 0.5",      TimerType::UpdateTick,           0.5f,  4},
    {"frame real time runs",              TimerType::UpdateTickUnscaled,   1,     3},
    {"frame real time ignores scale 0",   TimerType::UpdateTickUnscaled,   0,     3},
    {"second game time runs",             TimerType::OneSecTick,           1,     3},
    {"second game time stops at scale 0", TimerType::OneSecTick,           0,     5},
    {"second real time ignores scale 0",  TimerType::OneSecTickUnscaled,   0,     3},
};
// clang-format on

class TimerClocks : public TimerFixture, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(TimerClocks, CountOnTheirOwnClock) {
    const auto& c = GetParam();
    Time::SetTimeScale(c.timeScale);
    SyncedTimer timer(c.type, 5.0f);
    timer.Start();
    // Eight frames of 0.25 s: the frame timers take eight small steps, the second timers two whole
    // ones, and both end at the same remainder.
    world.Advance(2.0f, 0.25f);
    EXPECT_FLOAT_EQ(timer.remainingSeconds(), c.remaining) << c.name;
    EXPECT_TRUE(timer.isActive()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, TimerClocks, ::testing::ValuesIn(kClockCases));

TEST_F(TimerFixture, StopOnAStoppedTimerRaisesNothing) {
    SyncedTimer timer(TimerType::UpdateTick, 1.0f);
    TimerJournal journal(timer);
    // Before the first Start none of the three calls may raise an event or touch the configured 1
    // s.
    timer.Stop();
    timer.Pause();
    timer.Unpause();
    EXPECT_TRUE(journal.Take().empty());
    EXPECT_FLOAT_EQ(timer.remainingSeconds(), 1.0f);

    timer.Start();
    timer.Stop();
    // Drops the notes of the real start and stop, so the next check sees only what the second Stop
    // adds.
    journal.Take();
    timer.Stop();
    EXPECT_TRUE(journal.Take().empty());
}

TEST_F(TimerFixture, StartWhileActiveDoesNothingAndSetTimeWorksInAnyState) {
    SyncedTimer timer(TimerType::UpdateTick, 2.0f);
    TimerJournal journal(timer);
    timer.Start();
    // The timer is already active, so the 9 s are ignored along with the start itself: no forced
    // change is reported and 2 s stay.
    timer.Start(9.0f);
    timer.Start();
    EXPECT_EQ(journal.Take(), std::vector<TimerNote>{Value(2, S::TimerStarted)});
    timer.SetTime(0.5f);
    timer.Pause();
    timer.SetTime(3.0f);
    EXPECT_EQ(journal.Take(),
              (std::vector<TimerNote>{Value(0.5f, S::TimeForceChanged), Value(0.5f, S::TimerPaused),
                                      Value(3, S::TimeForceChanged)}));
}

// Second timers do not measure their own seconds but follow the driver's shared one. The later
// timer starts just before frame 3 and gets its first step on frame 4, after only 0.5 s, and from
// then on both step on the same frames.
TEST_F(TimerFixture, SecondTimersStartedWithinOneSharedSecondTickTogether) {
    SyncedTimer first(TimerType::OneSecTick, 10.0f);
    SyncedTimer second(TimerType::OneSecTick, 10.0f);
    std::vector<int> firstFrames, secondFrames;
    int frame = 0;
    // Both lambdas read frame by reference, so each step is stored with the loop's current frame
    // number.
    auto a = first.TimerValueChanged.Subscribe([&](float, S s) {
        if (s == S::TimePassed) firstFrames.push_back(frame);
    });
    auto b = second.TimerValueChanged.Subscribe([&](float, S s) {
        if (s == S::TimePassed) secondFrames.push_back(frame);
    });

    first.Start();
    for (frame = 1; frame <= 12; ++frame) {
        if (frame == 3) second.Start();  // half way through the first shared second
        world.Tick(0.25f);
    }
    EXPECT_EQ(firstFrames, (std::vector<int>{4, 8, 12}));
    EXPECT_EQ(secondFrames, (std::vector<int>{4, 8, 12}))
        << "its first step is shorter than a second";
}

// Times that can never count down to an end: infinity minus any frame stays infinite, and a
// comparison such as "not above zero" is false for NaN.
struct BadTimeCase {
    const char* name;
    float seconds;
};

void PrintTo(const BadTimeCase& c, std::ostream* os) {
    *os << c.name;
}

// clang-format off
const BadTimeCase kBadTimes[] = {
    {"not a number", std::numeric_limits<float>::quiet_NaN()},
    {"infinite", std::numeric_limits<float>::infinity()},
    {"minus infinite", -std::numeric_limits<float>::infinity()},
};
// clang-format on

class TimerBadTimes : public TimerFixture, public ::testing::WithParamInterface<BadTimeCase> {};

// A time can enter through the constructor, SetTime and Start, and each path has to turn a
// non-finite value into 0. Minus infinity becomes 0 as well and is not kept as a negative time.
TEST_P(TimerBadTimes, CountAsZeroSoTheTimerStillFinishes) {
    const auto& c = GetParam();
    LogCapture log;
    SyncedTimer constructed(TimerType::UpdateTick, c.seconds);
    EXPECT_EQ(constructed.remainingSeconds(), 0) << c.name;

    SyncedTimer set(TimerType::UpdateTick, 1.0f);
    set.SetTime(c.seconds);
    EXPECT_EQ(set.remainingSeconds(), 0) << c.name;

    SyncedTimer started(TimerType::UpdateTick);
    TimerJournal journal(started);
    started.Start(c.seconds);
    world.Tick(0.1f);
    // The same sequence as a start at zero, with the forced change to 0 in front because Start was
    // given a time.
    EXPECT_EQ(journal.Take(), (std::vector<TimerNote>{Value(0, S::TimeForceChanged), kFinished,
                                                      Value(0, S::TimerStarted),
                                                      Value(0, S::TimerFinished), kFinished}))
        << c.name;
    // At least one warning for each of the three entry paths; a path may log more than one.
    EXPECT_GE(log.Count("not a finite number", LogLevel::Warning), 3) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, TimerBadTimes, ::testing::ValuesIn(kBadTimes));

// A number outside the enum, such as a bad stored value, must not leave the timer without a clock.
// It falls back to UpdateTick, so one 0.25 s frame leaves 0.75 s.
TEST_F(TimerFixture, UnknownTypeIsLoggedAtConstructionAndCountsPerFrame) {
    LogCapture log;
    SyncedTimer timer(static_cast<TimerType>(7), 1.0f);
    EXPECT_EQ(log.Count("unknown timer type 7", LogLevel::Error), 1);
    EXPECT_EQ(timer.type(), TimerType::UpdateTick);
    timer.Start();
    world.Tick(0.25f);
    EXPECT_FLOAT_EQ(timer.remainingSeconds(), 0.75f);
}

// The destructor has to unsubscribe a running timer. The frames after the reset would otherwise
// call into freed memory.
TEST_F(TimerFixture, ADestroyedTimerLeavesTheDriver) {
    auto timer = std::make_unique<SyncedTimer>(TimerType::UpdateTick, 5.0f);
    timer->Start();
    TimeInvoker* driver = TimeInvoker::instance();
    EXPECT_EQ(driver->OnUpdateTimeTickedEvent.ListenerCount(), 1u);
    timer.reset();
    EXPECT_EQ(driver->OnUpdateTimeTickedEvent.ListenerCount(), 0u);
    world.Advance(1.0f, 0.25f);
}

// Stop is called from a listener while the tick is still being reported. The journal subscribed
// before the stopper, so it notes the 0.6 s first and then the two finish notes that Stop raises.
// The second tick must add nothing.
TEST_F(TimerFixture, StopInsideATickIsSafeAndFinishesOnce) {
    SyncedTimer timer(TimerType::UpdateTick, 1.0f);
    TimerJournal journal(timer);
    auto stopper = timer.TimerValueChanged.Subscribe([&](float, S s) {
        if (s == S::TimePassed) timer.Stop();
    });
    timer.Start();
    journal.Take();
    world.Tick(0.4f);
    world.Tick(0.4f);
    EXPECT_EQ(journal.Take(), (std::vector<TimerNote>{Value(0.6f, S::TimePassed),
                                                      Value(0, S::TimerFinished), kFinished}));
}

// The listener frees the timer while the timer is still raising the event, so after the callback
// returns the timer must not touch its own members. The subscription also outlives the event it
// belongs to.
TEST_F(TimerFixture, ATimerMayBeDestroyedFromItsOwnEvents) {
    struct Case {
        const char* name;
        float frame;  // s; 0.4 reports passed time, 2 finishes at once
    };
    const Case cases[] = {{"while reporting passed time", 0.4f}, {"while finishing", 2.0f}};
    for (const auto& c : cases) {
        auto timer = std::make_unique<SyncedTimer>(TimerType::UpdateTickUnscaled, 1.0f);
        int calls = 0;
        auto sub = timer->TimerValueChanged.Subscribe([&](float, S s) {
            if (s == S::TimePassed || s == S::TimerFinished) {
                ++calls;
                timer.reset();
            }
        });
        timer->Start();
        // Without the higher limit the 2 s frame would be cut to 1 s by the fixture's setting.
        world.GetTime().maximumDeltaTime = 5;  // a 2 s frame in one step
        world.Tick(c.frame);
        // A tick after the timer is gone: calls must stay at 1.
        world.Tick(c.frame);
        EXPECT_EQ(calls, 1) << c.name;
        EXPECT_EQ(timer, nullptr) << c.name;
    }
}

// Start does nothing on an active timer, so the timer has to be inactive before TimerFinished is
// raised. The restarted timer still shows the full 1 s, so the tick that finished it takes nothing
// from the new run. The second finish does not restart it, which leaves restarts at 2.
TEST_F(TimerFixture, ListenersOfTheFinishMayStartTheTimerAgain) {
    SyncedTimer timer(TimerType::UpdateTick, 0.5f);
    int restarts = 0;
    auto again = timer.TimerFinished.Subscribe([&] {
        if (restarts++ == 0) timer.Start(1.0f);
    });
    timer.Start();
    world.Advance(0.5f, 0.25f);
    EXPECT_TRUE(timer.isActive());
    EXPECT_FLOAT_EQ(timer.remainingSeconds(), 1.0f);
    world.Advance(1.0f, 0.25f);
    EXPECT_FALSE(timer.isActive());
    EXPECT_EQ(restarts, 2);
}

}  // namespace
