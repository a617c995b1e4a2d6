// The new-value panel, the empty-block hint and the tutorial inside the merge scene: the
// queue of openings, game time held while a panel covers the board, closing by button and
// Escape, and the hint's life from the first empty shot to armed dynamite.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/foundation/save/SaveIds.h"
#include "game/merge/Dynamite.h"
#include "game/merge_ui/NewBlockPanel.h"
#include "game/merge_ui/Tutorial.h"
#include "game/merge_ui/UI_Arrow.h"
#include "game/shell/BackHandler.h"
#include "game/shell/GamePause.h"
#include "game/shell/SettingsActions.h"
#include "game/shell/ShellStyle.h"
#include "tests/game/merge/MergeFixture.h"

namespace {

// Runs the merge scene with its play guides switched on and stands in for real merges by raising
// their event.
class PlayGuidesTest : public MergeTest {
protected:
    // The pause state is static and outlives a test's world, so it is cleared on both sides; a
    // test ending with the panel open would otherwise hold the next one's game time.
    PlayGuidesTest() { GamePause::Reset(); }
    ~PlayGuidesTest() override { GamePause::Reset(); }

    void BuildGuides() {
        scenes::MergeSceneDef def = QuietDef();
        def.playGuides = true;
        Build(def);
        // The lookups pass true because the panel and the tutorial start on switched-off objects
        // and must be found all the same.
        panel = world.FindComponent<NewBlockPanel>(true);
        arrow = world.FindComponent<UI_Arrow>(true);
        tutorial = world.FindComponent<Tutorial>(true);
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(arrow, nullptr);
        ASSERT_NE(tutorial, nullptr);
    }
    bool PanelOpen() const { return panel->Owner().ActiveSelf(); }
    // Raises the event without any blocks on the board, so listeners respond as to a finished
    // merge of two blocks of this index; the position is arbitrary.
    static void Merge(int index) { Block::BlocksCollidedEvent.Raise(index, {0.7f, 0.5f, 9}); }
    // Gives -1 when no display block exists, which no value index can match.
    int ShownIndex() const {
        const Block* block = ShowingBlock();
        return block ? block->Index() : -1;
    }
    const Block* ShowingBlock() const { return panel->ShowingBlock(); }
    size_t Logged(const std::string& name) const {
        return size_t(std::count_if(analytics->Calls().begin(), analytics->Calls().end(),
                                    [&](const auto& c) { return c.name == name; }));
    }

