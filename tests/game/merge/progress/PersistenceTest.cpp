// The autoplay bot plays a headless run that is then stopped as the app quits; a second run
// on the same data folder finds the same board, score, stocks and largest value.
#include <glm/geometric.hpp>

#include "game/foundation/save/SaveIds.h"
#include "game/foundation/save/SaveStorage.h"
#include "game/merge/Skin.h"
#include "tests/game/merge/progress/AppRunFixture.h"
#include "tests/support/Services.h"

namespace progresstest {
namespace {

constexpr float kPositionTolerance = 0.01f;  // units

struct BoardBlock {
    int index;  // -1: an empty block
    engine::Vec3 position;
};
struct Snapshot {
    std::vector<BoardBlock> board;  // the blocks on the board, not the one waiting
    GameDataZentak record;
};

Snapshot Take(const engine::World& world) {
    Snapshot s;
    for (const Block* b : world.FindComponents<Block>())
        if (!b->IsOnTheStart())
            s.board.push_back({b->IsEmptyBlock() ? -1 : b->Index(), b->GetTransform().Position()});
    s.record = GameProgress::Agent()->ProgressData();
    return s;
}

struct PersistenceCase {
    uint64_t seed;
    float playSeconds;  // of the bot's play before the stop
};
void PrintTo(const PersistenceCase& c, std::ostream* os) {
    *os << "seed " << c.seed;
}
class Persistence : public ::testing::TestWithParam<PersistenceCase> {};

TEST_P(Persistence, SecondRunRestoresWhatTheFirstLeft) {
    testsupport::TempFolder data;
    Snapshot first;
    {
        AppRun run(data.Path(), true, GetParam().seed);
        ASSERT_TRUE(run.OpenGame());
        run.Run(GetParam().playSeconds);
        // The bot stops; the last shot block leaves the launch position and merges end.
        run.Run(3.0f, false);
        first = Take(*run.world);
        run.Quit();
    }
    ASSERT_GT(first.record.Score, 0) << "the bot merged";
    ASSERT_GE(first.board.size(), 3u);
    ASSERT_TRUE(SaveStorage::Exists(SaveIds::ZentakBlocksData))
        << "saved when the app went to the background";

    // The board as the second run rebuilt it, before its first physics step: blocks that
    // were left touching may merge once they are back, as any new contact does.
    AppRun run(data.Path(), false, GetParam().seed + 1);
    bool restored = false;
    auto started = GameProgress::ScoreChangedEvent.Subscribe([&](int, int) { restored = true; });
    ASSERT_TRUE(run.RunUntil([&] { return restored; }));
    const Snapshot second = Take(*run.world);
    EXPECT_EQ(second.record.Score, first.record.Score);
    EXPECT_EQ(second.record.HighScore, first.record.HighScore);
    EXPECT_EQ(second.record.DynamiteCount, first.record.DynamiteCount);
    EXPECT_EQ(second.record.UniqueBlockCount, first.record.UniqueBlockCount);
    EXPECT_EQ(second.record.MaxFoundBlockIndex, first.record.MaxFoundBlockIndex);
    ASSERT_EQ(second.board.size(), first.board.size());
    std::vector<bool> matched(second.board.size(), false);
    for (const BoardBlock& b : first.board) {
        bool found = false;
        for (size_t i = 0; i < second.board.size() && !found; ++i)
            if (!matched[i] && second.board[i].index == b.index &&
                glm::distance(second.board[i].position, b.position) <= kPositionTolerance)
                found = matched[i] = true;
        EXPECT_TRUE(found) << "block " << b.index << " at " << b.position.x << ", " << b.position.y
                           << ", " << b.position.z;
    }
    run.Run(1.0f, false);
    EXPECT_GE(GameProgress::Agent()->Score(), first.record.Score) << "and play goes on from there";
}

INSTANTIATE_TEST_SUITE_P(Runs, Persistence,
                         ::testing::Values(PersistenceCase{5, 40.0f}, PersistenceCase{7, 80.0f},
                                           PersistenceCase{12, 60.0f}));

}  // namespace
}  // namespace progresstest
