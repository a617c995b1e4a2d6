/*
 * Plays the launcher through its cycle: an item waits on the launch line, is dragged and shot, and
 * after a one-second countdown the next one takes its place. Pointer events and button clicks go
 * in, frames advance the world, and results are read from the spawner, the items and their bodies.
 * Arming a special item sets the waiting block aside as PreviousBlock(), to return after the shot.
 * Tests that need given stocks or a given largest index swap in a fake progress record after
 * Build(); the start-layout tests build the scene themselves and so look up the spawner too.
 */
#include <cmath>
#include <map>

#include "MergeFixture.h"
#include "game/merge/Dynamite.h"
#include "game/merge/UniqueBlock.h"
#include "game/shell/sounds/GameSounds.h"

namespace {

using engine::Freeze;
using engine::Vec3;

// The block may turn about the vertical but not tip over. Freezing all rotation would fail this
// check as well.
bool TiltFrozen(const engine::Rigidbody& body) {
    return engine::Has(body.Constraints(), Freeze::RotationX) &&
           engine::Has(body.Constraints(), Freeze::RotationZ) &&
           !engine::Has(body.Constraints(), Freeze::RotationY);
}

TEST_F(MergeTest, ShotBlockSlidesUpTheBoardWithItsTiltFrozenForAtLeastASecond) {
    Build();
    Item* item = spawner->CurrentBlock();
    ASSERT_NE(item, nullptr);
    // Fetched while the item still waits, because CurrentBlock() is null once it has been shot.
    auto* body = item->GetComponent<engine::Rigidbody>();
    const float startZ = item->GetTransform().Position().z;

    ShootAt(0.0f, 2);
    EXPECT_EQ(spawner->CurrentBlock(), nullptr);
    Frame();
    EXPECT_GT(body->Velocity().z, 5.0f);
    const double shotAt = world.GetTime().time;
    // Checks each frame of the second, not just its end, so that a short release of the
    // constraints in between cannot slip through.
    while (world.GetTime().time < shotAt + 1.0) {
        EXPECT_TRUE(TiltFrozen(*body)) << "at " << world.GetTime().time - shotAt << " s";
        // A dot product of 0.999 allows a tilt of about 2.6 degrees.
        EXPECT_GT(glm::dot(item->GetTransform().Up(), Vec3(0, 1, 0)), 0.999f);
        Frame();
    }
    EXPECT_GT(item->GetTransform().Position().z, startZ + 3.0f);
    // Free to turn again once it has come to rest.
    EXPECT_TRUE(RunUntil([&] { return body->Constraints() == Freeze::None; }, 10.0f));
    // Read in the same frame in which the constraints were seen cleared: they may go only when the
    // body has stopped.
    EXPECT_FLOAT_EQ(body->Speed(), 0.0f);
}

TEST_F(MergeTest, DragSlidesTheWaitingBlockAlongTheLaunchLineAndStopsAtItsEnds) {
    Build();
    Item* item = spawner->CurrentBlock();
    const Vec3 start = item->GetTransform().Position();
    struct Case {
        float aimX;     // where the finger points (floor x)
        float expectX;  // where the block ends up
    };
    // The last two cases aim at 2.4, beyond the end of the line, and the block must stop at 1.8 on
    // that side.
    const Case cases[] = {{1.0f, 1.0f}, {-0.5f, -0.5f}, {2.4f, 1.8f}, {-2.4f, -1.8f}};
    for (const Case& c : cases) {
        const engine::Vec2 p = AimAt(c.aimX);
        Frame([&] { engine::Input::PointerDown(0, p); });
        // The block slides after the finger rather than jumping to it, so it gets 40 frames to
        // arrive.
        for (int i = 0; i < 40; ++i) Frame([&] { engine::Input::PointerMove(0, p); });
        const Vec3 at = item->GetTransform().Position();
        EXPECT_NEAR(at.x, c.expectX, 0.03f) << "aimed at " << c.aimX;
        EXPECT_NEAR(at.z, start.z, 0.05f);
        // Ends the touch without a shot, which leaves the same item waiting for the next case.
        Frame([&] { engine::Input::PointerCancel(0); });
    }
    EXPECT_EQ(spawner->CurrentBlock(), item) << "a cancelled touch does not shoot";
}

TEST_F(MergeTest, NextBlockWaitsOneSecondAfterTheShot) {
    Build();
    ShootAt(0.0f, 2);
    const double shotAt = world.GetTime().time;
    ASSERT_TRUE(RunUntil([&] { return spawner->CurrentBlock() != nullptr; }, 3.0f));
    // The new block can be noticed only on a frame boundary, hence a tolerance of one and a half
    // frames.
    EXPECT_NEAR(world.GetTime().time - shotAt, 1.0, 1.5 * kFrameStep);
    Item* next = spawner->CurrentBlock();
    EXPECT_TRUE(next->IsOnTheStart());
    EXPECT_NEAR(glm::length(next->GetTransform().Position() - Vec3(0, 0.5f, 0)), 0.0f, 1e-4f);
}

// The value of every new block: index uniform in [0, min(4, largest index of the run)],
// empty with the remote chance, both draws always made.
struct DrawCase {
    // Can be negative: -3 still allows index 0. With 9 the cap of 4 applies, giving the five
    // indices 0 to 4.
    int maxFound;        // the run's largest index in the progress record
    // A percentage written as text: "100" makes each block empty, a share of 1.0.
    const char* chance;  // remote "empty_block_chance"; null keeps the in-app default
    int highest;         // highest index that may be drawn
    double emptyShare;   // expected share of empty blocks
};
void PrintTo(const DrawCase& c, std::ostream* os) {
    *os << "largest " << c.maxFound << ", chance " << (c.chance ? c.chance : "default");
}
class BlockDrawTest : public MergeTest, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(BlockDrawTest, NewBlocksTakeTheirValueFromTheAllowedRange) {
    const DrawCase c = GetParam();
    // The remote value is set before Build and the progress record replaced after it. The block
    // already waiting was drawn without that record, and the loop throws it away before counting
    // anything.
    if (c.chance) WithRemote({{"empty_block_chance", std::string(c.chance)}});
    Build();
    UseFakeProgress({.MaxFoundBlockIndex = c.maxFound});
    // Enough draws to keep chance inside the tolerances. At a share of 0.05 the standard deviation
    // is about 0.004, against 0.015 allowed; with five values each expects some 570 blocks,
    // deviating by about 21, against 85 allowed.
    constexpr int kDraws = 3000;
    std::map<int, int> counts;
    int empty = 0;
    for (int i = 0; i < kDraws; ++i) {
        // The waiting block leaves; the launcher draws the next one.
        spawner->CurrentBlock()->ReturnToPool();
        spawner->SetNewBlockAtStart();
        auto* block = dynamic_cast<Block*>(spawner->CurrentBlock());
        ASSERT_NE(block, nullptr);
        if (block->IsEmptyBlock())
            ++empty;
        else
            ++counts[block->Index()];
    }
    const double share = double(empty) / kDraws;
    // Shares of 0 and 1 leave nothing to chance, so they must match exactly.
    EXPECT_NEAR(share, c.emptyShare, c.emptyShare > 0 && c.emptyShare < 1 ? 0.015 : 0.0);
    // With nothing but empty blocks `counts` has no entries, and begin() and rbegin() below could
    // not be read.
    if (empty == kDraws) return;
    // std::map keeps its keys sorted, so the first and last entries are the lowest and highest
    // index drawn.
    EXPECT_EQ(counts.begin()->first, 0);
    EXPECT_EQ(counts.rbegin()->first, c.highest);
    const double expected = double(kDraws - empty) / (c.highest + 1);
    // An index that was never drawn has no entry here, but its absence pushes up the others: with
    // four values in place of five each gets about 712, well over the 655 allowed.
    for (const auto& [index, n] : counts)
        EXPECT_NEAR(n, expected, 0.15 * expected) << "index " << index;
}

INSTANTIATE_TEST_SUITE_P(Launcher, BlockDrawTest,
                         ::testing::Values(
                             // largest index, chance, highest drawn, empty share
                             DrawCase{0, nullptr, 0, 0.05}, DrawCase{2, nullptr, 2, 0.05},
                             DrawCase{9, nullptr, 4, 0.05}, DrawCase{-3, nullptr, 0, 0.05},
                             DrawCase{9, "0", 4, 0.0}, DrawCase{9, "100", 4, 1.0}));

TEST_F(MergeTest, NewGameDropsTheStartLayoutInOneByOneThenPutsTheFirstBlockInPlace) {
    auto def = QuietDef();
    const std::vector<BlockPositionIndex> entries = {
        {{-1.2f, 0.5f, 10.0f}, 2}, {{0.0f, 0.5f, 11.2f}, 0}, {{1.2f, 0.5f, 10.0f}, 5}};
    // With a single layout to choose from, the start position is known.
    def.layouts = std::vector<StartBlockPlacementTemplate>{StartBlockPlacementTemplate(entries)};
    scenes::BuildMergeSceneWith(def);
    spawner = world.FindComponent<Spawner>();
    Frame();  // the scene starts: the first block is taken 5 units above its place

    std::vector<double> takenAt;
    size_t seen = 0;
    ASSERT_TRUE(RunUntil(
        [&] {
            const auto blocks = BoardBlocks();
            // Notes the time at which each block first appears; `seen` keeps blocks from earlier
            // frames from being recorded again.
            while (seen < blocks.size()) {
                takenAt.push_back(world.GetTime().time);
                ++seen;
            }
            return spawner->CurrentBlock() != nullptr;
        },
        3.0f));
    ASSERT_EQ(takenAt.size(), entries.size());
    EXPECT_NEAR(takenAt[1] - takenAt[0], 0.2, 1.5 * kFrameStep);
    EXPECT_NEAR(takenAt[2] - takenAt[1], 0.2, 1.5 * kFrameStep);
    EXPECT_NEAR(world.GetTime().time - takenAt[2], 0.2, 2.5 * kFrameStep);

    // Time for the blocks to settle before their places are compared.
    Run(1.0f);
    const auto blocks = BoardBlocks();
    ASSERT_EQ(blocks.size(), entries.size());
    // Relies on BoardBlocks() listing the blocks in the order of the layout's entries.
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(blocks[i]->Index(), entries[i].Index);
        EXPECT_LT(glm::length(blocks[i]->GetTransform().Position() - entries[i].Position), 0.05f);
        EXPECT_FALSE(blocks[i]->GetComponent<engine::Rigidbody>()->IsKinematic());
        EXPECT_FALSE(blocks[i]->IsOnTheStart());
    }
}