    NewBlockPanel* panel = nullptr;
    UI_Arrow* arrow = nullptr;
    Tutorial* tutorial = nullptr;
};

TEST_F(PlayGuidesTest, ANewLargestValueOpensThePanelHalfASecondLaterAndHoldsGameTime) {
    BuildGuides();
    EXPECT_FALSE(PanelOpen());
    Merge(3);  // two 16s make the run's first 32
    Run(0.4f);
    EXPECT_FALSE(PanelOpen()) << "the opening waits 0.5 s of game time";
    // 0.4 s have passed already, so the 0.5 s delay runs out well inside these 0.3 s.
    ASSERT_TRUE(RunUntil([&] { return PanelOpen(); }, 0.3f));
    EXPECT_EQ(ShownIndex(), 4) << "the display block shows 32";
    EXPECT_TRUE(GamePause::IsPaused());
    // Run() goes on stepping frames while the game clock is held, so the two readings must be
    // exactly equal, not just close.
    const double frozen = engine::Time::Now();
    Run(1.0f);
    EXPECT_DOUBLE_EQ(engine::Time::Now(), frozen) << "nothing moves behind the panel";
    EXPECT_TRUE(PanelOpen()) << "it stays until the player closes it";

    Click("Continue");
    EXPECT_TRUE(PanelOpen()) << "it fades out first";
    // The fade's own length plus 0.1 s of margin, so the test follows if the constant changes.
    ASSERT_TRUE(RunUntil([&] { return !PanelOpen(); }, NewBlockPanel::kFadeTime + 0.1f));
    EXPECT_FALSE(GamePause::IsPaused());
    Run(0.1f);
    EXPECT_GT(engine::Time::Now(), frozen);
}

TEST_F(PlayGuidesTest, TwoValuesMadeAFifthOfASecondApartOpenOneAfterTheOther) {
    BuildGuides();
    Merge(3);  // 32
    Run(0.2f);
    // The two openings fall due about 0.2 s apart, the second while the first panel is still
    // showing.
    Merge(4);  // 64
    ASSERT_TRUE(RunUntil([&] { return PanelOpen(); }, 0.5f));
    EXPECT_EQ(ShownIndex(), 4);
    Run(2.0f);
    EXPECT_EQ(ShownIndex(), 4) << "the second waits while the first shows";

    // Escape closes the panel as its button does.
    ASSERT_NE(BackHandler::Current(), nullptr);
    EXPECT_TRUE(BackHandler::GoBack());
    // The panel is still open while it fades, so waiting for an open panel alone would succeed at
    // once. It must be seen closed first, and only then open again.
    bool sawClosed = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            sawClosed = sawClosed || !PanelOpen();
            return sawClosed && PanelOpen();
        },
        2.0f));
    EXPECT_EQ(ShownIndex(), 5) << "then 64 opens it again";
    // The fade of the first showing left nothing see-through behind.
    const auto* dim = panel->Owner().GetComponent<engine::Image>();
    ASSERT_NE(dim, nullptr);
    // The dim image and the canvas group hold separate alphas; either one left low by the fade
    // would make the second showing too faint.
    EXPECT_NEAR(dim->GetColor().a, ShellStyle::kDim.a, 1e-4f);
    EXPECT_FLOAT_EQ(panel->Owner().GetComponent<engine::CanvasGroup>()->Alpha(), 1.0f);
}

TEST_F(PlayGuidesTest, ClosingTwiceWhileItFadesIsOneClose) {
    BuildGuides();
    Merge(3);
    ASSERT_TRUE(RunUntil([&] { return PanelOpen(); }, 1.0f));
    panel->HidePanel();
    Run(0.3f);
    panel->HidePanel();  // must not restart the fade from the start
    // Counted from the second call, with 0.3 s of fading already done.
    ASSERT_TRUE(RunUntil([&] { return !PanelOpen(); }, 0.3f));
}

TEST_F(PlayGuidesTest, TheSceneStartShowsTheLargestValueWithoutOpening) {
    GameDataZentak record;
    record.MaxFoundBlockIndex = 9;
    // Saved before the scene is built, because the panel takes its starting value from the record
    // at scene start.
    SaveStorage::Save(SaveIds::GameDataZentak, record, true);
    BuildGuides();
    // Longer than the 0.5 s opening delay, so an opening queued at the start would have appeared
    // by now.
    Run(0.6f);
    EXPECT_FALSE(PanelOpen());
    EXPECT_EQ(ShownIndex(), 9);
    // An index outside the table is ignored and the last good value, 9, stays on display; the
    // negative index below must not open the panel either.
    panel->UpdateMaxBlockValue(40);  // outside the value table
    EXPECT_EQ(ShownIndex(), 9);
    panel->ShowFoundNewBlock(-1);
    EXPECT_FALSE(PanelOpen());
}

TEST_F(PlayGuidesTest, TheDisplayBlockStaysOffTheBoard) {
    BuildGuides();
    Merge(3);
    ASSERT_TRUE(RunUntil([&] { return PanelOpen(); }, 1.0f));
    const Block* shown = ShowingBlock();
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(spawner->Pool().IsHandedOut(shown->Owner())) << "never saved with the board";
    EXPECT_FALSE(deadZone->HaveBlockInZone()) << "it does not count in the dead zone";
    EXPECT_TRUE(shown->IsOnTheStart())
        << "nothing that looks at the board takes it for a block there";
    EXPECT_NE(engine::Camera::Main(), nullptr);
    EXPECT_EQ(engine::Camera::Main()->Owner().Tag(), "MainCamera");
    panel->HidePanel();
    ASSERT_TRUE(RunUntil([&] { return !PanelOpen(); }, 1.0f));
    // Asked through the hierarchy, because a parent that is off hides the block whatever its own
    // flag says.
    EXPECT_FALSE(shown->Owner().ActiveInHierarchy()) << "its stage is off while the panel is";
}

