/*
 * Starts a first game with 25 items on the board, fires its one waiting ball and expects round 2
 * once the flight is over.
 */
#include "BricksFixture.h"

namespace brickstest {
namespace {

TEST(BricksSmoke, FirstGameAndOneRound) {
    BricksScene scene(FreshFolder("smoke"));
    EXPECT_EQ(scene.Items().size(), 25u);
    EXPECT_EQ(scene.Progress().Round(), 1);
    ASSERT_NE(scene.Spawner().CurrentBall(), nullptr);
    scene.ShootAt({3, 0, 6});
    EXPECT_EQ(scene.FlyingBalls().size(), 1u);
    EXPECT_TRUE(scene.UntilAllBack());
    EXPECT_EQ(scene.Progress().Round(), 2);
}

}  // namespace
}  // namespace brickstest