TEST_F(MergeTest, ArmedDynamiteIsChargedAndTheSetAsideBlockReturnsAfterTheShot) {
    Build();
    FakeProgress& fake = UseFakeProgress({.DynamiteCount = 2});
    int used = 0;
    auto sub = Spawner::UsedDynamiteEvent.Subscribe([&] { ++used; });
    auto* waiting = dynamic_cast<Block*>(spawner->CurrentBlock());
    // A known value, so that the end of the test can tell this block came back unchanged and was
    // not drawn anew.
    waiting->SetBlockValue(3);

    Click("Dynamite");
    ASSERT_NE(dynamic_cast<Dynamite*>(spawner->CurrentBlock()), nullptr);
    EXPECT_EQ(spawner->PreviousBlock(), waiting);
    EXPECT_FALSE(waiting->Owner().ActiveSelf());
    // The stock is charged on arming, before any shot.
    EXPECT_EQ(fake.record.DynamiteCount, 1);
    EXPECT_EQ(used, 1);

    // Arming again while dynamite waits does nothing.
    Click("Dynamite");
    EXPECT_EQ(fake.record.DynamiteCount, 1);

    ShootAt(0.0f, 2);
    const double shotAt = world.GetTime().time;
    ASSERT_TRUE(RunUntil([&] { return spawner->CurrentBlock() != nullptr; }, 3.0f));
    EXPECT_NEAR(world.GetTime().time - shotAt, 1.0, 1.5 * kFrameStep);
    EXPECT_EQ(spawner->CurrentBlock(), waiting);
    EXPECT_EQ(waiting->Index(), 3);
    EXPECT_TRUE(waiting->IsOnTheStart());
    EXPECT_EQ(spawner->PreviousBlock(), nullptr);
}

