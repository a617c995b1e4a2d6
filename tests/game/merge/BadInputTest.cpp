/*
 * Feeds the merge board awkward input and damaged data and checks that it stays in order. The
 * input tests send pointer events inside single frames, then look at the waiting item: whether it
 * moved, was shot or stayed. The data tests hand bad indices, positions and rotations to the
 * spawner and to blocks. Most tests end with a shared check of the board, which compares the items
 * in the world with the spawner's pool.
 */
#include <cmath>

#include "MergeFixture.h"
#include "engine/render/TextMesh.h"
#include "game/merge/Dynamite.h"

namespace {

using engine::Input;
using engine::Vec2;
using engine::Vec3;

class BadInputTest : public MergeTest {
public:
    // Each test starts on a built board with an item waiting.
    void SetUp() override { Build(); }

    // What must hold whatever the player did: one item waits (or none while counting
    // down), it stands on the launch position, every item on the board came from the
    // pool, and a set-aside block is out of the pool but switched off.
    void ExpectBoardConsistent() {
        int onStart = 0;
        for (const Item* item : world.FindComponents<Item>()) {
            EXPECT_TRUE(IsOut(spawner->Pool(), item))
                << item->Owner().Name() << " is on the board but not out";
            onStart += item->IsOnTheStart() ? 1 : 0;
        }
        // There is no current block between a shot and the arrival of the next item, so its checks
        // are skipped then. The position is compared with the spawner's own side limit, with a
        // little room for rounding.
        if (Item* current = spawner->CurrentBlock()) {
            EXPECT_TRUE(current->IsOnTheStart());
            EXPECT_LE(std::fabs(current->GetTransform().Position().x),
                      spawner->OffsetEdge() + 1e-4f);
        }
        EXPECT_LE(onStart, 2) << "the waiting item and at most the one shot in the last second";
        if (Item* aside = spawner->PreviousBlock()) {
            EXPECT_TRUE(IsOut(spawner->Pool(), aside));
            EXPECT_FALSE(aside->Owner().ActiveSelf());
        }
    }
    // Needs a waiting item: the current block is null right after a shot.
    float WaitingX() const { return spawner->CurrentBlock()->GetTransform().Position().x; }
};

TEST_F(BadInputTest, DragThatStartsOnTheInterfaceNeitherMovesNorShoots) {
    Item* waiting = spawner->CurrentBlock();
    const float dynamiteBefore = float(progress->ProgressData().DynamiteCount);
    const Vec2 button = CenterOf("Dynamite");
    const Vec2 board = AimAt(1.5f);
    // The press decides who owns the drag. It lands on the button, so the later moves and the
    // release over the board must not reach the waiting block.
    Frame([&] { Input::PointerDown(0, button); });
    for (int i = 0; i < 30; ++i) Frame([&] { Input::PointerMove(0, board); });
    Frame([&] { Input::PointerUp(0, board); });
    Run(1.2f);
    // The same pointer after 1.2 seconds shows that nothing was shot; a shot clears the current
    // block at once, as the end of this test shows.
    EXPECT_EQ(spawner->CurrentBlock(), waiting);
    EXPECT_NEAR(WaitingX(), 0.0f, 1e-4f);
    EXPECT_EQ(float(progress->ProgressData().DynamiteCount), dynamiteBefore) << "no click either";
    // A fresh press on the board works again.
    ShootAt(1.5f);
    EXPECT_EQ(spawner->CurrentBlock(), nullptr);
    ExpectBoardConsistent();
}

TEST_F(BadInputTest, SecondFingerFreezesTheBlockUntilOnlyOneRemains) {
    Item* waiting = spawner->CurrentBlock();
    const Vec2 right = AimAt(1.0f), left = AimAt(-1.0f);
    Frame([&] { Input::PointerDown(0, right); });
    Frame([&] { Input::PointerDown(1, left); });
    // Taken after the frame in which the second finger lands. The first finger stays at 1.0 and
    // the second at -1.0, so a block that followed either would drift from here.
    const float frozenAt = WaitingX();
    for (int i = 0; i < 30; ++i)
        Frame([&] {
            Input::PointerMove(0, right);
            Input::PointerMove(1, left);
        });
    EXPECT_NEAR(WaitingX(), frozenAt, 0.01f);
    Frame([&] { Input::PointerUp(1, left); });
    EXPECT_EQ(spawner->CurrentBlock(), waiting) << "lifting the second finger does not shoot";
    // With one finger left the block follows again, and gets 30 frames to reach it.
    for (int i = 0; i < 30; ++i) Frame([&] { Input::PointerMove(0, right); });
    EXPECT_NEAR(WaitingX(), 1.0f, 0.03f);
    Frame([&] { Input::PointerUp(0, right); });
    EXPECT_EQ(spawner->CurrentBlock(), nullptr);
    ExpectBoardConsistent();
}

TEST_F(BadInputTest, ReleaseOutsideTheWindowShootsFromWhereTheBlockIs) {
    Item* waiting = spawner->CurrentBlock();
    // Negative coordinates lie outside the window on both axes.
    const Vec2 board = AimAt(-0.8f), outside{-300, -200};
    Frame([&] { Input::PointerDown(0, board); });
    for (int i = 0; i < 20; ++i) Frame([&] { Input::PointerMove(0, board); });
    for (int i = 0; i < 10; ++i) Frame([&] { Input::PointerMove(0, outside); });
    // Even with the pointer far out to the left, the block has to stay within the board's width.
    const float x = waiting->GetTransform().Position().x;
    EXPECT_LE(std::fabs(x), 1.8f);
    Frame([&] { Input::PointerUp(0, outside); });
    EXPECT_EQ(spawner->CurrentBlock(), nullptr);
    // Time for the shot to travel: the block must have gone up the board and not out through a
    // side.
    Run(1.1f);
    EXPECT_LE(std::fabs(waiting->GetTransform().Position().x), 2.5f);
    EXPECT_GT(waiting->GetTransform().Position().z, 3.0f);
    ExpectBoardConsistent();
}

TEST_F(BadInputTest, CancelledTouchDoesNotShoot) {
    Item* waiting = spawner->CurrentBlock();
    const Vec2 board = AimAt(0.5f);
    Frame([&] { Input::PointerDown(0, board); });
    for (int i = 0; i < 10; ++i) Frame([&] { Input::PointerMove(0, board); });
    // A cancel ends the touch without a release, so the item must still be waiting 1.5 seconds
    // later.
    Frame([&] { Input::PointerCancel(0); });
    Run(1.5f);
    EXPECT_EQ(spawner->CurrentBlock(), waiting);
    ExpectBoardConsistent();
}

TEST_F(BadInputTest, ReleaseWhileTheWaitingBlockMergesDoesNotLaunchIt) {
    // Half a second of merging leaves room for a press and a release while the merge still runs.
    WithRemote({{"merge_blocks_time", std::string("0.5")}});
    auto* waiting = dynamic_cast<Block*>(spawner->CurrentBlock());
    // The waiting block gets the same value as the one placed beside it, which makes the two
    // merge.
    waiting->SetBlockValue(2);
    Place({1.0f, 0.5f, 0.0f}, 2);
    ASSERT_TRUE(RunUntil([&] { return waiting->IsMergingNow(); }, 0.5f));
    const ItemRef<> held(waiting);
    const Vec2 board = AimAt(0.0f);
    Frame([&] { Input::PointerDown(0, board); });
    Frame([&] { Input::PointerUp(0, board); });
    // A launched block moves at more than 5 up the board, as the next test checks, so a speed
    // below 1 means that the release was ignored.
    EXPECT_LT(waiting->GetComponent<engine::Rigidbody>()->Velocity().z, 1.0f) << "not launched";
    ASSERT_TRUE(RunUntil([&] { return !held.Active(); }, 1.0f));
    // The merge used up the waiting block, so a new one has to arrive before the board is checked.
    ASSERT_TRUE(RunUntil([&] { return spawner->CurrentBlock() != nullptr; }, 1.5f));
    ExpectBoardConsistent();
}

TEST_F(BadInputTest, ShotWhileBlocksMergeUpTheBoardGoesAhead) {
    WithRemote({{"merge_blocks_time", std::string("0.5")}});
    // Two equal blocks, one unit apart and far from the launch position, merge without touching
    // the waiting item.
    Block* a = Place({-1.0f, 0.5f, 10}, 4);
    Place({0.0f, 0.5f, 10}, 4);
    ASSERT_TRUE(RunUntil([&] { return a->IsMergingNow(); }, 0.5f));
    Item* waiting = spawner->CurrentBlock();
    ShootAt(1.5f, 10);
    EXPECT_EQ(spawner->CurrentBlock(), nullptr);
    // The speed is read one frame after the release.
    Frame();
    EXPECT_GT(waiting->GetComponent<engine::Rigidbody>()->Velocity().z, 5.0f);
    Run(1.5f);
    ExpectBoardConsistent();
}

TEST_F(BadInputTest, PoolGrowsWhenEveryCloneIsOut) {
    std::vector<Block*> placed;
    // Forty blocks in 8 rows of 5: x runs from -2 to 2, z from 4 to 12.4, and every second row
    // sits 1.01 higher. Values count up along a row, so that blocks side by side differ and do not
    // merge.
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 5; ++column)
            placed.push_back(Place({-2.0f + 1.0f * float(column), 0.5f + 1.01f * float(row % 2),
                                    4.0f + 1.2f * float(row)},
                                   (row * 5 + column) % kNumbersCount));
    for (Block* b : placed) ASSERT_NE(b, nullptr);
    // std::unique compares neighbours only, so the pointers must be sorted for it to find a clone
    // that was handed out twice.
    std::sort(placed.begin(), placed.end());
    EXPECT_EQ(std::unique(placed.begin(), placed.end()), placed.end())
        << "every block is its own clone";
    // The one extra is the item waiting to be shot.
    EXPECT_EQ(spawner->Pool().HandedOutAll().size(), placed.size() + 1);
    for (Block* b : placed) EXPECT_TRUE(b->Owner().ActiveInHierarchy());
    ExpectBoardConsistent();
}

