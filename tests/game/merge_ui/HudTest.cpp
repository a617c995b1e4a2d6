// The HUD view, the pop-up switchboard, the game-over and the pause panels.
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/scene/TweenSystem.h"
#include "game/foundation/save/SaveIds.h"
#include "game/merge/Block.h"
#include "game/merge/Skin.h"
#include "game/merge/progress/GameProgress.h"
#include "game/merge/progress/ProgressLinks.h"
#include "game/merge_ui/CountingLabel.h"
#include "game/merge_ui/PopUpEnabler.h"
#include "game/merge_ui/UI_GameOverPanel.h"
#include "game/merge_ui/UI_Viewer.h"
#include "game/shell/PausePanel.h"
#include "tests/game/merge_ui/UiFixture.h"

namespace uitest {
namespace {

// Fixture with a live UI_Viewer on the canvas root and three labels to read back. The tests drive
// it through GameProgress's static events instead of a progress component, so they choose the old
// and new values freely.
class ViewerTest : public UiTest {
protected:
    ViewerTest() {
        // The labels are bound by their member initialisers, which run before this body, so their
        // addresses are already valid here.
        viewer = Root().Owner().AddComponent<UI_Viewer>(UI_Viewer::Labels{
            .scoreText = &score, .dynamiteCountText = &dynamite, .uniqueBlockCountText = &unique});
    }
    engine::Text& score = Label("Score");
    engine::Text& dynamite = Label("Dynamite");
    engine::Text& unique = Label("Unique");
    UI_Viewer* viewer = nullptr;
};

TEST_F(ViewerTest, ScoreCountsUpInRealTimeToTheGroupedValue) {
    // With game time stopped, the label can only reach its value if the counter runs on real time.
    engine::Time::SetTimeScale(0);
    GameProgress::ScoreChangedEvent.Raise(900, 1200);
    std::set<std::string> seen;
    const double start = Now();
    // Stops one frame short of the count time so that the samples come from the running count. The
    // set keeps distinct texts, so a label that jumped straight to the end would leave far fewer
    // than the six needed.
    while (Now() - start < UI_Viewer::kScoreCountTime - kFrameStep) {
        Frame();
        seen.insert(score.GetText());
    }
    EXPECT_GT(seen.size(), 5u) << "it counts through values on the way";
    Run(0.05f);
    EXPECT_EQ(score.GetText(), "1,200") << "done after 0.5 s, also while the game is paused";
}

TEST_F(ViewerTest, NewestScoreWinsOverACounterStillRunning) {
    GameProgress::ScoreChangedEvent.Raise(0, 5000);
    // The first count is 0.2 s into its 0.5 s when the next event sends the score down to 300. The
    // 0.7 s that follow cover the end of both: the old count would finish 0.3 s after the second
    // event, the new one 0.5 s after it.
    Run(0.2f);
    GameProgress::ScoreChangedEvent.Raise(5000, 300);
    Run(0.7f);
    EXPECT_EQ(score.GetText(), "300");
}

TEST_F(ViewerTest, StocksShowAsPlainNumbers) {
    // No frame runs between raising and reading, so the handlers must write the labels directly.
    // 1000 is large enough to show that the stocks get no thousands comma, unlike the score.
    GameProgress::DynamiteChangedEvent.Raise(12);
    GameProgress::UniqueChangedEvent.Raise(1000);
    EXPECT_EQ(dynamite.GetText(), "12");
    EXPECT_EQ(unique.GetText(), "1000");
}

TEST_F(ViewerTest, ReEnablingLeavesOneHandlerPerEvent) {
    // The events are static and keep their handlers until these are removed. If disabling did not
    // undo what enabling adds, three rounds would leave 4 handlers per event instead of 1.
    for (int i = 0; i < 3; ++i) {
        viewer->SetEnabled(false);
        viewer->SetEnabled(true);
    }
    EXPECT_EQ(GameProgress::ScoreChangedEvent.ListenerCount(), 1u);
    EXPECT_EQ(GameProgress::DynamiteChangedEvent.ListenerCount(), 1u);
    EXPECT_EQ(GameProgress::UniqueChangedEvent.ListenerCount(), 1u);
    viewer->SetEnabled(false);
    // No earlier event in this test carried 7, so the label would show it only if the disabled
    // view had still been listening.
    GameProgress::DynamiteChangedEvent.Raise(7);
    EXPECT_NE(dynamite.GetText(), "7") << "an inactive view does not listen";
}

TEST_F(ViewerTest, ServicesButtonsDoNothingWithoutGameServices) {
    // The capture has to exist before the two calls, since it counts the messages logged while it
    // lives. Two calls have to give two messages.
    engine::LogCapture log;
    viewer->ShowLeaderboard();
    viewer->ShowAchievements();
    EXPECT_EQ(log.Count("no game services"), 2);
}

// Fixture with a PopUpEnabler wired to elements that all start switched off, so an element found
// active later was switched on by the call under test.
class PopUpTest : public UiTest {
protected:
    PopUpTest() {
        for (engine::SceneObject* o : {&dynamitePopUp, &uniquePopUp, &adsError, &testPopUp})
            o->SetActive(false);
        // The combo parts are held as texts, so they are switched through the objects that own
        // them.
        comboTitle.Owner().SetActive(false);
        comboNumber.Owner().SetActive(false);
        popUps = Root().Owner().AddComponent<PopUpEnabler>(Views());
    }
    // Builds a new set of pointers to the same elements on each call, which lets a test offer the
    // very same views to a second switchboard.
    PopUpEnabler::Views Views() {
        return {.dynamitePopUp = &dynamitePopUp,
                .dynamitePopUpText = &dynamiteText,
                .uniquePopUp = &uniquePopUp,
                .uniquePopUpText = &uniqueText,
                .adsErrorPopUp = &adsError,
                .comboTitleText = &comboTitle,
                .comboNumberText = &comboNumber,
                .forTestPopUp = &testPopUp,
                .forTestPopUpText = &testText};
    }
    engine::SceneObject& dynamitePopUp = Element("DynamitePopUp", {});
    engine::Text& dynamiteText = Label();
    engine::SceneObject& uniquePopUp = Element("UniquePopUp", {});
    engine::Text& uniqueText = Label();
    engine::SceneObject& adsError = Element("AdsError", {});
    engine::Text& comboTitle = Label("ComboTitle");
    engine::Text& comboNumber = Label("ComboNumber");
    engine::SceneObject& testPopUp = Element("TestPopUp", {});
    engine::Text& testText = Label();
    PopUpEnabler* popUps = nullptr;
};

TEST_F(PopUpTest, GainsShowTheAmount) {
    // Gains get a plus sign in front of the amount, while the test pop-up shows its text
    // unchanged.
    popUps->ShowDynamitePopUp(5);
    EXPECT_TRUE(dynamitePopUp.ActiveSelf());
    EXPECT_EQ(dynamiteText.GetText(), "+5");
    popUps->ShowUniquePopUp(1);
    EXPECT_TRUE(uniquePopUp.ActiveSelf());
    EXPECT_EQ(uniqueText.GetText(), "+1");
    popUps->ShowTestPopUp("Signed in");
    EXPECT_TRUE(testPopUp.ActiveSelf());
    EXPECT_EQ(testText.GetText(), "Signed in");
}

TEST_F(PopUpTest, AdsErrorAlreadyShowingIsLeftAsItIs) {
    int activations = 0;
    // Counts how often its object becomes active. It holds a reference to a local of the test, so
    // the object must not be activated once the test body has ended.
    struct Counter : engine::Component {
        explicit Counter(int& n) : count(n) {}
        int& count;
        void OnBecameActive() override { ++count; }
    };
    // Added while the pop-up is still off, so the first showing is the first activation counted.
    adsError.AddComponent<Counter>(activations);
    popUps->ShowAdsErrorPopUp();
    popUps->ShowAdsErrorPopUp();
    EXPECT_TRUE(adsError.ActiveSelf());
    EXPECT_EQ(activations, 1) << "its show animation is not started again";
}

TEST_F(PopUpTest, ComboCountsInGameTimeAndHidesEmpty) {
    // Title and number are switched on at once, before the first frame of the count.
    popUps->ShowCombo(1500);
    EXPECT_TRUE(comboTitle.Owner().ActiveSelf());
    EXPECT_TRUE(comboNumber.Owner().ActiveSelf());
    // Half a second of frames with the time scale at 0 must not finish the count. The same count
    // then completes once the scale is back at 1, without a second ShowCombo.
    engine::Time::SetTimeScale(0);
    Run(0.5f);
    EXPECT_NE(comboNumber.GetText(), "1,500") << "game time stands still";
    engine::Time::SetTimeScale(1);
    Run(PopUpEnabler::kComboCountTime + 0.02f);
    EXPECT_EQ(comboNumber.GetText(), "1,500");

    // One frame gets the new count under way. HideCombo has to stop it as well as empty the text,
    // or a later step of the count would write a number into the emptied label.
    popUps->ShowCombo(3);
    Frame();
    popUps->HideCombo();  // while that count still runs
    Run(0.3f);
    EXPECT_EQ(comboNumber.GetText(), "");
    EXPECT_FALSE(comboTitle.Owner().ActiveSelf());
    EXPECT_FALSE(comboNumber.Owner().ActiveSelf());
}

TEST_F(PopUpTest, OneSwitchboardAndItsLinkFollowItsLife) {
    EXPECT_EQ(PopUpEnabler::Instance(), popUps);
    EXPECT_EQ(PopUpEnablerLink::Instance(), popUps);
    // The Ref turns false when its object is destroyed, which is how the test sees that the whole
    // object went and not just the component. The check needs the frame in between.
    const engine::Ref<engine::SceneObject> second(&world.CreateObject("Second"));
    second->AddComponent<PopUpEnabler>(Views());
    Frame();
    EXPECT_FALSE(second) << "a second switchboard removes itself";
    EXPECT_EQ(PopUpEnabler::Instance(), popUps);

    // The first switchboard sits on this object and goes with it, so popUps is not used from here
    // on. Both static pointers must be cleared, not left pointing at the destroyed component.
    world.Destroy(Root().Owner());
    Frame();
    EXPECT_EQ(PopUpEnabler::Instance(), nullptr);
    EXPECT_EQ(PopUpEnablerLink::Instance(), nullptr);
    // Instance() is read without a frame in between, so a switchboard registers itself while it is
    // being added.
    engine::SceneObject& third = world.CreateObject("Third");
    auto* replacement = third.AddComponent<PopUpEnabler>(PopUpEnabler::Views{});
    EXPECT_EQ(PopUpEnabler::Instance(), replacement)
        << "a later one takes the place of one that is gone";
    replacement->ShowDynamitePopUp(2);  // with nothing linked: nothing to show, no crash
}

class GameOverTest : public UiTest {
protected:
    // A progress component holding `record` (as loaded from its file) and the panel, closed.
    void Open(const GameDataZentak& record) {
        // The record must be in storage before the progress component exists, because that
        // component reads it from there. ASSERT_TRUE also needs the function to return void.
        ASSERT_TRUE(SaveStorage::Save(SaveIds::GameDataZentak, record, true));
        world.CreateObject("Progress").AddComponent<GameProgress>(nullptr);
        Frame();
        // The panel is off while its component is added, so its opening happens in one known
        // place, the last line here. The times in the tests count from that activation.
        panel.SetActive(false);
        panel.AddComponent<UI_GameOverPanel>(UI_GameOverPanel::Views{.scoreGameOverText = &score,
                                                                     .highScoreText = &best,
                                                                     .maxBlockText = &biggest,
                                                                     .buttonRestart = &restart});
        // Hidden before the opening, so that if it shows later, it was the panel that switched it
        // on.
        restart.SetActive(false);
        panel.SetActive(true);
    }
    engine::SceneObject& panel = Element("GameOverPanel", {});
    engine::Text& score = Label("Score");
    engine::Text& best = Label("Best");
    engine::Text& biggest = Label("Biggest");
    engine::SceneObject& restart = Element("Restart", {});
};

TEST_F(GameOverTest, TotalsCountUpInRealTime) {
    GameDataZentak record;
    record.Score = 12345;
    record.HighScore = 2000000;
    record.MaxFoundBlockIndex = 9;
    Open(record);
    // The time scale is set to 0 after the opening, and all three counts must still finish.
    engine::Time::SetTimeScale(0);
    Run(1.02f);
    EXPECT_EQ(score.GetText(), "12,345");
    EXPECT_NE(best.GetText(), "2,000,000") << "the high score takes 1.5 s";
    Run(0.5f);
    EXPECT_EQ(best.GetText(), "2,000,000");
    // The checks fall at 1.02 s, 1.52 s and 2.02 s after the opening, each just past the end of
    // one count: the score, then the best, then the largest block.
    Run(0.5f);
    EXPECT_EQ(biggest.GetText(), "1024") << "the largest block, without grouping";
}

TEST_F(GameOverTest, ZeroScoreShowsZeroAndRestartAppearsAfterTwoAndAHalfSeconds) {
    // With an empty record there is nothing to count, yet the label must still be given a "0". The
    // sums 2.4 s and 2.55 s then close in on the restart delay of 2.5 s from both sides.
    Open({});
    engine::Time::SetTimeScale(0);
    Run(1.1f);
    EXPECT_EQ(score.GetText(), "0");
    EXPECT_FALSE(restart.ActiveSelf());
    Run(1.3f);
    EXPECT_FALSE(restart.ActiveSelf()) << "2.4 s";
    Run(0.15f);
    EXPECT_TRUE(restart.ActiveSelf()) << "2.55 s, also while the game is paused";
}

TEST_F(GameOverTest, LargestIndexOutsideTheTableShowsTheTableEnd) {
    GameDataZentak record;
    // Index 40 lies past the end of the block table. The label must end on the last entry, 16384,
    // which shows that the index is limited before it is used to read the table.
    record.MaxFoundBlockIndex = 40;
    Open(record);
    Run(2.1f);
    EXPECT_EQ(biggest.GetText(), "16384");
}

TEST_F(GameOverTest, OpeningAgainHidesRestartUntilItsDelayHasPassedAgain) {
    Open({});
    Run(2.6f);
    ASSERT_TRUE(restart.ActiveSelf());
    // Closing and reopening must start the delay afresh. The button has to be gone as soon as the
    // panel is active again, before any frame, and the checks at 2.4 s and 2.6 s count from the
    // second opening.
    panel.SetActive(false);  // play went on after the zone was cleared
    Run(1.0f);
    panel.SetActive(true);  // a second game over
    EXPECT_FALSE(restart.ActiveSelf());
    Run(2.4f);
    EXPECT_FALSE(restart.ActiveSelf());
    Run(0.2f);
    EXPECT_TRUE(restart.ActiveSelf());
}

TEST_F(GameOverTest, RestartButtonGoneBeforeItsDelayIsNotTouched) {
    Open({});
    Run(1.0f);
    // The delay still has 1.5 s to go when its button disappears. Running on to 3 s passes both
    // the 2.5 s mark and the end of the longest count, so no tween may remain.
    world.Destroy(restart);  // the scene is reloaded by a restart within 2.5 s
    Run(2.0f);
    EXPECT_EQ(engine::Tweens().Count(), 0) << "no tween is left behind";
}

// The counters frame by frame: the best never shows less than the score, nothing counts
// down, the largest block shows block values only, and all three end on the record.
struct CountCase {
    const char* name;
    // maxIndex is a position in Skin::Numbers(), not a block value.
    int score, highScore, maxIndex;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CountCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const CountCase& c, std::ostream* os) {
    *os << c.name;
}
class GameOverCounting : public GameOverTest, public ::testing::WithParamInterface<CountCase> {
protected:
    // Turns a label back into a number, "1,464" into 1464. std::stoi throws on an empty text, so
    // calling this after the first frame also demands that each label already shows digits.
    static int Number(const engine::Text& label) {
        std::string digits = label.GetText();
        std::erase(digits, ',');
        return std::stoi(digits);
    }
};

TEST_P(GameOverCounting, NeverShowsAnImpossibleValue) {
    const CountCase& c = GetParam();
    GameDataZentak record;
    record.Score = c.score;
    record.HighScore = c.highScore;
    record.MaxFoundBlockIndex = c.maxIndex;
    Open(record);
    const std::set<int> values(Skin::Numbers().begin(), Skin::Numbers().end());
    int lastScore = 0, lastBest = 0, lastBlock = 0;
    // 2.2 s covers the longest count of 2 s. Looking at each frame catches a wrong value that
    // shows for a single frame only.
    for (int frame = 0; frame < testsupport::FramesIn(2.2f); ++frame) {
        Frame();
        const int shownScore = Number(score), shownBest = Number(best),
                  shownBlock = Number(biggest);
        // The best takes 1.5 s and the score 1 s, so independent counts would break this. With
        // both ending on 1476, plain linear counts would show 738 for the score and 492 for the
        // best after 0.5 s.
        ASSERT_GE(shownBest, shownScore) << "frame " << frame;
        ASSERT_GE(shownScore, lastScore) << "frame " << frame;
        ASSERT_GE(shownBest, lastBest) << "frame " << frame;
        ASSERT_GE(shownBlock, lastBlock) << "frame " << frame;
        // An ordinary count would pass numbers in between that exist on no block, so the label has
        // to step through the table.
        ASSERT_TRUE(values.count(shownBlock)) << shownBlock << " is no block, frame " << frame;
        lastScore = shownScore, lastBest = shownBest, lastBlock = shownBlock;
    }
    // Open has created the component that Agent() returns. The final texts are compared with what
    // it holds, not with the case.
    const GameProgress& progress = *GameProgress::Agent();
    EXPECT_EQ(score.GetText(), CounterText(progress.Score(), CounterFormat::Grouped));
    EXPECT_EQ(best.GetText(), CounterText(progress.HighScore(), CounterFormat::Grouped));
    EXPECT_EQ(biggest.GetText(), CounterText(Skin::Numbers()[size_t(progress.MaxFoundBlockIndex())],
                                             CounterFormat::Plain));
}

// BestJustAbove is a tight case: a linear best would stand at 1336 after 1 s, when the score
// already shows 2000. The names become part of the test names, so they must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(Records, GameOverCounting,
                         ::testing::Values(
                             // name, score, high score, largest value index
                             CountCase{"NewBestThisRun", 1476, 1476, 8},
                             CountCase{"BestFromBefore", 1464, 50000, 9},
                             CountCase{"BestJustAbove", 2000, 2004, 5},
                             CountCase{"NothingScored", 0, 0, 0},
                             CountCase{"LargeNumbers", 987654, 987654, 12}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(GameOverTest, TotalsFollowTheRecordIfItChangesWhileCounting) {
    GameDataZentak record;
    record.Score = 1464;
    record.HighScore = 1464;
    Open(record);
    // The totals are on their way to 1,464 when the merge adds 16 to the record. Score and best
    // were equal, so both must end on 1,480; a panel that kept the targets from its opening would
    // stop at 1,464.
    Run(0.3f);
    // A merge that finished in the frame the panel opened.
    Block::BlocksCollidedEvent.Raise(2, {0, 0.5f, 8});
    Run(2.0f);
    EXPECT_EQ(score.GetText(), "1,480");
    EXPECT_EQ(best.GetText(), "1,480");
}

TEST_F(UiTest, PausePanelStopsGameTimeAndAlwaysRestoresIt) {
    engine::SceneObject& panel = Element("PausePanel", {});
    engine::SceneObject& button = Element("Actions", {});
    button.SetActive(false);
    panel.SetActive(false);
    panel.AddComponent<PausePanel>(&button);

    // Game time has to stop with the activation itself, before any frame. The button's delay must
    // therefore run in real time, and the checks at 1.4 s and 1.55 s enclose its 1.5 s.
    panel.SetActive(true);
    EXPECT_EQ(engine::Time::TimeScale(), 0);
    Run(1.4f);
    EXPECT_FALSE(button.ActiveSelf());
    Run(0.15f);
    EXPECT_TRUE(button.ActiveSelf()) << "shown after 1.5 s of real time";
    engine::Time::SetTimeScale(0.5f);  // something else changed it meanwhile
    panel.SetActive(false);
    // Closing sets the scale to 1 whatever it was just before, here 0.5.
    EXPECT_EQ(engine::Time::TimeScale(), 1);
    EXPECT_FALSE(button.ActiveSelf());

    panel.SetActive(true);
    // Closed 0.5 s after opening, with 1 s of the delay left. The next 2 s run past the moment at
    // which the button would have appeared.
    Run(0.5f);
    panel.SetActive(false);  // closed before the button showed
    Run(2.0f);
    EXPECT_FALSE(button.ActiveSelf()) << "a closed panel's button stays hidden";
}

}  // namespace
}  // namespace uitest
