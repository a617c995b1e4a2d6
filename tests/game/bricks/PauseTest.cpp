#include <ostream>
#include <string>
#include <vector>

#include "BricksFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/shell/BackHandler.h"
#include "game/shell/GamePause.h"
#include "game/shell/PausePanel.h"

namespace brickstest {
namespace {

using engine::Vec3;

class BricksPause : public ::testing::Test {
protected:
    BricksScene scene{FreshFolder("pause")};
    void SetUp() override { GamePause::Reset(); }
    void TearDown() override { GamePause::Reset(); }

    engine::SceneObject& Panel() const { return scene.Find<PausePanel>()->Owner(); }
    bool PanelOpen() const { return Panel().ActiveInHierarchy(); }
    // Where everything that moves stands, and the counts that change as play goes on.
    std::vector<float> Snapshot() const {
        std::vector<float> out;
        for (const BricksBreaker::Ball* b : scene.Spawner().BallPool().SpawnedItems()) {
            const Vec3 p = b->GetTransform().Position();
            out.insert(out.end(), {p.x, p.z});
        }
        for (const BricksBreaker::Item* item : scene.Items()) {
            const Vec3 p = item->GetTransform().Position();
            out.insert(out.end(), {p.x, p.z});
        }
        out.push_back(static_cast<float>(scene.Spawner().BallPool().SpawnedItems().size()));
        out.push_back(static_cast<float>(scene.Progress().Round()));
        out.push_back(engine::Time::TimeScale());
        return out;
    }
    void Click(const char* name) {
        engine::SceneObject* object = scene.world.Find(name);
        ASSERT_NE(object, nullptr) << name;
        const engine::Vec2 at =
            object->GetComponent<engine::RectTransform>()->ScreenRect().Center();
        engine::Input::MouseButton(0, true, at);
        scene.Frame();
        engine::Input::MouseButton(0, false, at);
        scene.Frame();
    }
};

// Whatever the turn is doing, the way back (Escape, the pad's start, a lost focus) opens
// the pause panel and everything stops: balls in flight, balls still to leave, items
// stepping, the double speed's countdown; the settings panel's hold stops it the same way.
struct StopCase {
    const char* name;
    float afterShot;    // s of play between the shot and the pause
    bool settingsHold;  // held by another holder (the settings panel) instead of the panel
    float scale;        // the turn's time scale when paused
};
void PrintTo(const StopCase& c, std::ostream* os) {
    *os << c.name;
}

class PauseStops : public BricksPause, public ::testing::WithParamInterface<StopCase> {};

TEST_P(PauseStops, NothingMovesWhilePaused) {
    scene.ClearBoard();
    for (int x = 0; x < scenes::bricks::kColumns; ++x)
        scene.Place(ItemType::Cube, {static_cast<float>(x), 0, 13}, 900);
    scene.LaunchFrom(3);
    scene.Progress().AddBalls(4);
    scene.ShootAlong({0.9f, 0, 0.3f});  // a long zigzag between the walls
    if (GetParam().afterShot > 0)
        scene.Run(GetParam().afterShot);
    else
        ASSERT_TRUE(scene.RunUntil([&] { return scene.Logic().IsSpedUp(); }, 6));
    const float scaleBefore = engine::Time::TimeScale();
    ASSERT_EQ(scaleBefore, GetParam().scale);
    const int token = 0;
    if (GetParam().settingsHold)
        GamePause::Hold(&token);
    else
        EXPECT_TRUE(BackHandler::GoBack());
    scene.Frame();
    EXPECT_EQ(PanelOpen(), !GetParam().settingsHold);
    EXPECT_EQ(engine::Time::TimeScale(), 0);
    const std::vector<float> frozen = Snapshot();
    scene.Run(4);
    EXPECT_EQ(Snapshot(), frozen);
    if (GetParam().settingsHold)
        GamePause::Release(&token);
    else
        EXPECT_TRUE(BackHandler::GoBack());  // Escape again closes the panel
    EXPECT_FALSE(PanelOpen());
    scene.Frame();
    EXPECT_EQ(engine::Time::TimeScale(), scaleBefore) << "the turn goes on at its speed";
    scene.Run(0.5f);
    EXPECT_NE(Snapshot(), frozen) << "play goes on";
    EXPECT_TRUE(scene.UntilAllBack(90));
}

INSTANTIATE_TEST_SUITE_P(Turn, PauseStops,
                         ::testing::Values(StopCase{"StreamLeaving", 0.35f, false, 1},
                                           StopCase{"BallsFlying", 2.0f, false, 1},
                                           StopCase{"DoubleSpeed", 0, false, 2},
                                           StopCase{"SettingsHold", 2.0f, true, 1}),
                         [](const auto& p) { return std::string(p.param.name); });

// Items stepping towards the launcher stop too.
TEST_F(BricksPause, ItemsStopMidStep) {
    scene.ClearBoard();
    scene.Place(ItemType::Cube, {2, 0, 9}, 40);
    scene.LaunchFrom(3);
    scene.ShootAlong({0, 0, 1});
    ASSERT_TRUE(scene.RunUntil([&] { return scene.Logic().IsNewRoundRunning(); }, 10));
    scene.Frame();
    BackHandler::FocusLost();
    scene.Frame();
    ASSERT_TRUE(PanelOpen());
    const std::vector<float> frozen = Snapshot();
    scene.Run(3);
    EXPECT_EQ(Snapshot(), frozen);
    EXPECT_TRUE(scene.Logic().IsNewRoundRunning());
}

// RESTART on the pause panel asks first only when a run is under way.
struct RestartCase {
    const char* name;
    bool playARound;
    bool ballsFlying;
    bool asks;
};
void PrintTo(const RestartCase& c, std::ostream* os) {
    *os << c.name;
}

class PauseRestart : public BricksPause, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(PauseRestart, AsksOnlyWhenARunIsUnderWay) {
    scene.ClearBoard();
    scene.LaunchFrom(3);
    if (GetParam().playARound) {
        scene.ShootAlong({0, 0, 1});
        ASSERT_TRUE(scene.UntilAllBack());
    }
    if (GetParam().ballsFlying) scene.ShootAlong({0, 0, 1});
    Click("Pause Button");
    ASSERT_TRUE(PanelOpen());
    scene.Run(2);  // RESTART shows after a moment of real time
    Click("Pause Restart");
    EXPECT_EQ(scene.world.Find("Confirm") != nullptr, GetParam().asks);
    EXPECT_EQ(PanelOpen(), GetParam().asks) << "a restart without a question closes the panel";
}

INSTANTIATE_TEST_SUITE_P(Runs, PauseRestart,
                         ::testing::Values(RestartCase{"FreshBoard", false, false, false},
                                           RestartCase{"RoundWon", true, false, true},
                                           RestartCase{"BallsInFlight", false, true, true}),
                         [](const auto& p) { return std::string(p.param.name); });

// The game-over view tells the round reached and the best round, offers RESTART (with the
// keyboard on it) and MAIN MENU, takes Escape, and the pause panel stays shut under it.
TEST(BricksGameOver, ViewTellsTheRoundAndOffersTheWayOut) {
    GamePause::Reset();
    const auto folder = FolderWithSave("pause-over", {.Round = 6, .BestRound = 9});
    BricksScene over(folder);
    BricksBreaker::AlongZMover::GameOverEvent.Raise();
    over.Frame();
    const auto text = [&](const char* name) {
        return over.world.Find(name)->GetComponent<engine::Text>()->GetText();
    };
    EXPECT_EQ(text("Round Reached"), "ROUND 6");
    EXPECT_EQ(text("Best Round"), "BEST ROUND 9");
    for (const char* control : {"Restart", "Game Over Main Menu"})
        EXPECT_TRUE(over.world.Find(control)->ActiveInHierarchy()) << control;
    EXPECT_EQ(engine::EventSystem::Current()->CurrentSelected(), over.world.Find("Restart"));
    ASSERT_NE(BackHandler::Current(), nullptr);
    EXPECT_EQ(&BackHandler::Current()->Owner(), over.world.Find("GameOverPanel"));
    BackHandler::FocusLost();
    over.Frame();
    EXPECT_FALSE(over.Find<PausePanel>()->Owner().ActiveInHierarchy());
    EXPECT_EQ(engine::Time::TimeScale(), 1);

    // RESTART: a new game, the view gone, Escape pauses again.
    engine::Input::KeyEvent(engine::Key::Return, true);
    over.Frame();
    engine::Input::KeyEvent(engine::Key::Return, false);
    over.Frame();
    EXPECT_FALSE(over.Ui().ViewerGameOver()->IsActive());
    EXPECT_EQ(over.Progress().Round(), 1);
    EXPECT_EQ(over.Progress().BestRound(), 9);
    EXPECT_NE(&BackHandler::Current()->Owner(), over.world.Find("GameOverPanel"));
}

}  // namespace
}  // namespace brickstest
