// Whole visits through the shell: playing scores and saves, restart gives a fresh run in a
// reloaded scene, leaving saves while the scene is still up, the game-over panel after the
// countdown, pause and resume.
#include "engine/core/Time.h"
#include "game/foundation/save/SaveIds.h"
#include "game/foundation/save/SaveStorage.h"
#include "game/merge/DeadZone.h"
#include "game/merge/Spawner.h"
#include "game/merge_ui/PopUpEnabler.h"
#include "tests/game/merge/progress/AppRunFixture.h"
#include "tests/support/Services.h"

namespace progresstest {
namespace {

// Drives the whole app through AppRun, frame by frame, and checks what a player's visit leaves on
// screen, in the live GameProgress and in SaveStorage. SetUp boots into the merge game, so each
// test starts in a running scene and first lets the start layout land. Blocks are then placed
// through the launcher, and RunUntil steps frames until a condition holds. Restarting or leaving
// replaces the scene, so progress is fetched afresh through Progress(), and what has to outlast
// the scene is copied into locals beforehand.
class Scenario : public ::testing::Test {
protected:
    void SetUp() override {
        run = std::make_unique<AppRun>(folder.Path(), false, 21);
        ASSERT_TRUE(run->OpenGame()) << "the boot opens the merge game from the menu";
    }
    // Looked up at each call, because a restart brings in another instance. Agent() is null once
    // the menu is back, so call this only while the merge scene is up.
    GameProgress& Progress() { return *GameProgress::Agent(); }
    // Two blocks of `index` side by side in front of the start layout: they merge at once.
    void MergePair(int index, float z) {
        run->Launcher()->CreateBlockFromSave(BlockData({-0.49f, 0.5f, z}, index));
        run->Launcher()->CreateBlockFromSave(BlockData({0.49f, 0.5f, z}, index));
    }
    std::vector<BlockData> StoredBoard() const {
        // With nothing stored the empty default comes back, so a missing save reads as a board of
        // size 0.
        return SaveStorage::Load<std::vector<BlockData>>(SaveIds::ZentakBlocksData, {}, false);
    }