// Values and positions from a damaged save or layout never reach the board.
struct SnapshotCase {
    const char* name;
    BlockData data;
    // Whether a block is expected to appear. A refused one must leave the number of blocks as it
    // was and log one warning.
    bool made;
};
void PrintTo(const SnapshotCase& c, std::ostream* os) {
    *os << c.name;
}
class SnapshotTest : public BadInputTest, public ::testing::WithParamInterface<SnapshotCase> {};

TEST_P(SnapshotTest, SavedBlockOutsideTheTableIsSkipped) {
    const SnapshotCase& c = GetParam();
    // Starts before the call so that the warning is caught.
    engine::LogCapture log;
    const size_t before = BoardBlocks().size();
    Block* block = spawner->CreateBlockFromSave(c.data);
    EXPECT_EQ(block != nullptr, c.made);
    EXPECT_EQ(BoardBlocks().size(), before + (c.made ? 1 : 0));
    EXPECT_EQ(log.Count("was skipped", engine::LogLevel::Warning), c.made ? 0 : 1);
    if (block) {
        // A rotation that was accepted must have been brought to unit length, whatever the saved
        // one was.
        EXPECT_NEAR(glm::length(block->GetTransform().Rotation()), 1.0f, 1e-5f);
        EXPECT_EQ(block->IsEmptyBlock(), c.data.IsEmpty());
    }
    Run(0.5f);
    ExpectBoardConsistent();
}