TEST_F(MergeTest, ArmButtonsDoNothingWithAnEmptyStockOrDuringTheCountdown) {
    Build();
    FakeProgress& fake = UseFakeProgress({.DynamiteCount = 0, .UniqueBlockCount = 1});
    Item* waiting = spawner->CurrentBlock();
    Click("Dynamite");
    EXPECT_EQ(spawner->CurrentBlock(), waiting);
    EXPECT_EQ(fake.dynamiteChanges, 0);

    ShootAt(0.0f, 2);
    // One wildcard is in stock, so it is the countdown alone that must refuse this press.
    Click("Wildcard");  // counting down
    EXPECT_EQ(spawner->CurrentBlock(), nullptr);
    EXPECT_EQ(fake.uniqueChanges, 0);
    Run(1.0f);
    EXPECT_NE(dynamic_cast<Block*>(spawner->CurrentBlock()), nullptr);
}

TEST_F(MergeTest, ASecondSetAsideGoesBackToThePoolInsteadOfHidingABlockForGood) {
    Build();
    UseFakeProgress({.DynamiteCount = 3});
    auto* original = dynamic_cast<Block*>(spawner->CurrentBlock());
    original->SetBlockValue(2);
    // The first set-aside: the original block moves to PreviousBlock(). Index 12 stands for 8192,
    // as values double from 2 at index 0.
    spawner->SetMaxBlockAtStart();
    auto* maxBlock = dynamic_cast<Block*>(spawner->CurrentBlock());
    ASSERT_NE(maxBlock, original);
    EXPECT_EQ(maxBlock->Index(), 12);
    EXPECT_EQ(spawner->PreviousBlock(), original);

    // There is one place for a set-aside block and the original holds it. The block now waiting
    // therefore goes back to the pool, and the original is still the one to return after the shot.
    spawner->SetDynamiteAtStart();
    EXPECT_NE(dynamic_cast<Dynamite*>(spawner->CurrentBlock()), nullptr);
    EXPECT_FALSE(IsOut(spawner->Pool(), maxBlock)) << "the 8192 block went back to the pool";
    EXPECT_EQ(spawner->PreviousBlock(), original);

    ShootAt(0.0f, 2);
    Run(1.1f);
    EXPECT_EQ(spawner->CurrentBlock(), original);
    EXPECT_EQ(original->Index(), 2);
}