    // Declared before run, so it is destroyed after it: the app shuts down while its folder still
    // exists.
    testsupport::TempFolder folder;
    std::unique_ptr<AppRun> run;
};

TEST_F(Scenario, MergingScoresAndRestartGivesAFreshRunInAReloadedScene) {
    run->Run(3.0f);  // the start layout lands
    const int stock = Progress().DynamiteCount();
    const int before = Progress().Score();
    MergePair(5, 7);
    ASSERT_TRUE(run->RunUntil([&] { return Progress().Score() > before; }));
    // Index 5 is a 64 block (3 is 16, 4 is 32), so the pair makes 128 and the score rises by the
    // value of the merged block.
    EXPECT_EQ(Progress().Score() - before, 128);
    const int best = Progress().HighScore();
    const int oldInstance = Progress().InstanceId();

    GameLogic::Instance()->OnClickRestartGame();
    ASSERT_TRUE(run->RunUntil([&] {
        // InGame alone could be met by the old scene before it goes, so the changed instance id is
        // what proves the reload. InGame is tested first, which keeps Progress() from being called
        // outside the game.
        return run->InGame() && Progress().InstanceId() != oldInstance;
    })) << "the scene was reloaded";
    EXPECT_EQ(Progress().Score(), 0);
    EXPECT_EQ(Progress().MaxFoundBlockIndex(), 0);
    // The best score and the dynamite stock outlive a restart; only the run's own score and
    // highest block go back to 0.
    EXPECT_EQ(Progress().HighScore(), best);
    EXPECT_EQ(Progress().DynamiteCount(), stock);
    run->Run(3.0f);
    size_t onBoard = 0;
    // Blocks still flagged as on the start are left out, so the waiting shot cannot pass for a
    // board.
    for (const Block* b : run->world->FindComponents<Block>()) onBoard += b->IsOnTheStart() ? 0 : 1;
    EXPECT_GT(onBoard, 0u) << "a start layout, not the old board";
    EXPECT_FALSE(SaveStorage::Exists(SaveIds::ZentakBlocksData));
}

TEST_F(Scenario, LeavingSavesWhileTheSceneIsUpAndComingBackRestoresIt) {
    run->Run(3.0f);
    MergePair(3, 7);
    run->Run(1.5f);
    const int score = Progress().Score();
    // A score of 0 would look the same after a fresh start, so the restore check below needs a
    // real one.
    ASSERT_GT(score, 0);
    size_t boardBefore = 0;
    for (const Block* b : run->world->FindComponents<Block>())
        boardBefore += b->IsOnTheStart() ? 0 : 1;

    GameLogic::Instance()->OnMainMenuExit();
    // No frame runs between the exit call and this read, so the board has to be written inside the
    // call itself.
    EXPECT_EQ(StoredBoard().size(), boardBefore) << "saved by the leave event, before the unload";
    ASSERT_TRUE(run->RunUntil([&] { return run->InMenu() && !GameProgress::Agent(); }));
    EXPECT_EQ(PopUpEnabler::Instance(), nullptr);
    run->Run(3.0f);  // a combo chain or a panel routine ending now finds nothing to touch

    ASSERT_TRUE(GameLogic::Instance()->LoadGame(1));
    ASSERT_TRUE(run->RunUntil([&] { return run->InGame(); }));
    EXPECT_EQ(Progress().Score(), score);
    run->Run(0.5f);
    size_t boardAfter = 0;
    for (const Block* b : run->world->FindComponents<Block>())
        boardAfter += b->IsOnTheStart() ? 0 : 1;
    EXPECT_EQ(boardAfter, boardBefore);
}

TEST_F(Scenario, GameOverPanelOpensAfterTheCountdownAndContinueClearsTheZone) {
    run->Run(2.5f);
    // A block left in the dead zone, clear of the launch position.
    const ItemRef<Block> stuck =
        run->Launcher()->CreateBlockFromSave(BlockData({1.8f, 0.5f, 1.6f}, 6));
    const DeadZone* zone = run->world->FindComponent<DeadZone>();
    ASSERT_TRUE(run->RunUntil([&] { return zone->HaveBlockInZone(); }));
    const double counted = engine::Time::Now();
    ASSERT_TRUE(run->RunUntil([&] { return zone->IsGameOver(); }));
    // The countdown is measured in game time from the first frame that saw the block in the zone;
    // the 0.1 allows for both moments being noticed only at whole frames.
    EXPECT_NEAR(engine::Time::Now() - counted, 7.0, 0.1);
    engine::SceneObject* panel = run->world->Find("GameOverPanel");
    ASSERT_NE(panel, nullptr) << "the game-over panel is up";
    EXPECT_EQ(run->world->Find("Restart"), nullptr) << "restart waits 2.5 s";
    run->Run(2.6f);
    EXPECT_NE(run->world->Find("Restart"), nullptr);

    run->Click("Continue");  // the offer of another go is a rewarded ad, watched to its end
    // The pointer taken earlier is asked directly: the panel is switched off, not destroyed, when
    // play continues.
    ASSERT_TRUE(run->RunUntil([&] { return !panel->ActiveSelf(); }));
    EXPECT_FALSE(stuck.Active()) << "the zone was swept";
    EXPECT_FALSE(zone->IsGameOver());
    run->Run(1.0f);
    EXPECT_NE(run->Launcher()->CurrentBlock(), nullptr) << "play goes on";
}

TEST_F(Scenario, PauseStopsGameTimeAndResumeOrEscapeGoesOn) {
    run->Run(3.0f);
    run->Click("Pause Button");
    ASSERT_NE(run->world->Find("PausePanel"), nullptr);
    EXPECT_EQ(engine::Time::TimeScale(), 0);
    const double paused = engine::Time::Now();
    // Run still gets through its two seconds with the time scale at 0, and the panel's delayed
    // buttons appear meanwhile, so neither depends on game time.
    run->Run(2.0f);
    EXPECT_DOUBLE_EQ(engine::Time::Now(), paused) << "game time stands";
    EXPECT_NE(run->world->Find("Main Menu"), nullptr) << "leave and restart appear after 1.5 s";
    run->Click("Resume");
    EXPECT_EQ(run->world->Find("PausePanel"), nullptr);
    EXPECT_EQ(engine::Time::TimeScale(), 1);
    run->Run(0.5f);
    EXPECT_GT(engine::Time::Now(), paused);

    const auto press = [this](engine::Key key) {
        // Down and up go into separate frames, so every call is a fresh press and not a key still
        // held.
        run->Frame(false, [key] { engine::Input::KeyEvent(key, true); });
        run->Frame(false, [key] { engine::Input::KeyEvent(key, false); });
    };
    press(engine::Key::Escape);
    ASSERT_NE(run->world->Find("PausePanel"), nullptr) << "Escape pauses";
    EXPECT_EQ(engine::Time::TimeScale(), 0);
    press(engine::Key::Escape);
    EXPECT_EQ(run->world->Find("PausePanel"), nullptr) << "and Escape alone closes it again";
    EXPECT_EQ(engine::Time::TimeScale(), 1);
    press(engine::Key::Escape);
    ASSERT_NE(run->world->Find("PausePanel"), nullptr);
    // Just past the 1.5 s the panel waits before it shows this button.
    run->Run(1.6f);
    run->Click("Main Menu");
    EXPECT_EQ(engine::Time::TimeScale(), 1) << "game time runs again before the scene goes";
    ASSERT_TRUE(run->RunUntil([&] { return run->InMenu(); }));
    EXPECT_TRUE(SaveStorage::Exists(SaveIds::ZentakBlocksData)) << "leaving saved the board";
}

TEST_F(Scenario, RestartFromPauseAsksFirstOnceTheRunHasScored) {
    run->Run(3.0f);
    MergePair(2, 7);
    // The question is asked only for a run that has scored, so the merge must have counted before
    // pausing.
    ASSERT_TRUE(run->RunUntil([&] { return Progress().Score() > 0; }));
    const int oldInstance = Progress().InstanceId();
    run->Click("Pause Button");
    run->Run(1.6f);
    run->Click("Pause Restart");
    ASSERT_NE(run->world->Find("No"), nullptr) << "a run under way is not thrown away at once";
    run->Click("No");
    // Gives a restart wrongly begun by the click some frames to show itself as a new instance id
    // or a score of 0.
    run->Run(0.2f);
    EXPECT_EQ(Progress().InstanceId(), oldInstance);
    EXPECT_GT(Progress().Score(), 0);
}

TEST_F(Scenario, EscapeOnTheGameOverPanelLeavesForTheMenuAndKeepsTheRun) {
    run->Run(2.5f);
    run->Launcher()->CreateBlockFromSave(BlockData({1.8f, 0.5f, 1.6f}, 6));
    const DeadZone* zone = run->world->FindComponent<DeadZone>();
    ASSERT_TRUE(run->RunUntil([&] { return zone->IsGameOver(); }));
    const int score = Progress().Score();
    run->Frame(false, [] { engine::Input::KeyEvent(engine::Key::Escape, true); });
    run->Frame(false, [] { engine::Input::KeyEvent(engine::Key::Escape, false); });
    EXPECT_EQ(run->world->Find("PausePanel"), nullptr) << "no pause over the game-over panel";
    // Waiting for the agent to go as well means the score below can only come from storage, not
    // from the live run.
    ASSERT_TRUE(run->RunUntil([&] { return run->InMenu() && !GameProgress::Agent(); }));
    EXPECT_EQ(engine::Time::TimeScale(), 1);
    const auto record =
        SaveStorage::Load<GameDataZentak>(SaveIds::GameDataZentak, GameDataZentak{}, true);
    EXPECT_EQ(record.Score, score) << "the run was saved as it stood";
}

}  // namespace
}  // namespace progresstest
