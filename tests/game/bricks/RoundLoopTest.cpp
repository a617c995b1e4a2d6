#include <cmath>
#include <map>
#include <vector>

#include "BricksFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/bricks/item/PickupableBall.h"
#include "game/foundation/save/SaveIds.h"
#include "game/shell/GameLogic.h"

namespace brickstest {
namespace {

using BricksBreaker::GameLogicBricksBreaker;
using BricksBreaker::Item;
using engine::Vec3;
namespace layout = scenes::bricks;

class RoundLoop : public ::testing::Test {
protected:
    BricksScene scene{FreshFolder("rounds")};
    void SetUp() override {
        scene.ClearBoard();
        scene.LaunchFrom(3);
    }
    int NumberedAt(float z) const {
        int n = 0;
        for (Item* item : scene.Items())
            if (std::abs(item->GetTransform().Position().z - z) < 1e-4f && item->Health() >= 0) ++n;
        return n;
    }
    void ClickRestart() {
        engine::SceneObject* restart = scene.world.Find("Restart");
        ASSERT_NE(restart, nullptr);
        const auto* rect = restart->GetComponent<engine::RectTransform>();
        const engine::Vec2 at = rect->ScreenRect().Center();
        engine::Input::MouseButton(0, true, at);
        scene.Frame();
        engine::Input::MouseButton(0, false, at);
        scene.Frame();
    }
};

// After the last ball is back every item steps exactly one cell towards the launcher, then
// the round is counted, a line of the new round comes in at the line depth, the round is
// reported and a ball waits at a new launch point.
TEST_F(RoundLoop, RowsStepOneCellAndANewLineComesIn) {
    const Vec3 placed[] = {{0, 0, 5}, {6, 0, 9}, {7, 0, 13}};
    std::vector<Item*> items;
    for (const Vec3& p : placed) items.push_back(scene.Place(ItemType::Cube, p, 50));
    int moved = 0, completed = 0;
    std::vector<std::pair<int, int>> reported;
    auto onMove = GameLogicBricksBreaker::MovingOnOneCellEvent.Subscribe([&] { ++moved; });
    auto onDone = GameLogicBricksBreaker::RoundComplitedEvent.Subscribe([&](int round, int balls) {
        ++completed;
        reported.emplace_back(round, balls);
    });
    scene.ShootAlong({0, 0, 1});
    ASSERT_TRUE(scene.RunUntil([&] { return moved == 1; }, 5));
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(scene.Progress().Round(), 1);  // counted only after the step
    ASSERT_TRUE(scene.UntilAllBack());
    for (size_t i = 0; i < items.size(); ++i) {
        const Vec3 p = items[i]->GetTransform().Position();
        EXPECT_EQ(p.x, placed[i].x);
        EXPECT_EQ(p.z, placed[i].z - 1);
    }
    EXPECT_EQ(completed, 1);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], std::make_pair(2, 1));
    EXPECT_EQ(scene.Progress().Round(), 2);
    const int line = NumberedAt(layout::kLineDepth);
    EXPECT_GE(line, 1);
    EXPECT_LE(line, 3);
    for (Item* item : scene.Items())
        if (item->GetTransform().Position().z == layout::kLineDepth) {
            EXPECT_EQ(item->Type(), ItemType::Cube);  // round 2: never a wedge or a cylinder
            EXPECT_EQ(item->Health(), 4 / line);
        }
}

// Wherever it stood, the launch point of a new round is at a whole column from 1 to 6 on
// the launch line.
TEST_F(RoundLoop, LaunchPointMovesToAColumnOneToSix) {
    std::map<int, int> columns;
    for (int round = 0; round < 10; ++round) {
        scene.Spawner().GetTransform().SetPosition({0.25f, 0, 3});
        scene.Spawner().SpawnBall();
        scene.ShootAlong({0, 0, 1});
        ASSERT_TRUE(scene.UntilAllBack());
        const Vec3 p = scene.Spawner().GetTransform().Position();
        EXPECT_EQ(p.z, 0);
        EXPECT_EQ(p.y, 0);
        EXPECT_EQ(p.x, std::round(p.x));
        EXPECT_GE(p.x, 1);
        EXPECT_LE(p.x, 6);
        EXPECT_EQ(scene.Spawner().CurrentBall()->GetTransform().Position(), p);
        ++columns[static_cast<int>(p.x)];
        scene.ClearBoard();
    }
    EXPECT_GT(columns.size(), 2u);
}