const float kNaN = std::nanf("");
// The last valid index is 13, and an empty block needs a valid index as well. A rotation is
// refused only when it holds something that is not a number: one of zero length, or of length 2,
// still makes a block.
INSTANTIATE_TEST_SUITE_P(
    BadInput, SnapshotTest,
    ::testing::Values(
        SnapshotCase{"index 99", BlockData({0, 0.5f, 8}, 99), false},
        SnapshotCase{"index -1", BlockData({0, 0.5f, 8}, -1), false},
        SnapshotCase{"index 13 is the table's end", BlockData({0, 0.5f, 8}, 13), true},
        SnapshotCase{"empty with a bad index",
                     BlockData({0, 0.5f, 8}, engine::QuatIdentity(), 40, true, false), false},
        SnapshotCase{"position not a number", BlockData({kNaN, 0.5f, 8}, 1), false},
        SnapshotCase{"rotation not a number",
                     BlockData({0, 0.5f, 8}, engine::Quat(kNaN, 0, 0, 0), 1, false, false), false},
        SnapshotCase{"zero rotation",
                     BlockData({0, 0.5f, 8}, engine::Quat(0, 0, 0, 0), 1, false, false), true},
        SnapshotCase{"rotation not unit length",
                     BlockData({0, 0.5f, 8}, engine::Quat(2, 0, 0, 0), 1, false, false), true}));

