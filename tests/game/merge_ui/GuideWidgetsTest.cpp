// The tutorial's steps and terms, the new-value panel's turning shine and the display
// block's rocking, each on a bare canvas; and the line breaking of long texts.
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Prefs.h"
#include "engine/core/Time.h"
#include "engine/services/Localization.h"
#include "engine/ui/Image.h"
#include "game/merge/SelfiBlockRotator.h"
#include "game/merge_ui/NewBlockPanel.h"
#include "game/merge_ui/TextWrap.h"
#include "game/merge_ui/Tutorial.h"
#include "game/shell/SettingsActions.h"
#include "tests/game/merge_ui/UiFixture.h"

namespace uitest {
namespace {

using engine::Vec3;

// Builds a Tutorial with its pop-up and two labels on a bare canvas. Stored preferences and the
// time scale are shared by all tests in the process, so both are put back when a test ends.
class TutorialTest : public UiTest {
protected:
    // The tutorial keeps its offered mark in the preferences; one left from earlier would change
    // what OfferOnce does.
    TutorialTest() { engine::Prefs::DeleteAll(); }
    ~TutorialTest() override {
        engine::Prefs::DeleteAll();
        engine::Time::SetTimeScale(1);
    }
    // Creates the tutorial with the given number of steps and keeps pointers to its parts. The
    // pointers do not own anything; the objects belong to the canvas's world, and they are null
    // until this has run.
    Tutorial& Make(int steps) {
        engine::SceneObject& object = Element("Tutorial", engine::ui::Stretch());
        // The object and its pop-up begin switched off, so a test can tell that StartTutorial and
        // the steps switched them on.
        object.SetActive(false);
        popUp = &Element("PopUp", engine::ui::Centered({400, 300}));
        popUp->SetActive(false);
        text = &Label("Step");
        button = &Label("Button");
        tutorial = object.AddComponent<Tutorial>(
            steps,
            Tutorial::Views{.tutorialPopUp = popUp, .tutorialText = text, .buttonText = button});
        return *tutorial;
    }
    bool PopUpShown() const { return popUp->ActiveSelf(); }

