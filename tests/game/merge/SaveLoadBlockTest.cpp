// A block kept in four records of its own: written when the app goes to the background or
// quits, removed when the block leaves the board, read back by LoadData, and the records
// that cannot make a block.
#include <glm/gtc/quaternion.hpp>

#include "game/merge/SaveLoadBlock.h"
#include "tests/game/merge/MergeFixture.h"

namespace {

using engine::Vec3;

class SaveLoadBlockTest : public MergeTest {
protected:
    // A block on the board that keeps itself under block-<number>.
    SaveLoadBlock& Kept(Vec3 at, int index, int number) {
        Block* block = Place(at, index);
        EXPECT_NE(block, nullptr);
        auto* keeper = block->Owner().AddComponent<SaveLoadBlock>();
        keeper->SetBlockID(number);
        return *keeper;
    }
    static bool HasRecords(const std::string& id) {
        for (const char* prefix : {SaveLoadBlock::kPositionPrefix, SaveLoadBlock::kRotationPrefix,
                                   SaveLoadBlock::kIndexPrefix, SaveLoadBlock::kIsEmptyPrefix})
            if (!SaveStorage::Exists(std::string(prefix) + id)) return false;
        return true;
    }
    static bool HasAnyRecord(const std::string& id) {
        for (const char* prefix : {SaveLoadBlock::kPositionPrefix, SaveLoadBlock::kRotationPrefix,
                                   SaveLoadBlock::kIndexPrefix, SaveLoadBlock::kIsEmptyPrefix})
            if (SaveStorage::Exists(std::string(prefix) + id)) return true;
        return false;
    }
    static void Write(const std::string& id, Vec3 position, engine::Quat rotation, int index,
                      bool isEmpty) {
        SaveStorage::Save(SaveLoadBlock::kPositionPrefix + id, position);
        SaveStorage::Save(SaveLoadBlock::kRotationPrefix + id, rotation);
        SaveStorage::Save(SaveLoadBlock::kIndexPrefix + id, index);
        SaveStorage::Save(SaveLoadBlock::kIsEmptyPrefix + id, isEmpty);
    }
    // A fresh block from the pool that reads block-<number>.
    SaveLoadBlock& Reader(int number) { return Kept({2, 0.5f, 11}, 0, number); }
};

TEST_F(SaveLoadBlockTest, BackgroundWritesTheFourRecordsAndLeavingTheBoardRemovesThem) {
    Build();
    SaveLoadBlock& keeper = Kept({1.5f, 0.5f, 8}, 5, 7);
    EXPECT_EQ(keeper.BlockID(), "block-7");
    Frame();
    world.SendAppPause(true);
    ASSERT_TRUE(HasRecords("block-7"));
    EXPECT_EQ(SaveStorage::Load<int>("index_block-7"), 5);
    EXPECT_FALSE(SaveStorage::Load<bool>("isEmpty_block-7"));
    const Vec3 stored = SaveStorage::Load<Vec3>("position_block-7");
    EXPECT_NEAR(stored.x, 1.5f, 0.05f);
    EXPECT_NEAR(stored.z, 8.0f, 0.05f);
    // Plain records: the files read as JSON without a key.
    EXPECT_TRUE(SaveStorage::LoadJson("position_block-7", false).has_value());

    // Merged away: the block goes back to the pool.
    keeper.GetComponent<Block>()->ReturnToPool();
    EXPECT_FALSE(HasAnyRecord("block-7"));
}

TEST_F(SaveLoadBlockTest, QuittingKeepsTheRecordsAlthoughEveryBlockGoesOff) {
    Build();
    Kept({-1, 0.5f, 9}, 2, 3);
    Frame();
    world.RunQuitSequence();
    EXPECT_TRUE(HasRecords("block-3"));
}

TEST_F(SaveLoadBlockTest, LoadDataRestoresPositionRotationAndValue) {
    Build();
    const engine::Quat turn = glm::angleAxis(glm::radians(40.0f), Vec3(0, 1, 0));
    Write("block-4", {-1.25f, 0.5f, 10}, turn, 6, false);
    SaveLoadBlock& reader = Reader(4);
    reader.LoadData();
    const Block& block = *reader.GetComponent<Block>();
    EXPECT_TRUE(block.Owner().ActiveSelf());
    EXPECT_EQ(block.Index(), 6);
    EXPECT_FALSE(block.IsEmptyBlock());
    EXPECT_NEAR(block.GetTransform().Position().x, -1.25f, 1e-4f);
    EXPECT_NEAR(block.GetTransform().Position().z, 10.0f, 1e-4f);
    EXPECT_NEAR(std::fabs(glm::dot(block.GetTransform().Rotation(), turn)), 1.0f, 1e-4f);

    Write("block-5", {0, 0.5f, 9}, engine::QuatIdentity(), 0, true);
    SaveLoadBlock& empty = Reader(5);
    empty.LoadData();
    EXPECT_TRUE(empty.GetComponent<Block>()->IsEmptyBlock());
}

// Records that cannot make a block on the board switch it off; a rotation that is no
// turn becomes none instead of breaking the physics.
struct BadRecord {
    const char* name;
    bool write;     // false: no records at all
    Vec3 position;  // units
    engine::Quat rotation;
    int index;
    bool keptOn;        // the block stays on the board after LoadData
    bool identityTurn;  // its rotation reads as none
};
void PrintTo(const BadRecord& c, std::ostream* os) {
    *os << c.name;
}
class SaveLoadBlockRecords : public SaveLoadBlockTest,
                             public ::testing::WithParamInterface<BadRecord> {};

TEST_P(SaveLoadBlockRecords, LoadDataKeepsOnlyABlockThatCanStand) {
    const BadRecord& c = GetParam();
    Build();
    if (c.write) Write("block-9", c.position, c.rotation, c.index, false);
    SaveLoadBlock& reader = Reader(9);
    reader.LoadData();
    const Block& block = *reader.GetComponent<Block>();
    EXPECT_EQ(block.Owner().ActiveSelf(), c.keptOn);
    if (c.identityTurn) {
        const engine::Quat q = block.GetTransform().Rotation();
        EXPECT_NEAR(std::fabs(q.w), 1.0f, 1e-5f);
    }
}

const BadRecord kBadRecords[] = {
    // name                 write  position           rotation                 index  on identity
    {"no_records", false, {0, 0, 0}, {1, 0, 0, 0}, 0, false, false},
    {"at_z_zero", true, {0, 0.5f, 0.0f}, {1, 0, 0, 0}, 2, false, false},
    {"just_above_the_line", true, {0, 0.5f, 0.03f}, {1, 0, 0, 0}, 2, true, false},
    {"index_past_the_table", true, {0, 0.5f, 8}, {1, 0, 0, 0}, 14, false, false},
    {"negative_index", true, {0, 0.5f, 8}, {1, 0, 0, 0}, -1, false, false},
    {"zero_rotation", true, {0, 0.5f, 8}, {0, 0, 0, 0}, 3, true, true},
    {"unnormalised_rotation", true, {0, 0.5f, 8}, {2, 0, 0, 0}, 3, true, true},
};
INSTANTIATE_TEST_SUITE_P(Cases, SaveLoadBlockRecords, ::testing::ValuesIn(kBadRecords),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(SaveLoadBlockTest, ABlockWithoutAnIdWritesAndDeletesNothing) {
    Build();
    Block* block = Place({0, 0.5f, 8}, 1);
    auto* keeper = block->Owner().AddComponent<SaveLoadBlock>();
    // Another block's records under the bare prefixes must survive.
    Write("", {1, 0.5f, 7}, engine::QuatIdentity(), 4, false);
    Frame();
    world.SendAppPause(true);
    EXPECT_EQ(SaveStorage::Load<int>("index_"), 4);
    block->ReturnToPool();
    EXPECT_TRUE(SaveStorage::Exists("position_"));
    (void)keeper;
}

}  // namespace
