#include <nlohmann/json.hpp>

#include "BricksFixture.h"
#include "engine/core/StateDump.h"
#include "game/scenes/bricks/BricksBot.h"

namespace brickstest {
namespace {

// Left alone for a few minutes of game time, the bot plays real rounds through the input
// path, and after a game over presses restart and plays on.
TEST(BricksBot, PlaysRoundsAndRestartsAfterAGameOver) {
    BricksScene scene(FreshFolder("bot"), 3);
    scene.beforeFrame = scenes::bricks::MakeBricksBot(3);
    int rounds = 0, overs = 0, restartsSeen = 0;
    auto onRound = BricksBreaker::GameLogicBricksBreaker::RoundComplitedEvent.Subscribe(
        [&](int, int) { ++rounds; });
    auto onOver = BricksBreaker::AlongZMover::GameOverEvent.Subscribe([&] { ++overs; });
    bool waitingForRestart = false;
    for (int frame = 0; frame < 60 * 240; ++frame) {
        scene.Frame();
        if (scene.Ui().ViewerGameOver()->IsActive()) waitingForRestart = true;
        if (waitingForRestart && !scene.Ui().ViewerGameOver()->IsActive()) {
            waitingForRestart = false;
            ++restartsSeen;
            EXPECT_EQ(scene.Progress().Round(), 1);
        }
    }
    EXPECT_GT(rounds, 30);
    EXPECT_GT(overs, 0);
    EXPECT_GT(restartsSeen, 0);
    EXPECT_GT(scene.Progress().BestRound(), 5);

    // The headless state dump tells the game's numbers and board.
    const auto dump = nlohmann::json::parse(engine::StateDump::Collect(scene.world));
    const auto& bricks = dump.at("state").at("bricks");
    EXPECT_EQ(bricks.at("round").get<int>(), scene.Progress().Round());
    EXPECT_EQ(bricks.at("bestRound").get<int>(), scene.Progress().BestRound());
    EXPECT_EQ(bricks.at("board").size(), scene.Items().size());
}

}  // namespace
}  // namespace brickstest
