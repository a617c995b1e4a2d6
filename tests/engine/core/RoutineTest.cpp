/*
 * Checks how a World runs the coroutines that components start as routines. StartRoutine runs a
 * routine at once up to its first wait, and later steps run inside Tick or Advance when the wait
 * is over: at the next frame, after some game or real time, or once a condition allows it. The
 * fixture supplies a world with one active host. Further tests settle which stops reach a routine
 * and what happens to it when its owner becomes inactive.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"

using namespace engine;

namespace {

constexpr float kFrame = 0.1f;

// Adds nothing of its own: routines are started and stopped through the Component base.
struct Host : Component {};

struct RoutineFixture : ::testing::Test {
    World world;
    // Members are initialised in the order they are declared, so world must stay above object, and
    // object above host.
    SceneObject& object = world.CreateObject("host");
    Host* host = object.AddComponent<Host>();
};

// The arguments are copied into the coroutine's own storage, so the counter is passed by pointer
// to let the later increment reach the test's variable.
Routine WaitThenMark(float seconds, bool real, int* marks) {
    if (real)
        co_await WaitRealSeconds{seconds};
    else
        co_await WaitSeconds{seconds};
    ++*marks;
}

struct WaitCase {
    const char* name;
    bool real;
    float timeScale;
    float runFor;  // s of real time
    int expectedMarks;
};

// clang-format off
const WaitCase kWaitCases[] = {
    // name                                  real   scale  run   marks
    {"game time wait ends on time",          false, 1.0f, 1.05f, 1},
    {"game time wait not yet over",          false, 1.0f, 0.85f, 0},
    {"game time stops at scale zero",        false, 0.0f, 5.0f, 0},
    {"game time runs faster at scale two",   false, 2.0f, 0.55f, 1},
    {"real time ignores scale zero",         true, 0.0f, 1.05f, 1},
    {"real time not yet over",               true, 2.0f, 0.85f, 0},
};
// clang-format on

class RoutineWaits : public RoutineFixture, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(RoutineWaits, ResumeWhenTheirClockSaysSo) {
    const auto& c = GetParam();
    int marks = 0;
    Time::SetTimeScale(c.timeScale);
    host->StartRoutine(WaitThenMark(1.0f, c.real, &marks));
    // The wait is 1 s throughout, and the run times keep clear of that mark so that rounding in
    // the 0.1 s frames cannot decide the result. At scale two, 0.55 s of real time is 1.1 s of
    // game time, enough for a game time wait, while a real time wait is still not over after 0.85
    // s.
    world.Advance(c.runFor, kFrame);
    EXPECT_EQ(marks, c.expectedMarks);
}

INSTANTIATE_TEST_SUITE_P(Cases, RoutineWaits, ::testing::ValuesIn(kWaitCases));

TEST_F(RoutineFixture, FirstStepRunsInsideTheStartCallAndSlotIsWrittenBeforeIt) {
    RoutineHandle slot;
    bool sawSlotSet = false;
    auto routine = [](RoutineHandle* s, bool* saw) -> Routine {
        *saw = static_cast<bool>(*s);
        s->Clear();  // a routine that ends at once clears its own slot
        co_return;
    };
    // The routine ends inside this call. Were the slot written only on return, the routine's own
    // Clear would be overwritten and the slot would name a routine that is already over.
    host->StartRoutine(routine(&slot, &sawSlotSet), &slot);
    EXPECT_TRUE(sawSlotSet);
    EXPECT_FALSE(slot);
}

TEST_F(RoutineFixture, StopsWhenItsOwnerBecomesInactive) {
    int marks = 0;
    host->StartRoutine(WaitThenMark(0.2f, false, &marks));
    object.SetActive(false);
    // Switching the owner on again before any frame has run does not bring the routine back:
    // becoming inactive ended it for good.
    object.SetActive(true);
    world.Advance(1.0f, kFrame);
    EXPECT_EQ(marks, 0);
}

TEST_F(RoutineFixture, StoppingAnEndedOrUnknownHandleIsHarmless) {
    int marks = 0;
    RoutineHandle h = host->StartRoutine(WaitThenMark(0.1f, false, &marks));
    world.Advance(0.5f, kFrame);
    EXPECT_EQ(marks, 1);
    // The routine ended by itself during the Advance, so this handle names nothing that still
    // runs.
    host->StopRoutine(h);
    host->StopRoutine(RoutineHandle{9999});
    EXPECT_FALSE(world.IsRoutineRunning(h));
}

TEST_F(RoutineFixture, NotStartedOnAnInactiveOwner) {
    int marks = 0;
    object.SetActive(false);
    // The handle converts to false when nothing was started, which is how a caller can tell.
    EXPECT_FALSE(host->StartRoutine(WaitThenMark(0, false, &marks)));
}

TEST_F(RoutineFixture, NextFrameAndWaitUntilAndNesting) {
    std::vector<std::string> log;
    bool gate = false;
    auto inner = [](std::vector<std::string>* l) -> Routine {
        l->push_back("inner start");
        co_await NextFrame{};
        l->push_back("inner end");
    };
    // Captures live in the lambda object and not in the coroutine, so a capturing lambda must be a
    // named local that outlasts the routine's steps. Called as a temporary, it would leave the
    // later steps reading a dead object.
    auto outer = [&]() -> Routine {
        log.push_back("outer start");
        co_await WaitUntil{[&] { return gate; }};
        log.push_back("gate open");
        // Awaiting a routine runs it nested: the outer one goes on only after the inner one has
        // ended.
        co_await inner(&log);
        log.push_back("outer end");
    };
    host->StartRoutine(outer());
    world.Tick(kFrame);
    world.Tick(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"outer start"}));
    gate = true;
    // Four frames leave room for the gate, the inner wait and the return to the outer routine. The
    // test fixes the order of the lines, not the frame each falls in.
    for (int i = 0; i < 4; ++i) world.Tick(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"outer start", "gate open", "inner start", "inner end",
                                             "outer end"}));
}

TEST_F(RoutineFixture, ConditionsAreTestedEachAtItsOwnTurnInStartOrder) {
    // Two queued waiters on one flag: the first resumes and closes the flag again before
    // the second is tested, so only one passes per opening.
    bool open = false;
    std::vector<int> order;
    auto waiter = [&](int id) -> Routine {
        co_await WaitUntil{[&] { return open; }};
        open = false;
        order.push_back(id);
    };
    host->StartRoutine(waiter(1));
    host->StartRoutine(waiter(2));
    open = true;
    // Testing all the conditions before resuming any routine would let both waiters through in
    // this frame.
    world.Tick(kFrame);
    EXPECT_EQ(order, (std::vector<int>{1}));
    open = true;
    world.Tick(kFrame);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(RoutineFixture, StopFromInsideItselfEndsIt) {
    int marks = 0;
    RoutineHandle slot;
    auto self = [&]() -> Routine {
        co_await NextFrame{};
        // Stopping does not cut the current step short: the code runs on to the next co_await, so
        // the first increment still happens and the second is never reached.
        host->StopRoutine(slot);
        ++marks;
        co_await NextFrame{};
        ++marks;
    };
    host->StartRoutine(self(), &slot);
    world.Advance(0.5f, kFrame);
    EXPECT_EQ(marks, 1);
}

TEST_F(RoutineFixture, StopFromItsOwnWaitConditionEndsItWithoutResuming) {
    int marks = 0;
    RoutineHandle slot;
    auto self = [&]() -> Routine {
        // The condition stops the routine and then reports true, and the stop must win. The slot
        // is written before the first step, so it is valid whenever the condition is first tested.
        co_await WaitUntil{[&] {
            host->StopRoutine(slot);
            return true;
        }};
        ++marks;
    };
    host->StartRoutine(self(), &slot);
    world.Tick(kFrame);
    EXPECT_EQ(marks, 0);
    EXPECT_FALSE(world.IsRoutineRunning(slot));
}

TEST_F(RoutineFixture, WaitWhileHoldsUntilItsConditionTurnsFalse) {
    bool busy = true;
    int marks = 0;
    auto waiter = [&]() -> Routine {
        co_await WaitWhile{[&] { return busy; }};
        ++marks;
    };
    host->StartRoutine(waiter());
    for (int i = 0; i < 3; ++i) world.Tick(kFrame);
    EXPECT_EQ(marks, 0);
    busy = false;
    world.Tick(kFrame);
    EXPECT_EQ(marks, 1);
}

TEST_F(RoutineFixture, ARoutineStartedByAnotherRunsItsFirstStepAtOnceAndTheRestNextFrame) {
    std::vector<std::string> log;
    auto started = [&]() -> Routine {
        log.push_back("started: first");
        co_await NextFrame{};
        log.push_back("started: second");
    };
    auto starter = [&]() -> Routine {
        co_await NextFrame{};
        // Returns once the new routine has reached its first wait, so that routine's line comes
        // ahead of the starter's next one. The new routine's second step must not run later in the
        // same pass.
        host->StartRoutine(started());
        log.push_back("starter: after the start");
    };
    host->StartRoutine(starter());
    world.Tick(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"started: first", "starter: after the start"}));
    world.Tick(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"started: first", "starter: after the start",
                                             "started: second"}));
}

// Two routines on `a`, one on `b`, each counting the frames it is resumed in.
struct StopCase {
    const char* name;
    std::function<void(Host& a, Host& b, RoutineHandle a1)> stop;
    // Whether each routine should still be running, and so count a frame, after the stop.
    bool a1Runs, a2Runs, b1Runs;
};

const StopCase kStopCases[] = {
    {"the owner stops one of its routines",
     [](Host& a, Host&, RoutineHandle a1) { a.StopRoutine(a1); }, false, true, true},
    {"another component's stop with the handle is ignored",
     [](Host&, Host& b, RoutineHandle a1) { b.StopRoutine(a1); }, true, true, true},
    {"stopping all of one component's routines spares the others'",
     [](Host& a, Host&, RoutineHandle) { a.StopAllRoutines(); }, false, false, true},
};

// GoogleTest finds this overload by argument lookup and shows the case's name in its messages.
void PrintTo(const StopCase& c, std::ostream* os) {
    *os << c.name;
}

class RoutineStops : public RoutineFixture, public ::testing::WithParamInterface<StopCase> {};

// Never ends by itself, so only a stop can keep its count from rising.
Routine CountFrames(int* frames) {
    for (;;) {
        co_await NextFrame{};
        ++*frames;
    }
}

TEST_P(RoutineStops, ReachOnlyTheRoutinesTheyName) {
    const auto& c = GetParam();
    Host* other = world.CreateObject("other").AddComponent<Host>();
    int a1Frames = 0, a2Frames = 0, b1Frames = 0;
    const RoutineHandle a1 = host->StartRoutine(CountFrames(&a1Frames));
    const RoutineHandle a2 = host->StartRoutine(CountFrames(&a2Frames));
    const RoutineHandle b1 = other->StartRoutine(CountFrames(&b1Frames));
    c.stop(*host, *other, a1);
    // One frame is enough: a routine left alone counts exactly 1, a stopped one stays at 0.
    world.Tick(kFrame);
    EXPECT_EQ(a1Frames, c.a1Runs ? 1 : 0);
    EXPECT_EQ(a2Frames, c.a2Runs ? 1 : 0);
    EXPECT_EQ(b1Frames, c.b1Runs ? 1 : 0);
    EXPECT_EQ(world.IsRoutineRunning(a1), c.a1Runs);
    EXPECT_EQ(world.IsRoutineRunning(a2), c.a2Runs);
    EXPECT_EQ(world.IsRoutineRunning(b1), c.b1Runs);
}

INSTANTIATE_TEST_SUITE_P(Cases, RoutineStops, ::testing::ValuesIn(kStopCases));

}  // namespace
