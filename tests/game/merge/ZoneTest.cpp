/*
 * Plays the dead zone at the launcher's end of the board frame by frame. A block that rests below
 * z 2.3 is counted through its ZoneChecker, which raises an event; DeadZone then counts down from
 * 7 s, blinks the overlay and raises GameOverEvent if the zone is not emptied in time. ZoneTest
 * records those announcements, and the tests place or shoot blocks, let time pass and read the
 * count, the time left or the overlay. ClearZone sweeps blocks back into the pool so that play can
 * go on.
 */
#include <cmath>
#include <optional>

#include "MergeFixture.h"
#include "engine/render/MeshRenderer.h"
#include "game/merge/ZoneChecker.h"
#include "tests/support/merge/WatchedAdAgent.h"

namespace {

using engine::Vec3;

class ZoneTest : public MergeTest {
public:
    void SetUp() override {
        Build();
        _over = DeadZone::GameOverEvent.Subscribe([this] {
            ++gameOvers;
            // Only the first time is kept, so a repeated announcement shows in the count and does
            // not move the moment being measured.
            if (!gameOverAt) gameOverAt = world.GetTime().time;
        });
    }
    // A block resting on the board at `z` (counted at its first check).
    Block* RestAt(float x, float z) { return Place({x, 0.5f, z}, 0); }
    float OverlayAlpha() const {
        return world.Find("AlarmZone")->GetComponent<engine::MeshRenderer>()->GetMaterial().color.a;
    }
    void Step(float seconds, float frame) {
        // Rounded, because a quotient a hair under a whole number would lose a frame if truncated:
        // 0.5 s makes 30 frames of 1/60 s or 2 of 0.25 s.
        const int frames = int(std::lround(seconds / frame));
        for (int i = 0; i < frames; ++i) {
            engine::Input::NewFrame();
            world.Tick(frame);
        }
    }

