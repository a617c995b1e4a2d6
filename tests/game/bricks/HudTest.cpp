#include <string>

#include "BricksFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/foundation/save/SaveIds.h"

namespace brickstest {
namespace {

using engine::Vec2;

std::string Label(const BricksScene& scene, const char* name) {
    engine::Transform* t = scene.Ui().ViewerGame()->Owner().GetTransform().Find(name);
    return t ? t->Owner().GetComponent<engine::Text>()->GetText() : "<none>";
}

Vec2 CenterOf(const engine::SceneObject& object) {
    return object.GetComponent<engine::RectTransform>()->ScreenRect().Center();
}

void Click(BricksScene& scene, Vec2 at) {
    engine::Input::MouseButton(0, true, at);
    scene.Frame();
    engine::Input::MouseButton(0, false, at);
    scene.Frame();
}

// A loaded game shows its round, best round, ball count and best score as bare numbers.
TEST(Hud, LoadedGameShowsItsNumbers) {
    const std::vector<ItemData> items{{ItemType::Cube, {2, 0, 9}, 3}};
    const auto folder = FolderWithSave(
        "hud-load", {.HighScore = 25, .Round = 7, .BestRound = 12, .BallsCount = 4}, &items);
    BricksScene scene(folder);
    EXPECT_EQ(Label(scene, "ROUND Value"), "7");
    EXPECT_EQ(Label(scene, "BEST ROUND Value"), "12");
    EXPECT_EQ(Label(scene, "BALLS Value"), "4");
    EXPECT_EQ(Label(scene, "SCORE Value"), "0");
    EXPECT_EQ(Label(scene, "BEST SCORE Value"), "25");
}

// The recall button shows when the last ball has left; pressing it brings every flying
// ball home at once, each counted, and the round goes on as after a normal return.
TEST(Hud, RecallButtonBringsEveryBallHome) {
    BricksScene scene(FreshFolder("hud-recall"));
    scene.ClearBoard();
    scene.LaunchFrom(3);
    scene.Progress().AddBalls(4);
    int returned = 0, allBack = 0;
    auto onReturn = BricksBreaker::Ball::BallReturnedEvent.Subscribe([&] { ++returned; });
    auto onAllBack =
        BricksBreaker::BallsSpawner::AllBallsRetunedEvent.Subscribe([&] { ++allBack; });
    UI::BricksBreaker::UIViewerGame& view = *scene.Ui().ViewerGame();
    scene.ShootAlong({1, 0, 0.1f});
    EXPECT_FALSE(view.IsButtonBackToFinishShown());  // the stream is still leaving
    ASSERT_TRUE(scene.RunUntil([&] { return view.IsButtonBackToFinishShown(); }, 2));
    EXPECT_EQ(scene.FlyingBalls().size(), 5u);
    Click(scene, CenterOf(view.BackToFinishButton()->Owner()));
    EXPECT_EQ(returned, 5);
    EXPECT_EQ(allBack, 1);
    EXPECT_TRUE(scene.FlyingBalls().empty());
    EXPECT_FALSE(view.IsButtonBackToFinishShown());
    ASSERT_TRUE(scene.UntilAllBack(3));
    EXPECT_EQ(scene.Progress().Round(), 2);
}

// A game over opens the game-over view over the game view, which keeps its numbers; more
// game-over reports change nothing more.
TEST(Hud, GameOverOpensItsViewOverTheGame) {
    BricksScene scene(FreshFolder("hud-over"));
    EXPECT_FALSE(scene.Ui().ViewerGameOver()->IsActive());
    for (int i = 0; i < 3; ++i) BricksBreaker::AlongZMover::GameOverEvent.Raise();
    EXPECT_TRUE(scene.Ui().ViewerGameOver()->IsActive());
    EXPECT_TRUE(scene.Ui().ViewerGame()->IsActive());
    EXPECT_EQ(Label(scene, "ROUND Value"), "1");
    // The backdrop takes presses: the board under it cannot be aimed at.
    engine::Input::MouseButton(0, true, scene.ScreenOf({3, 0, 6}));
    scene.Frame();
    EXPECT_NE(engine::EventSystem::Current()->CurrentSelected(), &scene.TouchPanel());
}

// A turn's score counts up while the balls fly and stays in sight when the round ends
// (the game's own score starts again from zero); the next turn's points count up from
// zero, a turn without points shows zero, and a new game clears both labels.
TEST(Hud, TurnScoreStaysInSightAfterTheRound) {
    BricksScene scene(FreshFolder("hud-score"));
    const auto score = [&] { return std::stoi(Label(scene, "SCORE Value")); };
    const auto roundCompleted = [&] {
        BricksBreaker::GameLogicBricksBreaker::RoundComplitedEvent.Raise(
            scene.Progress().Round(), scene.Progress().BallsCount());
    };
    for (int i = 0; i < 3; ++i) BricksBreaker::Cube::AddingScoreEvent.Raise(10);
    scene.Frame();
    EXPECT_GT(score(), 0);
    EXPECT_LT(score(), 30);
    scene.Run(0.5f);
    EXPECT_EQ(score(), 30);
    EXPECT_EQ(Label(scene, "BEST SCORE Value"), "30");

    roundCompleted();
    EXPECT_EQ(scene.Progress().Score(), 0);
    scene.Run(1);
    EXPECT_EQ(score(), 30) << "the finished turn stays in sight";

    BricksBreaker::Cube::AddingScoreEvent.Raise(4);
    scene.Frame();
    EXPECT_LE(score(), 4) << "the next turn counts from zero";
    scene.Run(0.5f);
    EXPECT_EQ(score(), 4);
    EXPECT_EQ(Label(scene, "BEST SCORE Value"), "30");
    roundCompleted();
    EXPECT_EQ(score(), 4);
    roundCompleted();  // a turn without points
    EXPECT_EQ(score(), 0);

    BricksBreaker::Cube::AddingScoreEvent.Raise(12);
    scene.Run(0.5f);
    EXPECT_EQ(score(), 12);
    scene.Logic().OnClickRestartGame();
    EXPECT_EQ(score(), 0);
    EXPECT_EQ(Label(scene, "BEST SCORE Value"), "0");
}

}  // namespace
}  // namespace brickstest