// The recall button shows as the last ball leaves; three seconds later the game runs at
// double speed until the balls are back. A ball back within three seconds never speeds
// it up.
TEST_F(RoundLoop, SpeedsUpThreeSecondsAfterTheLastBallLeft) {
    UI::BricksBreaker::UIViewerGame& view = *scene.Ui().ViewerGame();
    scene.ShootAlong({0, 0, 1});  // up and straight back: about 1.7 s
    EXPECT_TRUE(view.IsButtonBackToFinishShown());
    float fastest = 1;
    ASSERT_TRUE(scene.RunUntil(
        [&] {
            fastest = std::max(fastest, engine::Time::TimeScale());
            return !scene.FlyingBalls().size();
        },
        5));
    EXPECT_EQ(fastest, 1);
    EXPECT_FALSE(view.IsButtonBackToFinishShown());
    ASSERT_TRUE(scene.UntilAllBack());

    scene.ShootAlong({1, 0, 0.08f});  // side to side up the empty board: a long flight
    const double left = engine::Time::Now();
    ASSERT_TRUE(scene.RunUntil([&] { return engine::Time::TimeScale() == 2; }, 5));
    EXPECT_NEAR(engine::Time::Now() - left, GameLogicBricksBreaker::kSecondsForSpeedUp,
                2 * kFrameStep);
    EXPECT_FALSE(scene.FlyingBalls().empty());
    EXPECT_TRUE(scene.RunUntil([&] { return scene.FlyingBalls().empty(); }, 20));
    EXPECT_EQ(engine::Time::TimeScale(), 1);
}

// An item that finishes its step at z = 1 or closer ends the game: no round is counted, no
// line added, no ball put out; the game-over view opens over the game view and the save
// says over. One step short of that, the game goes on.
TEST_F(RoundLoop, AnItemInTheLaunchAreaEndsTheGame) {
    struct Case {
        float startZ;
        bool over;
    };
    const Case cases[] = {{2.5f, false}, {2.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.startZ);
        scene.ClearBoard();
        scene.Place(ItemType::Cube, {0, 0, c.startZ}, 50);
        scene.Place(ItemType::Cube, {7, 0, c.startZ}, 50);
        int overs = 0;
        auto onOver = BricksBreaker::AlongZMover::GameOverEvent.Subscribe([&] { ++overs; });
        const int round = scene.Progress().Round();
        const size_t before = scene.Items().size();
        scene.LaunchFrom(3);
        scene.ShootAlong({0, 0, 1});
        scene.Run(5);
        UI::UIViewerGameOver& overView = *scene.Ui().ViewerGameOver();
        if (!c.over) {
            EXPECT_EQ(overs, 0);
            EXPECT_EQ(scene.Progress().Round(), round + 1);
            EXPECT_FALSE(overView.IsActive());
            continue;
        }
        EXPECT_EQ(overs, 2);  // once per item that arrived
        EXPECT_EQ(scene.Progress().Round(), round);
        EXPECT_EQ(scene.Items().size(), before);
        EXPECT_EQ(scene.Spawner().CurrentBall(), nullptr);
        EXPECT_TRUE(overView.IsActive());
        EXPECT_TRUE(scene.Ui().ViewerGame()->IsActive());
        EXPECT_TRUE(scene.Progress().IsGameOver());
        const auto saved =
            SaveStorage::TryLoad<GameDataBricksBreaker>(SaveIds::GameDataBricksBreaker, true);
        ASSERT_TRUE(saved);
        EXPECT_TRUE(saved->IsGameOver);
        EXPECT_EQ(saved->Round, round);
    }
}

