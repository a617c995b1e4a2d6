#include "BricksFixture.h"
#include "game/scenes/bricks/BricksBot.h"
#include <iostream>

namespace brickstest {
namespace {

TEST(BricksBot, PlaysRounds) {
    BricksScene scene(FreshFolder("bot"));
    scene.beforeFrame = scenes::bricks::MakeBricksBot(3);
    int over = 0;
    auto sub = BricksBreaker::AlongZMover::GameOverEvent.Subscribe([&] { ++over; });
    int rounds = 0;
    auto sub2 = BricksBreaker::GameLogicBricksBreaker::RoundComplitedEvent.Subscribe([&](int, int) { ++rounds; });
    for (int s = 0; s < 300; s += 10) {
        scene.Seconds(10);
        std::cout << "t=" << s + 10 << " round " << scene.Progress().Round() << " best " << scene.Progress().BestRound()
                  << " balls " << scene.Progress().BallsCount() << " items " << scene.Items().size()
                  << " flying " << scene.FlyingBalls().size() << " over " << over << "\n";
    }
    EXPECT_GT(rounds, 5);
}

}  // namespace
}  // namespace brickstest
