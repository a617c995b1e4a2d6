/*
 * Checks the shared time driver behind the timers: when it is made, which events it raises in a
 * frame and in what order, and how it ends with its world. Listen appends a word to one string for
 * each event, and Frame clears that string, runs one frame and returns it, so a whole frame is
 * compared as text. The driver belongs to the current World; with none, or during its teardown,
 * instance returns null.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/foundation/timers/SyncedTimer.h"
#include "game/foundation/timers/TimeInvoker.h"

using namespace engine;

namespace {

struct InvokerFixture : ::testing::Test {
    // Records the driver's events, one string per event, and per frame.
    void Listen() {
        TimeInvoker* driver = TimeInvoker::instance();
        subs.push_back(
            driver->OnUpdateTimeTickedEvent.Subscribe([this](float) { frame += "tick "; }));
        subs.push_back(
            driver->OnOneSyncedSecondTickedEvent.Subscribe([this] { frame += "second "; }));
        subs.push_back(
            driver->OnUpdateTimeUnscaledTickedEvent.Subscribe([this](float) { frame += "real "; }));
        subs.push_back(driver->OnOneSyncedSecondUnscaledTickedEvent.Subscribe(
            [this] { frame += "real-second "; }));
    }
    // Clearing first drops the events of earlier frames, including those run directly through
    // world.Tick or world.Advance.
    std::string Frame(float seconds) {
        frame.clear();
        world.Tick(seconds);
        return frame;
    }

    World world;
    std::string frame;
    // Declared after world and so destroyed before it: the subscriptions end while the driver
    // still exists.
    std::vector<Subscription> subs;
};

// Find must fail before the first call, which shows that the world does not make the driver by
// itself.
TEST_F(InvokerFixture, IsMadeOnFirstUseOnItsOwnPersistentObject) {
    EXPECT_EQ(world.Find(TimeInvoker::ObjectName), nullptr);
    TimeInvoker* driver = TimeInvoker::instance();
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->Owner().Name(), "[TIME INVOKER]");
    EXPECT_EQ(driver->Owner().GetScene(), &world.PersistentScene());
    EXPECT_EQ(TimeInvoker::instance(), driver);
}

TEST_F(InvokerFixture, SurvivesSceneChanges) {
    world.SetBuildList({{"a", [](Scene&) {}}, {"b", [](Scene&) {}}});
    world.LoadScene(0);
    TimeInvoker* driver = TimeInvoker::instance();
    world.UnloadSceneAsync(0);
    world.LoadSceneAsync(1);
    world.Advance(0.5f, 0.1f);
    EXPECT_EQ(TimeInvoker::instance(), driver);
}

// Four frames of 0.25 s fill a second, so the second events appear in the fourth, each right after
// the tick of its own clock.
TEST_F(InvokerFixture, RaisesGameTimeThenRealTimeEachWithItsSecond) {
    Listen();
    EXPECT_EQ(Frame(0.25f), "tick real ");
    EXPECT_EQ(Frame(0.25f), "tick real ");
    EXPECT_EQ(Frame(0.25f), "tick real ");
    EXPECT_EQ(Frame(0.25f), "tick second real real-second ");
}

// The big frame brings the sum to 2.51 s and one second is raised, leaving 1.51. The next frame
// makes it 1.52 and raises another, leaving 0.52, so the last one raises none.
TEST_F(InvokerFixture, AtMostOneSecondPerFrameAndTheExcessCarriesOver) {
    Listen();
    world.GetTime().maximumDeltaTime = 5;
    world.Tick(0.01f);
    EXPECT_EQ(Frame(2.5f), "tick second real real-second ");
    EXPECT_EQ(Frame(0.01f), "tick second real real-second ");
    EXPECT_EQ(Frame(0.01f), "tick real ");
}

// At scale 0 the game tick is still raised every frame, but its second never fills.
TEST_F(InvokerFixture, GameSecondsStopAtTimeScaleZero) {
    Listen();
    Time::SetTimeScale(0);
    world.Advance(0.75f, 0.25f);
    EXPECT_EQ(Frame(0.25f), "tick real real-second ");
}

TEST_F(InvokerFixture, AStalledFrameAddsOnlyTheCappedRealTime) {
    SyncedTimer timer(TimerType::OneSecTickUnscaled, 10.0f);
    timer.Start();
    world.Tick(0.01f);
    world.Tick(30.0f);  // back from the background
    // A backlog of whole seconds would be paid out one per frame, so this extra frame would show
    // it.
    world.Tick(0.01f);
    EXPECT_FLOAT_EQ(timer.remainingSeconds(), 10.0f);
    world.Advance(1.0f, 0.1f);
    EXPECT_FLOAT_EQ(timer.remainingSeconds(), 9.0f);
}

TEST(TimeInvokerWithoutWorld, IsNull) {
    LogCapture log;
    EXPECT_EQ(TimeInvoker::instance(), nullptr);
    SyncedTimer timer(TimerType::UpdateTick, 1.0f);
    timer.Start();
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(log.Count("no time driver", LogLevel::Warning), 1);
}

// Starts a timer and reads the driver from its destroy call, as a scene object would.
struct StartsTimerOnDestroy : Component {
    bool* sawDriver = nullptr;
    SyncedTimer timer{TimerType::UpdateTick, 1.0f};

protected:
    void OnDestroyed() override {
        *sawDriver = TimeInvoker::instance() != nullptr;
        timer.Start();
    }
};

TEST(TimeInvokerAtShutdown, ReadingItMakesNoNewObject) {
    // Starts as true, so a false at the end also proves that OnDestroyed ran.
    bool sawDriver = true;
    {
        World world;
        TimeInvoker::instance();  // the driver exists before the teardown
        world.CreateObject("game object").AddComponent<StartsTimerOnDestroy>()->sawDriver =
            &sawDriver;
    }
    EXPECT_FALSE(sawDriver);
}

TEST(TimeInvokerAcrossWorlds, ANewWorldGetsItsOwnDriver) {
    TimeInvoker* first = nullptr;
    {
        World world;
        first = TimeInvoker::instance();
        ASSERT_NE(first, nullptr);
    }
    World world;
    TimeInvoker* second = TimeInvoker::instance();
    ASSERT_NE(second, nullptr);
    // Compares the owning world and not the two driver pointers, since the new driver may get the
    // freed one's address.
    EXPECT_EQ(&second->GetWorld(), &world);
    EXPECT_NE(world.Find(TimeInvoker::ObjectName), nullptr);
}

}  // namespace