    int gameOvers = 0;
    std::optional<double> gameOverAt;

private:
    engine::Subscription _over;
};

TEST_F(ZoneTest, WaitingBlockOnTheLaunchPositionNeverCounts) {
    ASSERT_LT(spawner->CurrentBlock()->GetTransform().Position().z, 2.3f);
    Run(10.0f);
    EXPECT_EQ(deadZone->CountBlocksInZone(), 0);
    EXPECT_EQ(gameOvers, 0);
}

// One block resting below the line ends the game 7 s after it was first counted; a frame
// step that lands the countdown on exactly zero ends it too.
struct CountdownCase {
    float frame;  // s per frame
};
void PrintTo(const CountdownCase& c, std::ostream* os) {
    *os << "frame " << c.frame << " s";
}
class CountdownTest : public ZoneTest, public ::testing::WithParamInterface<CountdownCase> {};

TEST_P(CountdownTest, BlockLingeringInTheDeadZoneEndsTheGameAfterSevenSeconds) {
    const float frame = GetParam().frame;
    std::optional<double> countedAt;
    auto entered =
        ZoneChecker::EnterDeadZoneEvent.Subscribe([&](int) { countedAt = world.GetTime().time; });
    RestAt(0.0f, 2.0f);
    Step(0.5f, frame);
    ASSERT_TRUE(countedAt);
    EXPECT_TRUE(deadZone->IsAlarmPlaying());
    // Only 6.5 s have passed after this, so the 7 s cannot be over; the next step makes 8 s, which
    // leaves room for the delay before the first count.
    Step(6.0f, frame);
    EXPECT_EQ(gameOvers, 0);
    Step(1.5f, frame);
    ASSERT_EQ(gameOvers, 1);
    EXPECT_NEAR(*gameOverAt - *countedAt, 7.0, frame + 1e-3);
    EXPECT_TRUE(deadZone->IsGameOver());
    EXPECT_TRUE(world.FindComponent<DeadZone>() && world.Find("GameOverPanel"));
    Step(3.0f, frame);
    EXPECT_EQ(gameOvers, 1) << "announced once";
}

// 28 frames of 0.25 s add up to exactly 7 s, with no rounding in binary, which is the case of
// landing on zero.
INSTANTIATE_TEST_SUITE_P(Zones, CountdownTest,
                         ::testing::Values(CountdownCase{1.0f / 60.0f}, CountdownCase{0.25f}));

TEST_F(ZoneTest, AlarmBlinksFasterForSixPointNineSecondsAndEndsAtFullAlpha) {
    RestAt(0.0f, 2.0f);
    ASSERT_TRUE(RunUntil([&] { return deadZone->HaveBlockInZone(); }, 1.0f));
    // 4 passes of 0.5 s: alpha 1 at 0.5 s and 0 at 1.0 s.
    std::vector<float> samples;
    // Samples fall about 0.5, 1.0, 7.0 and 7.05 s after the count; the third is not compared. By
    // the last the 6.9 s alarm is over and the overlay holds its end value.
    for (float t : {0.5f, 0.5f, 6.0f, 0.05f}) {
        Run(t);
        samples.push_back(OverlayAlpha());
    }
    EXPECT_NEAR(samples[0], 1.0f, 0.05f);
    EXPECT_NEAR(samples[1], 0.0f, 0.05f);
    EXPECT_NEAR(samples[3], 1.0f, 1e-3f) << "the last pass ends lit";
    EXPECT_FALSE(deadZone->IsAlarmPlaying());
}

TEST_F(ZoneTest, ZoneEmptiedInTimeRefillsTheCountdownAndStopsTheAlarm) {
    Block* block = RestAt(0.0f, 2.0f);
    Run(5.0f);
    ASSERT_TRUE(deadZone->HaveBlockInZone());
    EXPECT_LT(deadZone->TimeLeft(), 2.5f);
    block->ReturnToPool();  // merged or blown away
    // Checked with no frame in between: returning the block to the pool has to empty the zone at
    // once.
    EXPECT_FALSE(deadZone->HaveBlockInZone());
    EXPECT_FLOAT_EQ(deadZone->TimeLeft(), 7.0f);
    EXPECT_FALSE(deadZone->IsAlarmPlaying());
    Run(0.3f);
    EXPECT_NEAR(OverlayAlpha(), 0.0f, 1e-3f) << "faded out in 0.25 s";
    Run(10.0f);
    EXPECT_EQ(gameOvers, 0);
}

TEST_F(ZoneTest, MoreItemsEnteringDoNotExtendTheCountdown) {
    RestAt(-1.0f, 2.0f);
    Run(0.3f);
    const double first = world.GetTime().time;
    Run(3.0f);
    RestAt(1.0f, 1.8f);
    Run(3.0f);
    EXPECT_EQ(deadZone->CountBlocksInZone(), 2);
    ASSERT_TRUE(RunUntil([&] { return gameOvers > 0; }, 3.0f));
    // The time in first is read up to 0.3 s after the true first count, hence the tolerance. A
    // countdown restarted by the second block would end beyond the 3 s waited above.
    EXPECT_NEAR(*gameOverAt - first, 7.0, 0.3);
}

TEST_F(ZoneTest, ShotBlockIsNotCountedBeforeOneSecondAfterTheShot) {
    // A wall of blocks right in front of the launcher keeps the shot block in the zone.
    for (float x : {-2.0f, -1.0f, 0.0f, 1.0f, 2.0f}) Place({x, 0.5f, 1.6f}, 5 + int(x + 2));
    Run(0.5f);
    Item* shot = spawner->CurrentBlock();
    auto* zone = shot->GetComponent<ZoneChecker>();
    ShootAt(0.0f, 2);
    const double shotAt = world.GetTime().time;
    ASSERT_TRUE(RunUntil([&] { return zone->IsStayingInDeadZone(); }, 2.0f));
    const double countedAfter = world.GetTime().time - shotAt;
    EXPECT_GE(countedAfter, 1.0 - 1e-3);
    EXPECT_LT(countedAfter, 1.0 + 2.5 * kFrameStep);
    EXPECT_LT(shot->GetTransform().Position().z, 2.3f);
}

TEST_F(ZoneTest, ClearZoneSweepsItemsBelowTheClearLineAndPlayGoesOn) {
    Block* near = RestAt(-1.0f, 2.0f);
    // Lies above the dead line at 2.3 yet is swept, so the clear line reaches further up, to
    // somewhere between 4 and 6.
    Block* middle = RestAt(0.0f, 4.0f);
    Block* far = RestAt(1.0f, 6.0f);
    Item* waiting = spawner->CurrentBlock();
    Run(8.0f);
    ASSERT_TRUE(deadZone->IsGameOver());
    ASSERT_TRUE(world.Find("GameOverPanel"));
    world.CreateObject("Ads").AddComponent<testsupport::WatchedAdAgent>();
    Click("Continue");  // the offer's ad watched
    EXPECT_FALSE(near->Owner().ActiveSelf());
    EXPECT_FALSE(middle->Owner().ActiveSelf());
    EXPECT_TRUE(far->Owner().ActiveSelf());
    EXPECT_TRUE(waiting->Owner().ActiveSelf()) << "the waiting item stays";
    EXPECT_FALSE(deadZone->IsGameOver());
    EXPECT_EQ(deadZone->CountBlocksInZone(), 0);
    EXPECT_FLOAT_EQ(deadZone->TimeLeft(), 7.0f);
    EXPECT_EQ(world.Find("GameOverPanel"), nullptr);
    Run(10.0f);
    EXPECT_EQ(gameOvers, 1);
}

// Cleared items go back to the pool: filling the clear zone and clearing it again and
// again reuses the same clones, where switching them off only would make six more a time.
TEST_F(ZoneTest, ClearedBlocksGoBackToThePoolAndAreReused) {
    const auto clones = [&] { return world.FindComponents<Block>(true).size(); };
    size_t afterFirst = 0;
    for (int round = 0; round < 150; ++round) {
        std::vector<Block*> placed;
        // Six different values, so nothing merges before the sweep.
        for (int i = 0; i < 6; ++i)
            placed.push_back(Place({-2.5f + float(i), 0.5f, 3.0f + float(i % 2)}, i));
        Run(0.3f);
        deadZone->ClearZone();
        for (Block* block : placed) {
            ASSERT_NE(block, nullptr);
            ASSERT_FALSE(block->Owner().ActiveSelf()) << "round " << round;
            ASSERT_FALSE(IsOut(spawner->Pool(), block)) << "round " << round << ": still out";
        }
        // The pool may grow in the first round only; all 150 rounds have to end with this same
        // number of clones.
        if (round == 0) afterFirst = clones();
    }
    EXPECT_EQ(clones(), afterFirst);
    EXPECT_LE(afterFirst, 8u) << "six board blocks and the waiting one";
}

// The line itself belongs to neither side, so a block that starts there uncounted stays uncounted.
TEST_F(ZoneTest, BlockExactlyOnTheLineKeepsItsState) {
    RestAt(0.0f, 2.3f);
    Run(2.0f);
    EXPECT_EQ(deadZone->CountBlocksInZone(), 0);
}

TEST_F(ZoneTest, StrayExitNeverDrivesTheCountBelowZero) {
    ZoneChecker::ExitDeadZoneEvent.Raise(-1);
    // Were the count to fall to -1, the block entering next would only bring it to 0 and the zone
    // would seem empty.
    EXPECT_EQ(deadZone->CountBlocksInZone(), 0);
    RestAt(0.0f, 2.0f);
    Run(0.5f);
    EXPECT_TRUE(deadZone->HaveBlockInZone());
}

}  // namespace