TEST_F(MergeTest, ArmingDuringTheStartLayoutLeavesNoOrphanOnTheLaunchPosition) {
    auto def = QuietDef();
    def.layouts = std::vector<StartBlockPlacementTemplate>{StartBlockPlacementTemplate(
        {{{-1.2f, 0.5f, 10}, 1}, {{0, 0.5f, 10}, 2}, {{1.2f, 0.5f, 10}, 3}})};
    // Listening starts before the scene is built, so messages from its first frame are counted
    // too.
    engine::LogCapture log;
    scenes::BuildMergeSceneWith(def);
    spawner = world.FindComponent<Spawner>();
    Frame();
    // Three blocks go in 0.2 s apart, so the layout is still under way after one frame; the call
    // below would test nothing otherwise.
    ASSERT_TRUE(spawner->IsLayingOut());
    spawner->SetDynamiteAtStart();  // the start check must not make a block mid-layout
    EXPECT_EQ(log.Count("Check Start: Empty current block!!!"), 0);
    EXPECT_EQ(spawner->CurrentBlock(), nullptr);

    Run(1.0f);
    ASSERT_NE(spawner->CurrentBlock(), nullptr);
    int onStart = 0;
    // Counts over all items found in the world, not just the spawner's current one, so a second
    // item left on the launch position would be noticed.
    for (const Item* item : world.FindComponents<Item>()) onStart += item->IsOnTheStart() ? 1 : 0;
    EXPECT_EQ(onStart, 1);
}

TEST_F(MergeTest, StartCheckRepairsALauncherWithNothingWaiting) {
    Build();
    UseFakeProgress({.DynamiteCount = 1});
    // Taking the block away behind the launcher's back leaves it empty with no countdown started
    // by a shot.
    spawner->CurrentBlock()->ReturnToPool();
    ASSERT_EQ(spawner->CurrentBlock(), nullptr);
    engine::LogCapture log;
    spawner->SetDynamiteAtStart();
    EXPECT_EQ(log.Count("Check Start: Empty current block!!!"), 1);
    EXPECT_NE(dynamic_cast<Dynamite*>(spawner->CurrentBlock()), nullptr);
    // The check first supplies a block, then the dynamite sets that block aside, so both places
    // are filled after the one call.
    EXPECT_NE(dynamic_cast<Block*>(spawner->PreviousBlock()), nullptr);
}

TEST_F(MergeTest, WaitingBlockMergedAwayIsFollowedByTheNextOne) {
    Build();
    auto* waiting = dynamic_cast<Block*>(spawner->CurrentBlock());
    waiting->SetBlockValue(1);
    // A block of the same value slides back onto the launch position.
    Place({0.9f, 0.5f, 0.0f}, 1);
    // Being back in the pool is the sign that the waiting block was used up by the merge. No shot
    // took place, yet the launcher has to bring the next block all the same.
    ASSERT_TRUE(RunUntil([&] { return !IsOut(spawner->Pool(), waiting); }, 1.0f));
    EXPECT_EQ(spawner->CurrentBlock(), nullptr);
    ASSERT_TRUE(RunUntil([&] { return spawner->CurrentBlock() != nullptr; }, 1.5f));
    EXPECT_TRUE(spawner->CurrentBlock()->IsOnTheStart());
}

TEST_F(MergeTest, LaunchSoundPlaysOnTheShot) {
    // The null device lets playback be checked without any sound output. The system is added
    // before Build so that it is there when the scene's audio sources are made.
    auto& audio = world.AddSystem<engine::AudioWorld>(std::make_unique<engine::NullAudioDevice>(),
                                                      sounds::BuildGameSoundBank());
    Build();
    auto* source = spawner->GetComponent<engine::AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_FALSE(source->IsPlaying());
    ShootAt(0.0f, 2);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NE(audio.Clip("block_launch"), nullptr);
}

}  // namespace