TEST_F(BadInputTest, ValueIndexOutsideTheTableIsClampedOrRefused) {
    Block* block = Place({0, 0.5f, 8}, 1);
    engine::LogCapture log;
    // Out of range values move to the nearest end of the table: 99 becomes 13, whose label reads
    // 16384, and -5 becomes 0. Each of the two logs a warning.
    block->SetBlockValue(99);
    EXPECT_EQ(block->Index(), 13);
    for (auto* l : block->Owner().GetComponentsInChildren<engine::TextMesh>())
        EXPECT_EQ(l->Text(), "16384");
    block->SetBlockValue(-5);
    EXPECT_EQ(block->Index(), 0);
    EXPECT_EQ(log.Count("outside the table", engine::LogLevel::Warning), 2);

    const size_t before = BoardBlocks().size();
    // CreateNewBlock refuses bad values instead of clamping them. Its range is also shorter: 13 is
    // refused here, though SetBlockValue accepts it.
    for (int index : {-1, 13, 40}) spawner->CreateNewBlock(index, {1, 0.5f, 8});
    spawner->CreateNewBlock(2, {kNaN, 0.5f, 8});
    EXPECT_EQ(BoardBlocks().size(), before);
    ExpectBoardConsistent();
}

TEST_F(BadInputTest, MouseModeFollowsTheMouseAndIgnoresTouches) {
    // Both switches are needed: the input must stop turning the mouse into a touch, and the
    // spawner must stop listening to touches.
    Input::SetMouseAsTouch(false);
    spawner->SetTouch(false);
    Item* waiting = spawner->CurrentBlock();
    const Vec2 board = AimAt(-1.2f);
    Frame([&] { Input::PointerDown(3, AimAt(1.0f)); });  // a touch selects the panel too
    for (int i = 0; i < 10; ++i) Frame([&] { Input::PointerMove(3, AimAt(1.0f)); });
    // The touch was held at 1.0 for ten frames, so a block that followed it would have left the
    // middle.
    EXPECT_NEAR(WaitingX(), 0.0f, 1e-4f);
    Frame([&] { Input::PointerUp(3, AimAt(1.0f)); });
    Frame([&] { Input::MouseButton(0, true, board); });
    for (int i = 0; i < 30; ++i) Frame([&] { Input::MouseMove(board); });
    EXPECT_NEAR(WaitingX(), -1.2f, 0.03f);
    EXPECT_EQ(spawner->CurrentBlock(), waiting);
    Frame([&] { Input::MouseButton(0, false, board); });
    EXPECT_EQ(spawner->CurrentBlock(), nullptr);
    // This setting is static and would carry over into later tests in the same process.
    Input::SetMouseAsTouch(true);
    ExpectBoardConsistent();
}

}  // namespace