    engine::SceneObject* popUp = nullptr;
    engine::Text* text = nullptr;
    engine::Text* button = nullptr;
    Tutorial* tutorial = nullptr;
};

TEST_F(TutorialTest, EachStepShowsItsTermsAfterAShortWaitAndMovesOnWithTheButton) {
    Tutorial& t = Make(3);
    t.StartTutorial();
    EXPECT_TRUE(t.Owner().ActiveSelf());
    for (int step = 1; step <= 3; ++step) {
        // Checked right after the start and again after each press, which shows that every step
        // has a wait of its own and not just the first.
        EXPECT_FALSE(PopUpShown()) << "step " << step << " waits 0.3 s of game time";
        // The limit is the step's delay plus 0.05 s, so a pop-up that comes noticeably late fails
        // as well.
        ASSERT_TRUE(RunUntil([&] { return PopUpShown(); }, Tutorial::kStepDelay + 0.05f));
        EXPECT_EQ(text->GetText(), engine::Tr("Tutorial." + std::to_string(step)));
        EXPECT_EQ(button->GetText(), engine::Tr("Tutorial.Button." + std::to_string(step)));
        // A missing term is shown as the term itself, so the comparison above would also pass with
        // an empty table. This one proves that a real text was found.
        EXPECT_NE(text->GetText(), "Tutorial." + std::to_string(step))
            << "the English table holds the step";
        Run(1.0f);
        EXPECT_TRUE(PopUpShown()) << "a step stays until its button";
        // The press is acted on in the next frame, so one frame has to pass before the pop-up is
        // gone.
        t.OnClickStepCompleted();
        Frame();
        EXPECT_FALSE(PopUpShown());
    }
    // The press on the last step also ends the whole run: the object goes off within the same
    // frame, with no further wait.
    EXPECT_FALSE(t.Owner().ActiveSelf());
    EXPECT_FALSE(t.IsRunning());
}

TEST_F(TutorialTest, AMissingTermShowsTheTermItself) {
    // More steps than the table has texts for, so the walk below is bound to meet one without an
    // entry.
    Tutorial& t = Make(99);
    t.StartTutorial();
    // Step by step to one no table holds.
    for (int step = 1; step < 99; ++step) {
        ASSERT_TRUE(RunUntil([&] { return PopUpShown(); }, 0.5f));
        // Translate gives back its argument when there is no entry; the loop stops on that step
        // with the pop-up still up.
        if (engine::Localization::Current().Translate(Tutorial::StepTerm(step)) ==
            Tutorial::StepTerm(step))
            break;
        t.OnClickStepCompleted();
        Frame();
    }
    // If every step had been translated, the last press would have closed the pop-up, so this also
    // shows that the loop stopped at a missing term.
    ASSERT_TRUE(PopUpShown());
    EXPECT_EQ(text->GetText(), Tutorial::StepTerm(t.CurrentStep()));
    EXPECT_EQ(button->GetText(), Tutorial::ButtonTerm(t.CurrentStep()));
    EXPECT_EQ(Tutorial::StepTerm(12), "Tutorial.12");
    EXPECT_EQ(Tutorial::ButtonTerm(3), "Tutorial.Button.3");
}

TEST_F(TutorialTest, NoStepsSwitchesOnAndOffWithoutAPopUp) {
    Tutorial& t = Make(0);
    bool wasOn = false, shown = false;
    t.StartTutorial();
    // Either answer will do directly after the start: the object is on, or the run with nothing to
    // show has already finished.
    wasOn = t.Owner().ActiveSelf() || !t.IsRunning();
    // Looks in every one of 30 frames, so a pop-up that flashed up briefly would be noticed too.
    for (int i = 0; i < 30; ++i) {
        shown = shown || PopUpShown();
        Frame();
    }
    EXPECT_TRUE(wasOn);
    EXPECT_FALSE(shown);
    EXPECT_FALSE(t.Owner().ActiveSelf());
}

TEST_F(TutorialTest, StartingAgainWhileItRunsDoesNotRunTwoRows) {
    Tutorial& t = Make(2);
    t.StartTutorial();
    ASSERT_TRUE(RunUntil([&] { return PopUpShown(); }, 0.5f));
    // The second start comes while step 1 is showing. If it began a second row, the single press
    // below would not lead cleanly to step 2.
    t.StartTutorial();
    t.OnClickStepCompleted();
    Frame();
    ASSERT_TRUE(RunUntil([&] { return PopUpShown(); }, 0.5f));
    EXPECT_EQ(t.CurrentStep(), 2) << "one press finished one step";
}

TEST_F(TutorialTest, ClosingEndsItAndTheNextStartBeginsAtTheFirstStep) {
    Tutorial& t = Make(3);
    t.StartTutorial();
    ASSERT_TRUE(RunUntil([&] { return PopUpShown(); }, 0.5f));
    t.OnClickStepCompleted();
    // Goes on to step 2 first; closing at step 1 could not show that the next start goes back to
    // the beginning.
    ASSERT_TRUE(RunUntil([&] { return t.CurrentStep() == 2 && PopUpShown(); }, 0.5f));
    t.Close();
    EXPECT_FALSE(t.Owner().ActiveSelf());
    EXPECT_FALSE(PopUpShown());
    t.OnClickStepCompleted();  // a late press finishes nothing
    t.StartTutorial();
    ASSERT_TRUE(RunUntil([&] { return PopUpShown(); }, 0.5f));
    EXPECT_EQ(t.CurrentStep(), 1);
    // Gives a press remembered from before the start one frame in which to finish the step, which
    // it must not do.
    Frame();
    EXPECT_TRUE(PopUpShown()) << "the press before the start did not count";
}

TEST_F(TutorialTest, TheStepsWaitForGameTime) {
    Tutorial& t = Make(1);
    engine::Time::SetTimeScale(0);
    t.StartTutorial();
    // One second is more than three times the 0.3 s delay, so the step would have shown by now if
    // it counted real time.
    Run(1.0f);
    EXPECT_FALSE(PopUpShown()) << "under another panel that holds game time";
    engine::Time::SetTimeScale(1);
    EXPECT_TRUE(RunUntil([&] { return PopUpShown(); }, 0.5f));
}

TEST_F(TutorialTest, TheSettingsRowReachesItWhileItExists) {
    // The event is static and outlives each test, so it is checked to be free before the tutorial
    // is made.
    EXPECT_FALSE(SettingsActions::HowToPlay.HasListeners());
    Tutorial& t = Make(2);
    ASSERT_TRUE(SettingsActions::HowToPlay.HasListeners()) << "listens also while off";
    SettingsActions::HowToPlay.Raise();
    EXPECT_TRUE(t.IsRunning());
    // Destroying the object has to take its listener off the shared event, or a later Raise would
    // call into a tutorial that is gone. The frame lets the destruction happen.
    world.Destroy(t.Owner());
    Frame();
    EXPECT_FALSE(SettingsActions::HowToPlay.HasListeners());
}

// The first visit offers it once; somebody who played before is not offered it.
struct OfferCase {
    const char* name;
    // Whether the mark is already in the preferences before the tutorial is made.
    bool offeredBefore;
    bool newPlayer;
    bool starts;
};
// GoogleTest finds this by argument type and prints the case's name in failures instead of its raw
// bytes.
void PrintTo(const OfferCase& c, std::ostream* os) {
    *os << c.name;
}
class TutorialOffer : public TutorialTest, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(TutorialOffer, StartsOnlyOnTheFirstVisitOfANewPlayer) {
    const OfferCase& c = GetParam();
    if (c.offeredBefore) engine::Prefs::SetInt(Tutorial::kOfferedKey, 1);
    Tutorial& t = Make(2);
    t.OfferOnce(c.newPlayer);
    EXPECT_EQ(t.IsRunning(), c.starts);
    // The mark is stored in all three cases, also for somebody who played before and was shown
    // nothing, so the question is settled by the first call.
    EXPECT_TRUE(engine::Prefs::HasKey(Tutorial::kOfferedKey));
    if (c.starts) {
        // The board's layout lands before the first step covers it.
        Run(Tutorial::kFirstVisitDelay);
        // The first visit's delay comes on top of the step's own wait: after the first has passed,
        // the pop-up still needs kStepDelay.
        EXPECT_FALSE(PopUpShown());
        EXPECT_TRUE(RunUntil([&] { return PopUpShown(); }, Tutorial::kStepDelay + 0.05f));
    }
    // Closed first, so that IsRunning being false below can only mean that the second offer was
    // turned down.
    t.Close();
    t.OfferOnce(c.newPlayer);
    EXPECT_FALSE(t.IsRunning()) << "never twice";
}
const OfferCase kOfferCases[] = {
    // name              offered before  new player  starts
    {"first_visit", false, true, true},
    {"played_before", false, false, false},
    {"already_offered", true, true, false},
};
INSTANTIATE_TEST_SUITE_P(Cases, TutorialOffer, ::testing::ValuesIn(kOfferCases),
                         [](const auto& c) { return std::string(c.param.name); });

// Degrees the shine has turned about Z.
float TurnOf(const engine::Transform& t) {
    // For a turn about Z alone, z is the sine and w the cosine of half the angle, so twice the
    // arctangent gives it back: z = 0.2588 and w = 0.9659 give 30 degrees. With a tilt about
    // another axis the result would mean nothing.
    const engine::Quat q = t.LocalRotation();
    return glm::degrees(2.0f * std::atan2(q.z, q.w));
}

// A turning speed together with a time scale; the angle expected is the same whether game time
// runs or is held.
struct ShineCase {
    const char* name;
    float speed;      // degrees per second
    float timeScale;  // game time held or not
};
void PrintTo(const ShineCase& c, std::ostream* os) {
    *os << c.name;
}
class ShineTurn : public UiTest, public ::testing::WithParamInterface<ShineCase> {
protected:
    ~ShineTurn() override { engine::Time::SetTimeScale(1); }
};

TEST_P(ShineTurn, TurnsAtItsSpeedInRealTime) {
    const ShineCase& c = GetParam();
    engine::SceneObject& panelObject = Element("Panel", engine::ui::Stretch());
    panelObject.SetActive(false);
    engine::SceneObject& shine = Element("Shine", engine::ui::Centered({100, 100}));
    auto* image = panelObject.AddComponent<engine::Image>();
    auto* panel = panelObject.AddComponent<NewBlockPanel>(
        NewBlockPanel::Views{.shineTransform = shine.GetComponent<engine::RectTransform>(),
                             .image = image},
        c.speed);
    // Set before the panel opens, so the whole turn happens under the case's time scale.
    engine::Time::SetTimeScale(c.timeScale);
    panel->ShowFoundNewBlock(3);
    ASSERT_TRUE(panelObject.ActiveSelf());
    // The angle is worked out from the time that really passed, as whole frames may add up to
    // slightly more than 2 s. At 30 degrees per second, 2 s make 60 degrees.
    const double start = Now();
    Run(2.0f);
    const float expected = float(Now() - start) * c.speed;
    EXPECT_NEAR(TurnOf(shine.GetTransform()), expected, 0.2f);
}
const ShineCase kShineCases[] = {
    // name          speed                          time scale
    {"default_speed", NewBlockPanel::kRotationSpeed, 1},
    {"game_held", NewBlockPanel::kRotationSpeed, 0},
    {"faster", 30, 1},
};
INSTANTIATE_TEST_SUITE_P(Cases, ShineTurn, ::testing::ValuesIn(kShineCases),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(UiTest, TheFadeRunsInRealTimeAndTheNextOpeningIsVisibleAgain) {
    engine::SceneObject& panelObject = Element("Panel", engine::ui::Stretch());
    panelObject.SetActive(false);
    auto* image = panelObject.AddComponent<engine::Image>();
    // An opacity other than 1, so that the reopened panel is seen to return to its own value and
    // not simply to full.
    image->SetColor({0, 0, 0, 0.7f});
    auto* panel = panelObject.AddComponent<NewBlockPanel>(NewBlockPanel::Views{.image = image});
    panel->ShowFoundNewBlock(5);
    engine::Time::SetTimeScale(0);
    panel->HidePanel();
    // Halfway through the fade 0.7 has dropped to about 0.35; the bounds of 0.2 and 0.5 leave room
    // for frame steps.
    Run(NewBlockPanel::kFadeTime * 0.5f);
    EXPECT_GT(image->GetColor().a, 0.2f);
    EXPECT_LT(image->GetColor().a, 0.5f);
    EXPECT_TRUE(RunUntil([&] { return !panelObject.ActiveSelf(); }, NewBlockPanel::kFadeTime));
    EXPECT_NEAR(image->GetColor().a, 0.0f, 1e-4f);
    // The fade ended at 0, so opening has to bring the original opacity back or the panel would be
    // on but invisible.
    panel->ShowFoundNewBlock(6);
    EXPECT_NEAR(image->GetColor().a, 0.7f, 1e-4f);
    engine::Time::SetTimeScale(1);
}

class RockingTest : public UiTest {
protected:
    ~RockingTest() override { engine::Time::SetTimeScale(1); }
    static float AngleTo(const engine::Quat& a, const engine::Quat& b) {
        // The dot product of two unit quaternions is the cosine of half the angle between them:
        // 0.9659 gives 30 degrees. Its sign is dropped because q and -q are the same rotation, and
        // the limit of 1 keeps rounding from pushing acos out of its range.
        return glm::degrees(2.0f * std::acos(std::min(1.0f, std::fabs(glm::dot(a, b)))));
    }
};

TEST_F(RockingTest, RocksToItsEndPoseAndBackInRealTimeAndStartsOverWhenShownAgain) {
    engine::SceneObject& block = world.CreateObject("Display");
    block.AddComponent<SelfiBlockRotator>();
    const engine::Quat end = glm::quat(glm::radians(SelfiBlockRotator::kEndAngles));
    const engine::Quat rest = engine::QuatIdentity();
    engine::Time::SetTimeScale(0);  // held game time does not stop it
    Run(SelfiBlockRotator::kHalfTurnTime);
    EXPECT_LT(AngleTo(block.GetTransform().LocalRotation(), end), 1.5f);
    // A second half turn brings the block back to rest, so the two runs together are one full
    // rocking.
    Run(SelfiBlockRotator::kHalfTurnTime);
    EXPECT_LT(AngleTo(block.GetTransform().LocalRotation(), rest), 1.5f) << "and back";

    Run(2.0f);
    block.SetActive(false);
    Frame();  // the tween hears of it at its next step
    // The pose is read after that frame, so the last small step of the tween is not taken for
    // movement while off.
    const engine::Quat held = block.GetTransform().LocalRotation();
    Run(1.0f);
    EXPECT_LT(AngleTo(block.GetTransform().LocalRotation(), held), 0.1f) << "holds while off";
    block.SetActive(true);
    Frame();
    // Being near the rest pose one frame after it is shown again means the motion began anew
    // rather than going on from the held pose.
    EXPECT_LT(AngleTo(block.GetTransform().LocalRotation(), rest), 1.5f) << "starts over";
}

TEST(WrapText, BreaksBetweenWordsToTheWidthAndKeepsLongWordsWhole) {
    const std::string wrapped = WrapText("one two three four five six seven eight", 30, 200);
    EXPECT_NE(wrapped.find('\n'), std::string::npos);
    std::string joined = wrapped;
    // Turning every break back into a space has to give the original sentence, which shows that a
    // break takes the place of a space and adds or drops nothing else.
    for (char& ch : joined)
        if (ch == '\n') ch = ' ';
    EXPECT_EQ(joined, "one two three four five six seven eight") << "no word lost or split";
    // The word is wider than 50 but has no space to break at, so it comes back whole; the next
    // line shows that a break already in the text is kept even where there is plenty of room.
    EXPECT_EQ(WrapText("unbreakablewordthatiswide", 30, 50), "unbreakablewordthatiswide");
    EXPECT_EQ(WrapText("a\nb", 30, 1000), "a\nb");
    EXPECT_EQ(WrapText("short", 30, 1000), "short");
}

}  // namespace
}  // namespace uitest