// The game-over view's restart button starts a new game in place: the same scene objects,
// round 1, one ball, a board of one line of round 1, the best round kept.
TEST_F(RoundLoop, RestartStartsANewGameInPlace) {
    scene.Place(ItemType::Cube, {4, 0, 2}, 50);
    scene.Progress().AddRound();
    scene.Progress().AddRound();
    scene.Progress().AddBalls(2);
    scene.ShootAlong({0.3f, 0, 1});
    ASSERT_TRUE(scene.RunUntil([&] { return scene.Ui().ViewerGameOver()->IsActive(); }, 20));
    const int logicId = scene.Logic().InstanceId();

    ClickRestart();
    EXPECT_EQ(scene.Logic().InstanceId(), logicId);
    EXPECT_FALSE(scene.Ui().ViewerGameOver()->IsActive());
    EXPECT_EQ(scene.Progress().Round(), 1);
    EXPECT_EQ(scene.Progress().BestRound(), 3);
    EXPECT_EQ(scene.Progress().BallsCount(), 1);
    EXPECT_EQ(scene.Progress().Score(), 0);
    const auto items = scene.Items();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->Type(), ItemType::Cube);
    EXPECT_EQ(items[0]->Health(), 2);
    EXPECT_EQ(items[0]->GetTransform().Position().z, layout::kLineDepth);
    ASSERT_NE(scene.Spawner().CurrentBall(), nullptr);
    EXPECT_EQ(scene.Spawner().BallPool().SpawnedItems().size(), 1u);
    const auto saved =
        SaveStorage::TryLoad<GameDataBricksBreaker>(SaveIds::GameDataBricksBreaker, true);
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->IsGameOver);  // until its first round is completed
    EXPECT_TRUE(SaveStorage::Load<std::vector<ItemData>>(SaveIds::BricksBreakerItemData).empty());

    scene.ShootAlong({0, 0, 1});
    ASSERT_TRUE(scene.UntilAllBack());
    EXPECT_EQ(scene.Progress().Round(), 2);
    EXPECT_FALSE(SaveStorage::Load<GameDataBricksBreaker>(SaveIds::GameDataBricksBreaker, {}, true)
                     .IsGameOver);
}

// The shell's restart in the middle of a turn ends it for good: the flying balls go back
// uncounted, the double speed and the turn's pick-ups are gone, the recall button hides,
// and no return of the old stream starts a round of the new game.
TEST_F(RoundLoop, RestartDuringAFlightEndsTheTurn) {
    scene.Place(ItemType::PickupableBall, {6, 0, 0.25f}, -1);  // on the first ball's way
    scene.Progress().AddBalls(2);
    int completed = 0, returned = 0;
    auto onDone =
        GameLogicBricksBreaker::RoundComplitedEvent.Subscribe([&](int, int) { ++completed; });
    auto onReturn = BricksBreaker::Ball::BallReturnedEvent.Subscribe([&] { ++returned; });
    scene.ShootAlong({1, 0, 0.08f});  // side to side up the board: a long flight
    ASSERT_TRUE(scene.RunUntil([&] { return engine::Time::TimeScale() == 2; }, 10));
    ASSERT_EQ(scene.FlyingBalls().size(), 3u);
    EXPECT_TRUE(scene.Ui().ViewerGame()->IsButtonBackToFinishShown());
    scene.ShootAt({6, 0, 3});  // ignored: no ball waits
    EXPECT_EQ(scene.Logic().PickedUpBallsInThisRound(), 1);

    GameLogic::ClickRestartGameEvent.Raise();
    EXPECT_TRUE(scene.FlyingBalls().empty());
    EXPECT_EQ(returned, 0);
    EXPECT_EQ(engine::Time::TimeScale(), 1);
    EXPECT_EQ(scene.Logic().PickedUpBallsInThisRound(), 0);
    EXPECT_FALSE(scene.Logic().IsSpeedUpRunning());
    EXPECT_FALSE(scene.Ui().ViewerGame()->IsButtonBackToFinishShown());
    EXPECT_EQ(scene.Progress().BallsCount(), 1);
    scene.Run(5);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(scene.Progress().Round(), 1);

    scene.ShootAlong({0, 0, 1});
    ASSERT_TRUE(scene.UntilAllBack());
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(scene.Progress().BallsCount(), 1);
}

// A pick-up ball caught in a flight adds a ball from the next round on.
TEST_F(RoundLoop, PickUpAddsABallForTheNextRound) {
    auto* pickup = scene.Place(ItemType::PickupableBall, {3, 0, 6}, -1);
    int picked = 0;
    auto onPick = BricksBreaker::PickupableBall::PickedUpBallEvent.Subscribe([&] { ++picked; });
    scene.ShootAlong({0, 0, 1});
    ASSERT_TRUE(scene.RunUntil([&] { return picked == 1; }, 3));
    EXPECT_FALSE(pickup->Owner().ActiveSelf());
    EXPECT_EQ(scene.Progress().BallsCount(), 1);
    ASSERT_TRUE(scene.UntilAllBack());
    EXPECT_EQ(scene.Progress().BallsCount(), 2);
    EXPECT_EQ(scene.Ui()
                  .ViewerGame()
                  ->Owner()
                  .GetTransform()
                  .Find("BALLS Value")
                  ->Owner()
                  .GetComponent<engine::Text>()
                  ->GetText(),
              "2");
    scene.ShootAlong({0, 0, 1});
    scene.Run(0.4f);
    EXPECT_EQ(scene.FlyingBalls().size(), 2u);
}

}  // namespace
}  // namespace brickstest
