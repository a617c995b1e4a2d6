/*
 * Plays out merges on the real merge scene and checks what is left on the board, in the pool and
 * in the player's record. A test places or shoots blocks, steps frames with Run() or RunUntil(),
 * and reads the collision events gathered by a MergeLog, which has to exist before the blocks
 * meet. Later tests break a merge off halfway or reuse a returned clone, where leftover state
 * would show. Merge durations come from remote config, set before the scene is built.
 */
#include <cmath>

#include "MergeFixture.h"
#include "engine/render/MeshRenderer.h"
#include "game/merge/Dynamite.h"
#include "game/merge/UniqueBlock.h"

namespace {

using engine::Vec3;

// The index is that of the blocks that met, not of the result: two blocks of index 3 are logged as
// 3 and leave a block of index 4.
struct Merge {
    int index;
    Vec3 position;
    double at;  // s of game time
};

// Records every completed merge.
class MergeLog {
public:
    // The handler keeps this log's address and a reference to the world, so the log must stay
    // where it was made and the world must outlive it.
    explicit MergeLog(const engine::World& world)
        : _sub(Block::BlocksCollidedEvent.Subscribe([this, &world](int index, Vec3 p) {
              merges.push_back({index, p, world.GetTime().time});
          })) {}
    std::vector<Merge> merges;

private:
    // Declared after merges, so the list exists before the first event can arrive and is destroyed
    // only after the subscription.
    engine::Subscription _sub;
};

// Takes the first enabled renderer, since a block may carry others that are switched off; with
// none enabled it gives a default colour.
engine::Color RendererColor(const Block& block) {
    for (auto* r : block.Owner().GetComponentsInChildren<engine::MeshRenderer>())
        if (r->Enabled()) return r->GetMaterial().color;
    return {};
}

int CountOfIndex(const std::vector<Block*>& blocks, int index) {
    int n = 0;
    // Empty blocks are skipped explicitly because they have an index too and would otherwise be
    // counted as numbered ones.
    for (const Block* b : blocks) n += (!b->IsEmptyBlock() && b->Index() == index) ? 1 : 0;
    return n;
}

// Two touching blocks of one value merge once, at their midpoint, after the merge time;
// whichever of the two was made first (and so acts) does not matter.
struct PairCase {
    // The value index both blocks share; the merged block is expected at index + 1.
    int index;
    const char* mergeTime;  // remote "merge_blocks_time"; null keeps the in-app 0.1
    float seconds;          // expected merge duration
    bool olderOnTheLeft;
};
void PrintTo(const PairCase& c, std::ostream* os) {
    *os << "index " << c.index << ", merge time " << (c.mergeTime ? c.mergeTime : "default")
        << (c.olderOnTheLeft ? ", older left" : ", older right");
}
class PairMergeTest : public MergeTest, public ::testing::WithParamInterface<PairCase> {};

TEST_P(PairMergeTest, TouchingEqualBlocksMergeOnceAtTheirMidpoint) {
    const PairCase c = GetParam();
    // Set before Build() so that the scene starts with the value already there. A null time leaves
    // remote config alone and the default duration applies.
    if (c.mergeTime) WithRemote({{"merge_blocks_time", std::string(c.mergeTime)}});
    Build();
    MergeLog log(world);
    // The centres are one unit apart, which makes the blocks touch without a push, and their
    // midpoint is x = 0.
    const Vec3 left(-0.5f, 0.5f, 8.0f), right(0.5f, 0.5f, 8.0f);
    // Held as ItemRef, not as plain pointers: the pool may hand one of these clones out again as
    // the merged block, and a pointer would then show an active block.
    const ItemRef<> older = Place(c.olderOnTheLeft ? left : right, c.index);
    const ItemRef<> younger = Place(c.olderOnTheLeft ? right : left, c.index);
    // Read before any further frame runs, so the measured time includes the short wait for first
    // contact; the tolerance of 0.02 s plus one and a half frames allows for it.
    const double placedAt = world.GetTime().time;

    ASSERT_TRUE(RunUntil([&] { return !log.merges.empty(); }, 1.0f));
    // The contact begins at the first physics step after the blocks were placed.
    EXPECT_NEAR(log.merges[0].at - placedAt, c.seconds, 0.02 + 1.5 * kFrameStep);
    EXPECT_EQ(log.merges[0].index, c.index);
    EXPECT_LT(glm::length(log.merges[0].position - Vec3(0, 0.5f, 8.0f)), 0.01f);
    // Both left the board (a clone may already be back as the merged block).
    EXPECT_FALSE(older.Active());
    EXPECT_FALSE(younger.Active());

    // A further second gives a repeated merge of the same pair time to show up as a second event.
    Run(1.0f);
    EXPECT_EQ(log.merges.size(), 1u);
    // The progress asked for the next value where they met.
    const auto board = BoardBlocks();
    ASSERT_EQ(board.size(), 1u);
    EXPECT_EQ(board[0]->Index(), c.index + 1);
}

// Index 3 runs with both placement orders at the default time; 0 and 10 add other values with
// longer remote times.
INSTANTIATE_TEST_SUITE_P(Merging, PairMergeTest,
                         ::testing::Values(
                             // value index, remote merge time, expected duration, older block left
                             PairCase{3, nullptr, 0.1f, true}, PairCase{3, nullptr, 0.1f, false},
                             PairCase{0, "0.25", 0.25f, true}, PairCase{10, "0.5", 0.5f, false}));

TEST_F(MergeTest, MergedBlockPopsUpFromNothingToFullSize) {
    Build();
    MergeLog log(world);
    Place({-0.5f, 0.5f, 8}, 2);
    Place({0.5f, 0.5f, 8}, 2);
    ASSERT_TRUE(RunUntil([&] { return !log.merges.empty(); }, 1.0f));
    // The event comes first; one more frame lets the new block be caught while it is still close
    // to nothing in size.
    Frame();
    const auto board = BoardBlocks();
    ASSERT_EQ(board.size(), 1u);
    Block* made = board[0];
    EXPECT_LT(made->GetTransform().LocalScale().x, 0.1f);
    EXPECT_GT(made->GetComponent<engine::Rigidbody>()->Velocity().y, 1.0f) << "it jumps";
    // Checked twice: near full size within 5% after 0.4 s, then within 0.001 once the pulse has
    // had another second to die down.
    Run(0.4f);
    EXPECT_NEAR(made->GetTransform().LocalScale().x, 1.0f, 0.05f);
    Run(1.0f);
    EXPECT_NEAR(made->GetTransform().LocalScale().x, 1.0f, 1e-3f) << "the pulse ends at full size";
}

TEST_F(MergeTest, BlockTouchingTwoEqualBlocksMergesWithOnlyOne) {
    Build();
    MergeLog log(world);
    // The middle block touches both neighbours at once, so two merges compete for it. One pair of
    // 4s becomes a 5, and the remaining 4 has no equal left.
    Place({-1.0f, 0.5f, 8}, 4);
    Place({0.0f, 0.5f, 8}, 4);
    Place({1.0f, 0.5f, 8}, 4);
    Run(1.5f);
    ASSERT_EQ(log.merges.size(), 1u);
    EXPECT_EQ(log.merges[0].index, 4);
    const auto board = BoardBlocks();
    EXPECT_EQ(CountOfIndex(board, 4), 1) << "the third block stays";
    EXPECT_EQ(CountOfIndex(board, 5), 1);
}

TEST_F(MergeTest, EmptyBlocksAndUnequalBlocksNeverMerge) {
    Build();
    MergeLog log(world);
    // Both empty blocks are made with value index 0, so equal values alone must not be enough for
    // a merge. The second pair lies two units further up, clear of the first.
    PlaceEmpty({-0.5f, 0.5f, 8});
    PlaceEmpty({0.5f, 0.5f, 8});
    Place({-0.5f, 0.5f, 10}, 1);
    Place({0.5f, 0.5f, 10}, 2);
    Run(1.0f);
    EXPECT_TRUE(log.merges.empty());
    EXPECT_EQ(BoardBlocks().size(), 4u);
}

// A wildcard shot into a block merges with any numbered block and with no empty one;
// the block runs the merge, and the wildcard keeps its colour while gliding.
struct WildcardCase {
    int index;  // value of the block hit; -1: an empty block
};
void PrintTo(const WildcardCase& c, std::ostream* os) {
    *os << "index " << c.index;
}
class WildcardTest : public MergeTest, public ::testing::WithParamInterface<WildcardCase> {};

TEST_P(WildcardTest, WildcardMergesWithAnyNumberedBlock) {
    const int index = GetParam().index;
    Build();
    MergeLog log(world);
    const ItemRef<> target = index < 0 ? PlaceEmpty({0, 0.5f, 6}) : Place({0, 0.5f, 6}, index);
    Click("Wildcard");
    auto* wildcard = dynamic_cast<UniqueBlock*>(spawner->CurrentBlock());
    ASSERT_NE(wildcard, nullptr);
    auto* look = wildcard->Owner().GetComponentInChildren<engine::MeshRenderer>();
    // Read before the shot, as the reference for every later colour sample.
    const engine::Color before = look->GetMaterial().color;
    ShootAt(0.0f, 2);

    bool keptColour = true;
    // The result is not asserted because the empty target is expected to use up all 3 s without a
    // merge; the branches below judge the outcome.
    RunUntil(
        [&] {
            // Sampled before the merge test, so the frame that reports the merge is covered too.
            // One differing sample keeps the flag false for good.
            keptColour = keptColour && look->GetMaterial().color == before;
            return !log.merges.empty();
        },
        3.0f);
    if (index < 0) {
        EXPECT_TRUE(log.merges.empty());
        EXPECT_TRUE(target.Active());
        // Against an empty block nothing is used up: the target stays active and the wildcard
        // stays handed out.
        EXPECT_TRUE(IsOut(spawner->Pool(), wildcard));
        return;
    }
    ASSERT_EQ(log.merges.size(), 1u);
    // The event carries the value of the numbered block, as a wildcard has none of its own to
    // offer here.
    EXPECT_EQ(log.merges[0].index, index);
    EXPECT_TRUE(keptColour);
    EXPECT_FALSE(target.Active());
    EXPECT_FALSE(IsOut(spawner->Pool(), wildcard));
}

INSTANTIATE_TEST_SUITE_P(Merging, WildcardTest,
                         ::testing::Values(WildcardCase{0}, WildcardCase{5}, WildcardCase{11},
                                           WildcardCase{-1}));

// Dynamite takes exactly the block it hits off the board, and itself with it.
struct DynamiteCase {
    bool emptyTarget;
};
void PrintTo(const DynamiteCase& c, std::ostream* os) {
    *os << (c.emptyTarget ? "empty" : "numbered");
}
class DynamiteTest : public MergeTest, public ::testing::WithParamInterface<DynamiteCase> {};

TEST_P(DynamiteTest, DynamiteRemovesExactlyTheBlockItHits) {
    Build();
    // Three touching blocks of different values in a row across the board.
    Block* left = Place({-1.0f, 0.5f, 6}, 1);
    // Its neighbours touch it on both sides, so an effect that spread beyond the block hit would
    // take them as well.
    Block* middle = GetParam().emptyTarget ? PlaceEmpty({0, 0.5f, 6}) : Place({0, 0.5f, 6}, 2);
    Block* right = Place({1.0f, 0.5f, 6}, 3);
    int hits = 0;
    Vec3 hitAt{0};
    auto sub = Dynamite::DynamiteCollidedEvent.Subscribe([&](Vec3 p) {
        ++hits;
        hitAt = p;
    });
    Click("Dynamite");
    auto* dynamite = dynamic_cast<Dynamite*>(spawner->CurrentBlock());
    ASSERT_NE(dynamite, nullptr);
    ShootAt(0.0f, 2);
    ASSERT_TRUE(RunUntil([&] { return hits > 0; }, 3.0f));
    // Half a second more, so that a second hit would still be counted.
    Run(0.5f);
    EXPECT_EQ(hits, 1);
    // The target's centre is at z = 6 and the dynamite stops about one unit short of it, so
    // anything from 4.7 to 5.3 passes.
    EXPECT_NEAR(hitAt.z, 6.0f - 1.0f, 0.3f) << "where the dynamite was when it hit";
    EXPECT_FALSE(IsOut(spawner->Pool(), middle));
    EXPECT_FALSE(IsOut(spawner->Pool(), dynamite));
    EXPECT_TRUE(IsOut(spawner->Pool(), left));
    EXPECT_TRUE(IsOut(spawner->Pool(), right));
    // Being handed out is not enough: a block could still belong to the board and yet be switched
    // off.
    EXPECT_TRUE(left->Owner().ActiveSelf() && right->Owner().ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(Merging, DynamiteTest,
                         ::testing::Values(DynamiteCase{false}, DynamiteCase{true}));

TEST_F(MergeTest, DynamiteRollingIntoAWildcardLeavesBothOnTheBoard) {
    Build();
    // The fake record starts with one of each, the two items this test arms.
    UseFakeProgress({.DynamiteCount = 1, .UniqueBlockCount = 1});
    spawner->SetUniqueBlockAtStart();
    ShootAt(0.0f, 2);
    Run(4.0f);  // the wildcard comes to rest up the board
    auto* wildcard = world.FindComponent<UniqueBlock>();
    ASSERT_NE(wildcard, nullptr);
    Run(1.0f);
    int hits = 0;
    auto sub = Dynamite::DynamiteCollidedEvent.Subscribe([&](Vec3) { ++hits; });
    spawner->SetDynamiteAtStart();
    auto* dynamite = dynamic_cast<Dynamite*>(spawner->CurrentBlock());
    ASSERT_NE(dynamite, nullptr);
    // Aimed at the x where the wildcard came to rest, not at 0, as it may have drifted sideways on
    // its way.
    ShootAt(wildcard->GetTransform().Position().x, 20);
    Run(4.0f);
    EXPECT_EQ(hits, 0);
    EXPECT_TRUE(IsOut(spawner->Pool(), wildcard));
    EXPECT_TRUE(IsOut(spawner->Pool(), dynamite));
}

// Two 8192s make no 16384 block: they vanish and pay five dynamite or five wildcards.
TEST_F(MergeTest, Merging8192sPaysTheRewardInsteadOfA16384Block) {
    // Pins the two table entries that the indices 12 and 13 below rely on.
    EXPECT_EQ(Skin::Numbers()[12], 8192);
    EXPECT_EQ(Skin::Numbers()[13], 16384);
    Build();
    MergeLog log(world);
    // Copied by value, so it keeps the counts from before the merge for the differences below.
    const GameDataZentak before = progress->ProgressData();
    Place({-0.5f, 0.5f, 8}, 12);
    Place({0.5f, 0.5f, 8}, 12);
    Run(1.5f);
    ASSERT_EQ(log.merges.size(), 1u);
    EXPECT_EQ(log.merges[0].index, 12);
    EXPECT_TRUE(BoardBlocks().empty()) << "no block of the next value";
    const GameDataZentak& after = progress->ProgressData();
    // The record counts 16384 as found although no block of that value ever stood on the board.
    EXPECT_EQ(after.MaxFoundBlockIndex, 13);
    const int dynamite = after.DynamiteCount - before.DynamiteCount;
    const int wildcards = after.UniqueBlockCount - before.UniqueBlockCount;
    // The reward may be either kind, so the test accepts both, but exactly one counter must rise
    // by five and the other stay as it was.
    EXPECT_TRUE((dynamite == 5 && wildcards == 0) || (dynamite == 0 && wildcards == 5))
        << "dynamite +" << dynamite << ", wildcards +" << wildcards;
    EXPECT_EQ(after.Score - before.Score, 2 * 8192);

    // The launcher refuses to make the 16384 block, whoever asks.
    spawner->CreateNewBlock(13, {0, 0.5f, 8});
    EXPECT_TRUE(BoardBlocks().empty());
}

TEST_F(MergeTest, PartnerBlownAwayDuringTheGlideEndsTheMergeWithoutAnEvent) {
    WithRemote({{"merge_blocks_time", std::string("0.3")}});
    Build();
    MergeLog log(world);
    Block* actor = Place({-0.5f, 0.5f, 8}, 3);  // made first: the lower instance number acts
    Block* partner = Place({0.5f, 0.5f, 8}, 3);
    // Waits for the glide to begin. With 0.3 s set as merge time, the next 0.1 s ends inside it
    // and the 0.5 s after that runs past its end.
    ASSERT_TRUE(RunUntil([&] { return actor->IsMergingNow(); }, 0.5f));
    Run(0.1f);
    partner->ReturnToPool();  // as dynamite does
    Run(0.5f);
    EXPECT_TRUE(log.merges.empty());
    // The survivor must stay in play: only the block that was taken away goes back to the pool.
    EXPECT_TRUE(IsOut(spawner->Pool(), actor));
    EXPECT_FALSE(actor->IsMergingNow());
    EXPECT_EQ(RendererColor(*actor), CurrentSkin().ColorOf(3)) << "back to its own colour";
    // The clone that left is free for others and is not returned a second time.
    EXPECT_FALSE(IsOut(spawner->Pool(), partner));
    EXPECT_EQ(BoardBlocks().size(), 1u);
}

TEST_F(MergeTest, ActingBlockRemovedDuringTheGlideFreesItsPartner) {
    WithRemote({{"merge_blocks_time", std::string("0.3")}});
    Build();
    MergeLog log(world);
    Block* actor = Place({-0.5f, 0.5f, 8}, 3);
    Block* partner = Place({0.5f, 0.5f, 8}, 3);
    // The partner reports itself as merging too, although the other block runs the merge, so its
    // flag has to be cleared when that block goes.
    ASSERT_TRUE(RunUntil([&] { return partner->IsMergingNow(); }, 0.5f));
    Run(0.1f);
    actor->ReturnToPool();
    Run(0.5f);
    EXPECT_TRUE(log.merges.empty());
    EXPECT_FALSE(partner->IsMergingNow());
    EXPECT_EQ(RendererColor(*partner), CurrentSkin().ColorOf(3));
    // And it can merge again.
    Place({partner->GetTransform().Position().x + 1.0f, 0.5f, partner->GetTransform().Position().z},
          3);
    // Long enough for contact and a full 0.3 s merge; a partner still marked as taken would leave
    // the log empty.
    Run(0.6f);
    EXPECT_EQ(log.merges.size(), 1u);
}

TEST_F(MergeTest, LayoutBlockLeavingMidDropDoesNotCarryItsLandingIntoTheNextUse) {
    auto def = QuietDef();
    def.layouts =
        std::vector<StartBlockPlacementTemplate>{StartBlockPlacementTemplate({{{0, 0.5f, 10}, 1}})};
    scenes::BuildMergeSceneWith(def);
    // This test does not use Build(), so it looks up the spawner itself; BoardBlocks() and Place()
    // depend on it.
    spawner = world.FindComponent<Spawner>();
    Frame();
    Run(0.1f);
    auto board = BoardBlocks();
    ASSERT_EQ(board.size(), 1u);
    Block* block = board[0];
    // Still kinematic means the drop is under way, which is the state the block has to leave in.
    ASSERT_TRUE(block->GetComponent<engine::Rigidbody>()->IsKinematic());
    block->ReturnToPool();

    Block* again = Place({1.2f, 0.5f, 6}, 2);
    // Without the same clone, the checks below would pass on a fresh block and prove nothing about
    // reuse.
    ASSERT_EQ(again, block) << "the pool hands the same clone out again";
    EXPECT_FALSE(again->GetComponent<engine::Rigidbody>()->IsKinematic());
    Run(1.0f);
    // The block must rest where it was placed, x = 1.2 and z = 6, and not be drawn to the layout's
    // spot at x = 0 and z = 10.
    const Vec3 p = again->GetTransform().Position();
    EXPECT_NEAR(p.x, 1.2f, 0.05f);
    EXPECT_NEAR(p.y, 0.5f, 0.05f);
    EXPECT_NEAR(p.z, 6.0f, 0.05f);
    auto* view = again->GetTransform().Find("View");
    ASSERT_NE(view, nullptr);
    // The View child has a scale of its own, so the block's own transform would not reveal a
    // squash left on it.
    EXPECT_NEAR(view->LocalScale().y, 1.0f, 1e-4f);
}

TEST_F(MergeTest, ClonesComeBackFromThePoolResetForTheirNextUse) {
    Build();
    ShootAt(0.0f, 2);
    Frame();
    // at() throws on an empty board, so a shot that produced no block fails the test instead of
    // reading past the list.
    auto* first = dynamic_cast<Block*>(BoardBlocks().at(0));
    // Makes sure there is motion to clear; a block at rest would pass the speed check below
    // without any reset.
    ASSERT_GT(first->GetComponent<engine::Rigidbody>()->Speed(), 1.0f);
    first->ReturnToPool();
    Block* again = Place({1.0f, 0.5f, 8}, 0);
    ASSERT_EQ(again, first);
    auto* body = again->GetComponent<engine::Rigidbody>();
    EXPECT_FLOAT_EQ(body->Speed(), 0.0f);
    EXPECT_EQ(body->Constraints(), engine::Freeze::None);
    EXPECT_NEAR(again->GetTransform().LocalScale().x, 1.0f, 1e-6f);
    EXPECT_FALSE(again->IsOnTheStart());
}

}  // namespace
