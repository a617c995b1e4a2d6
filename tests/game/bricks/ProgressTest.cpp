#include <algorithm>
#include <climits>
#include <fstream>
#include <tuple>
#include <vector>

#include "BricksFixture.h"
#include "engine/core/Log.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/foundation/save/SaveIds.h"
#include "game/scenes/bricks/BricksBot.h"

namespace brickstest {
namespace {

using BricksBreaker::GameProgressBricksBreaker;
using BricksBreaker::Item;
using engine::Vec3;
namespace layout = scenes::bricks;

constexpr auto kRecord = SaveIds::GameDataBricksBreaker;
constexpr auto kItems = SaveIds::BricksBreakerItemData;

// Kind, position (to a thousandth) and health of every item: what a save must bring back.
using Board = std::vector<std::tuple<int, int, int, int, int>>;
Board BoardOf(const std::vector<Item*>& items) {
    Board board;
    for (const Item* item : items) {
        const Vec3 p = item->GetTransform().Position();
        board.emplace_back(static_cast<int>(item->Type()),
                           static_cast<int>(std::lround(p.x * 1000)),
                           static_cast<int>(std::lround(p.y * 1000)),
                           static_cast<int>(std::lround(p.z * 1000)), item->Health());
    }
    std::sort(board.begin(), board.end());
    return board;
}

GameDataBricksBreaker SavedRecord() {
    return SaveStorage::Load<GameDataBricksBreaker>(kRecord, {}, true);
}

// A very first run: the 24 items of the first-game layout and one line of round 1, one
// ball, round 1, best round 1.
TEST(Progress, FirstRunStartsFromTheFirstGameLayout) {
    BricksScene scene(FreshFolder("first"));
    const auto layoutItems = GameProgressBricksBreaker::DefaultItemData();
    ASSERT_EQ(layoutItems.size(), 24u);
    EXPECT_EQ(layoutItems.front().Type(), ItemType::PickupableBall);
    EXPECT_EQ(layoutItems.front().Position(), Vec3(4, 0, 8));
    EXPECT_EQ(layoutItems.back().Position(), Vec3(7, 0, 15));
    EXPECT_EQ(layoutItems.back().Health(), 5);
    const auto items = scene.Items();
    EXPECT_EQ(items.size(), 25u);
    int line = 0;
    for (const Item* item : items)
        if (item->GetTransform().Position().z == layout::kLineDepth) {
            ++line;
            EXPECT_EQ(item->Type(), ItemType::Cube);
            EXPECT_EQ(item->Health(), 2);
        }
    EXPECT_EQ(line, 1);
    std::vector<ItemData> onBoard;
    for (const Item* item : items)
        if (item->GetTransform().Position().z != layout::kLineDepth)
            onBoard.push_back(item->GetData());
    auto asBoard = [](const std::vector<ItemData>& v) {
        Board b;
        for (const ItemData& d : v)
            b.emplace_back(static_cast<int>(d.Type()), int(d.Position().x), int(d.Position().y),
                           int(d.Position().z), d.Health());
        std::sort(b.begin(), b.end());
        return b;
    };
    EXPECT_EQ(asBoard(onBoard), asBoard(layoutItems));
    EXPECT_EQ(scene.Progress().Round(), 1);
    EXPECT_EQ(scene.Progress().BestRound(), 1);
    EXPECT_EQ(scene.Progress().BallsCount(), 1);
}

// Scores count only when positive, the high score follows, and sums stop at the limit.
TEST(Progress, ScoringAndHighScore) {
    BricksScene scene(FreshFolder("score"));
    std::vector<int> highs;
    auto onHigh = GameProgressBricksBreaker::HighScoreChangedEvent.Subscribe(
        [&](int v) { highs.push_back(v); });
    for (int s : {1, 1, 3, 0, -4}) BricksBreaker::Cube::AddingScoreEvent.Raise(s);
    EXPECT_EQ(scene.Progress().Score(), 5);
    EXPECT_EQ(scene.Progress().HighScore(), 5);
    EXPECT_EQ(highs, (std::vector<int>{1, 2, 5}));
    BricksBreaker::Cube::AddingScoreEvent.Raise(INT_MAX);
    BricksBreaker::Cube::AddingScoreEvent.Raise(INT_MAX);
    EXPECT_EQ(scene.Progress().Score(), INT_MAX);
}

// A new game keeps the best round and the playtime, and stays marked over until its first
// round is completed.
TEST(Progress, NewGameKeepsBestRound) {
    const auto folder =
        FolderWithSave("newgame", {.Playtime = 33, .Round = 9, .BestRound = 12, .BallsCount = 6});
    BricksScene scene(folder);
    std::vector<int> rounds;
    auto onRound =
        GameProgressBricksBreaker::RoundChangedEvent.Subscribe([&](int v) { rounds.push_back(v); });
    scene.Progress().StartNewGame();
    EXPECT_EQ(rounds, std::vector<int>{1});
    EXPECT_EQ(scene.Progress().BestRound(), 12);
    EXPECT_EQ(scene.Progress().BallsCount(), 1);
    EXPECT_TRUE(scene.Progress().IsGameOver());
    const auto record = SavedRecord();
    EXPECT_EQ(record.BestRound, 12);
    EXPECT_EQ(record.Playtime, 33);
    EXPECT_TRUE(record.IsGameOver);
}

// Counts in a record that would break the game are lifted to their floors on load.
TEST(Progress, LoadedCountsKeepTheirFloors) {
    const std::vector<ItemData> items{{ItemType::Cube, {1, 0, 9}, 4}};
    const auto folder = FolderWithSave("floors",
                                       {.Playtime = -5,
                                        .Score = -7,
                                        .HighScore = -1,
                                        .Round = 0,
                                        .BestRound = -2,
                                        .BallsCount = 0},
                                       &items);
    BricksScene scene(folder);
    const auto& d = scene.Progress().Data();
    EXPECT_EQ(d.Playtime, 0);
    EXPECT_EQ(d.Score, 0);
    EXPECT_EQ(d.HighScore, 0);
    EXPECT_EQ(d.Round, 1);
    EXPECT_EQ(d.BestRound, 1);
    EXPECT_EQ(d.BallsCount, 1);
    EXPECT_EQ(scene.Items().size(), 1u);
}

// Each counted minute adds to the playtime, which is saved with the next save only.
TEST(Progress, MinutesAddPlaytime) {
    BricksScene scene(FreshFolder("minutes"));
    AnalyticsManager::MinuteTickedEvent.Raise();
    AnalyticsManager::MinuteTickedEvent.Raise();
    EXPECT_EQ(scene.Progress().Playtime(), 2);
    EXPECT_EQ(SavedRecord().Playtime, 0);
    BricksBreaker::AlongZMover::GameOverEvent.Raise();
    EXPECT_EQ(SavedRecord().Playtime, 2);
}

// A bot run stopped in the middle of a flight comes back, in a second run with the same
// data folder, at the start of its last completed round: round, best round, balls, score
// and every item with its kind, position and health.
TEST(Progress, SecondRunRestoresTheLastCompletedRound) {
    const auto folder = FolderWithSave("resume", {.Round = 2, .BestRound = 6, .BallsCount = 3});
    GameDataBricksBreaker atRound;
    Board boardAtRound;
    {
        BricksScene first(folder, 11);
        first.beforeFrame = scenes::bricks::MakeBricksBot(5);
        int completedThisGame = 0;
        auto onRound =
            BricksBreaker::GameLogicBricksBreaker::RoundComplitedEvent.Subscribe([&](int, int) {
                ++completedThisGame;
                atRound = first.Progress().Data();
                boardAtRound = BoardOf(first.Items());
            });
        auto onOver =
            BricksBreaker::AlongZMover::GameOverEvent.Subscribe([&] { completedThisGame = 0; });
        ASSERT_TRUE(first.RunUntil(
            [&] { return completedThisGame >= 4 && !first.FlyingBalls().empty(); }, 240));
        first.Run(0.2f);
        ASSERT_FALSE(first.FlyingBalls().empty());
        first.world.RunQuitSequence();
    }
    ASSERT_GE(atRound.Round, 6);
    ASSERT_GE(atRound.BallsCount, 3);
    BricksScene second(folder, 12);
    EXPECT_EQ(second.Progress().Round(), atRound.Round);
    EXPECT_EQ(second.Progress().BestRound(), atRound.BestRound);
    EXPECT_EQ(second.Progress().BallsCount(), atRound.BallsCount);
    EXPECT_EQ(second.Progress().Score(), 0);
    EXPECT_EQ(second.Progress().HighScore(), atRound.HighScore);
    EXPECT_FALSE(second.Progress().IsGameOver());
    EXPECT_EQ(BoardOf(second.Items()), boardAtRound);
    ASSERT_NE(second.Spawner().CurrentBall(), nullptr);
}

// A game saved as over is not resumed: the next run starts a new game at once.
TEST(Progress, RunAfterAGameOverStartsANewGame) {
    const auto folder = FreshFolder("after-over");
    {
        BricksScene first(folder);
        first.ClearBoard();
        first.Place(ItemType::Cube, {0, 0, 2}, 9);
        first.Progress().AddRound();
        first.LaunchFrom(3);
        first.ShootAlong({0, 0, 1});
        ASSERT_TRUE(first.RunUntil([&] { return first.Ui().ViewerGameOver()->IsActive(); }, 10));
        first.world.RunQuitSequence();
    }
    BricksScene second(folder);
    EXPECT_EQ(second.Progress().Round(), 1);
    EXPECT_EQ(second.Progress().BestRound(), 2);
    const auto items = second.Items();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->GetTransform().Position().z, layout::kLineDepth);
    EXPECT_FALSE(second.Ui().ViewerGameOver()->IsActive());
}

// A record that cannot be read (damaged bytes, or written under another pass phrase)
// starts a new game, with one log line and the bad file kept aside.
TEST(Progress, UnreadableRecordKeepsTheIntactBoardWithOneLogLine) {
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> spoil;
    };
    const Case cases[] = {
        {"damaged bytes",
         [](const std::filesystem::path& folder) {
             std::ofstream(folder / std::string(kRecord), std::ios::binary)
                 << "\xEF\xBB\xBFnot a record";
         }},
        {"another pass phrase",
         [](const std::filesystem::path& folder) {
             SaveStorage::Configure({.folder = folder, .passphrase = "another-key"});
             GameDataBricksBreaker saved;
             saved.Round = 8;
             ASSERT_TRUE(SaveStorage::Save(kRecord, saved, true));
             SaveStorage::Configure({.folder = folder});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto folder = FreshFolder("unreadable");
        SaveStorage::Configure({.folder = folder});
        ASSERT_TRUE(SaveStorage::Save(
            kItems,
            std::vector<ItemData>{{ItemType::Cube, {1, 0, 9}, 4}, {ItemType::Cube, {2, 0, 9}, 4}}));
        c.spoil(folder);
        engine::LogCapture log;
        BricksScene scene(folder);
        EXPECT_EQ(log.Count("", engine::LogLevel::Warning), 1);
        EXPECT_EQ(log.Count(std::string(kRecord), engine::LogLevel::Error), 1);
        EXPECT_EQ(scene.Progress().Round(), 1);
        EXPECT_EQ(scene.Items().size(), 2u) << "the intact board plays on";
        // The unreadable bytes are kept beside the record ("<id>.damaged", numbered or not).
        bool kept = false;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            kept = kept ||
                   entry.path().filename().string().starts_with(std::string(kRecord) + ".damaged");
        EXPECT_TRUE(kept);
        // The next save moment (a round won) replaces the damaged record with a readable one.
        BricksBreaker::GameLogicBricksBreaker::RoundComplitedEvent.Raise(2, 1);
        EXPECT_TRUE(SaveStorage::TryLoad<GameDataBricksBreaker>(kRecord, true).has_value());
    }
}

// Item records of no known kind, off the board or with a health below -1 are dropped one
// by one; the rest of the board comes back.
TEST(Progress, BadItemRecordsAreSkippedAlone) {
    const auto folder = FolderWithSave("bad-items", {.Round = 4});
    const char* json = R"([
        {"Type":"Cube","Position":{"x":1.0,"y":0.0,"z":9.0},"Health":4},
        {"Type":"Pyramid","Position":{"x":2.0,"y":0.0,"z":9.0},"Health":4},
        {"Type":9,"Position":{"x":3.0,"y":0.0,"z":9.0},"Health":4},
        {"Type":"Cube","Position":{"x":40.0,"y":0.0,"z":9.0},"Health":4},
        {"Type":"Cube","Position":{"x":4.0,"y":0.0,"z":-7.0},"Health":4},
        {"Type":"Cube","Position":{"x":5.0,"y":0.0,"z":9.0},"Health":-5},
        {"Type":"Bomb","Position":{"x":6.0,"y":0.0,"z":10.0},"Health":-1},
        {"Type":2,"Position":{"x":7.0,"y":0.0,"z":11.0},"Health":3}
    ])";
    ASSERT_TRUE(SaveStorage::SaveJsonText(kItems, json, false));
    engine::LogCapture log;
    BricksScene scene(folder);
    const Board expected = {{static_cast<int>(ItemType::Cube), 1000, 0, 9000, 4},
                            {static_cast<int>(ItemType::Cylinder), 7000, 0, 11000, 3},
                            {static_cast<int>(ItemType::Bomb), 6000, 0, 10000, -1}};
    Board sortedExpected = expected;
    std::sort(sortedExpected.begin(), sortedExpected.end());
    EXPECT_EQ(BoardOf(scene.Items()), sortedExpected);
    EXPECT_EQ(scene.Progress().Round(), 4);
    EXPECT_EQ(log.Count("3 item record(s)", engine::LogLevel::Warning), 1);
}

}  // namespace
}  // namespace brickstest