TEST_F(PlayGuidesTest, TheHintShowsFromTheFirstEmptyShotUntilDynamiteIsArmed) {
    BuildGuides();
    // This flag means the hint is still pending: it stays true through the first empty shot and
    // turns false only when dynamite is armed after it.
    ASSERT_TRUE(progress->IsFirstEmptyBlock());
    EXPECT_FALSE(arrow->IsShown());

    // Dynamite armed before any empty block was shot leaves the hint pending.
    Click("Dynamite");
    ASSERT_NE(dynamic_cast<Dynamite*>(spawner->CurrentBlock()), nullptr);
    EXPECT_FALSE(arrow->IsUsedDynamite());
    ShootAt(0);
    // Gives the launcher time to bring up the next block, which is then turned into an empty one.
    Run(1.5f);

    auto* waiting = dynamic_cast<Block*>(spawner->CurrentBlock());
    ASSERT_NE(waiting, nullptr);
    waiting->SetBlockValue();  // an empty block waits
    ShootAt(0);
    EXPECT_TRUE(arrow->IsShown());
    EXPECT_EQ(Logged("first_empty_block"), 1u);
    Run(2.0f);
    EXPECT_TRUE(arrow->IsShown()) << "it stays until dynamite is armed";
    EXPECT_TRUE(progress->IsFirstEmptyBlock());

    // After a shot there may be no waiting block for a while, so the test holds off arming until
    // one is there.
    ASSERT_TRUE(RunUntil([&] { return spawner->CurrentBlock() != nullptr; }, 2.0f));
    Click("Dynamite");
    ASSERT_TRUE(RunUntil([&] { return !arrow->Owner().ActiveSelf(); }, 0.5f));
    EXPECT_FALSE(progress->IsFirstEmptyBlock()) << "the hint counts as followed";
    // The shot and the later arming log an event each; exactly one of this kind shows that the
    // earlier arming, before any empty shot, was not counted.
    EXPECT_EQ(Logged("first_empty_block_and_used_dynamite"), 1u);

    // Gone for the rest of the scene, and the flag is saved with the next save.
    progress->Save();
    // Read back from storage, not from the component, so this is what a later scene would start
    // with.
    EXPECT_FALSE(
        SaveStorage::Load<GameDataZentak>(SaveIds::GameDataZentak, {}, true).IsFirstEmptyBlock);
}

TEST_F(PlayGuidesTest, TheSettingsRowStartsTheTutorialWhileTheSceneLives) {
    BuildGuides();
    EXPECT_FALSE(tutorial->Owner().ActiveSelf()) << "tests and bots are never offered it";
    // The tutorial has to be listening although its object is switched off, or the settings row
    // could not start it.
    ASSERT_TRUE(SettingsActions::HowToPlay.HasListeners());
    SettingsActions::HowToPlay.Raise();
    EXPECT_TRUE(tutorial->IsRunning());
    ASSERT_TRUE(RunUntil([&] { return world.Find("TutorialPopUp") != nullptr; }, 0.5f));
    EXPECT_TRUE(GamePause::IsPaused()) << "a step covers the board";
    Run(0.3f);  // zoomed in
    Click("Tutorial Next");
    EXPECT_EQ(world.Find("TutorialPopUp"), nullptr);
    // Both conditions are needed: the old pop-up is gone at once, and the next one may take a few
    // frames to appear for step 2.
    ASSERT_TRUE(RunUntil(
        [&] { return tutorial->CurrentStep() == 2 && world.Find("TutorialPopUp"); }, 0.5f));
    Run(0.3f);
    // Skipping partway through must switch the tutorial off and release the pause that its pop-up
    // held.
    Click("Tutorial Skip");
    EXPECT_FALSE(tutorial->Owner().ActiveSelf());
    EXPECT_FALSE(GamePause::IsPaused());
}

}  // namespace
