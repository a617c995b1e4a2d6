/*
 * Drives the timer panel through its buttons and a simulated clock, then reads the outcome from
 * its labels, the pause button's colour and the timer itself. Most tests call Build first, which
 * fills `parts` with pointers into the world, then click and advance time with Frames. The last
 * two go other ways: one adds the widget to a bare object, the other loads the panel as a scene.
 * Input and Screen are shared by the whole process, so the fixture sets them up again for every
 * test.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/scenes/tools/WidgetTimerExampleScene.h"

using namespace engine;

namespace {

const Color kYellow{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};
const Color kWhite{1, 1, 1, 1};

struct WidgetFixture : ::testing::Test {
    WidgetFixture() {
        // Input is static and outlives a test, so it is cleared here and again in the destructor.
        // A press left over from one test would otherwise reach the next.
        Input::Reset();
        Screen::SetSize(1280, 720);
    }
    ~WidgetFixture() override { Input::Reset(); }

    // Has to run before Value, Type, PauseLabel or PauseColor, which follow the pointers in
    // `parts` without checking them.
    void Build(WidgetTimerExampleLayout layout = {}) {
        parts = BuildWidgetTimerExample(world, nullptr, layout);
    }

    std::string Value() const { return parts.textValue->GetText(); }
    std::string Type() const { return parts.textType->GetText(); }
    std::string PauseLabel() const {
        return parts.buttonPause->Owner().GetComponentInChildren<Text>(true)->GetText();
    }
    Color PauseColor() const { return parts.buttonPause->GetComponent<Image>()->GetColor(); }
    void Frames(int n) {
        // A quarter second is exact in binary floating point, so repeated steps add no rounding
        // error and the labels can be compared as text. Four frames make one second.
        for (int i = 0; i < n; ++i) world.Tick(0.25f);
    }

    World world;
    WidgetTimerExampleParts parts;
};

TEST_F(WidgetFixture, ShowsTheSettingsBeforeAnyStart) {
    Build();
    EXPECT_EQ(Type(), "Type: UpdateTick");
    EXPECT_EQ(Value(), "Value: 10");
    EXPECT_EQ(PauseColor(), kWhite);
    EXPECT_EQ(PauseLabel(), "Pause");
    // The timer does not exist until Start is clicked; the labels so far come from the layout's
    // settings alone.
    EXPECT_EQ(parts.widget->Timer(), nullptr);

    parts.buttonPause->Click();
    parts.buttonStop->Click();
    EXPECT_EQ(parts.widget->Timer(), nullptr) << "pause and stop need a started timer";
    EXPECT_EQ(Value(), "Value: 10");
}

// One timer type with the label it must show and the seconds left of 10 after 1.5 seconds. The
// tick types count every frame and reach 8.5, while the one-second types have counted a single
// whole second and stand at 9.
struct TypeCase {
    TimerType type;
    const char* label;
    float valueAfterOneAndAHalfSeconds;
};

// GoogleTest finds this by argument lookup and prints the label for a failing case instead of the
// raw bytes of the struct.
void PrintTo(const TypeCase& c, std::ostream* os) {
    *os << c.label;
}

// clang-format off
const TypeCase kTypeCases[] = {
    // type                             label                          value
    {TimerType::UpdateTick,             "Type: UpdateTick",            8.5f},
    {TimerType::UpdateTickUnscaled,     "Type: UpdateTickUnscaled",    8.5f},
    {TimerType::OneSecTick,             "Type: OneSecTick",            9},
    {TimerType::OneSecTickUnscaled,     "Type: OneSecTickUnscaled",    9},
};
// clang-format on

class WidgetTypes : public WidgetFixture, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(WidgetTypes, NameTheTypeAndCountWithIt) {
    const auto& c = GetParam();
    Build({.timerType = c.type});
    EXPECT_EQ(Type(), c.label);
    parts.buttonStart->Click();
    ASSERT_NE(parts.widget->Timer(), nullptr);
    EXPECT_EQ(parts.widget->Timer()->type(), c.type);
    // Six frames of 0.25 are 1.5 seconds. The test leaves the time scale alone, so scaled and
    // unscaled types are expected to agree.
    Frames(6);
    EXPECT_FLOAT_EQ(parts.widget->Timer()->remainingSeconds(), c.valueAfterOneAndAHalfSeconds);
    EXPECT_EQ(Value(), "Value: " + FormatShortest(c.valueAfterOneAndAHalfSeconds));
}

INSTANTIATE_TEST_SUITE_P(Cases, WidgetTypes, ::testing::ValuesIn(kTypeCases));

TEST_F(WidgetFixture, PauseButtonTogglesAndShowsTheState) {
    Build();
    parts.buttonStart->Click();
    Frames(1);
    EXPECT_EQ(Value(), "Value: 9.75");

    parts.buttonPause->Click();
    EXPECT_EQ(PauseColor(), kYellow);
    EXPECT_EQ(PauseLabel(), "Unpause");
    // A full second passes while paused. The value must hold at 9.75 and later go on to 9.5, so
    // paused time is not made up after resuming.
    Frames(4);
    EXPECT_EQ(Value(), "Value: 9.75");

    parts.buttonPause->Click();
    EXPECT_EQ(PauseColor(), kWhite);
    EXPECT_EQ(PauseLabel(), "Pause");
    Frames(1);
    EXPECT_EQ(Value(), "Value: 9.5");
}

TEST_F(WidgetFixture, StopFinishesAndResetsThePauseButton) {
    Build();
    parts.buttonStart->Click();
    Frames(2);
    // Stops from the paused state with 9.5 seconds left, so the label must jump to finished and
    // the pause button must lose its yellow and its "Unpause" text. The timer object remains but
    // is inactive.
    parts.buttonPause->Click();
    parts.buttonStop->Click();
    EXPECT_EQ(Value(), "Value: Finished (0)");
    EXPECT_EQ(PauseColor(), kWhite);
    EXPECT_EQ(PauseLabel(), "Pause");
    EXPECT_FALSE(parts.widget->Timer()->isActive());
}

TEST_F(WidgetFixture, RunsToTheEndAndStartsAgainWithTheSameTimer) {
    Build({.remainingSeconds = 1});
    parts.buttonStart->Click();
    // Kept to show that a second Start reuses the same object, with its time set back to the full
    // second.
    const SyncedTimer* timer = parts.widget->Timer();
    Frames(4);
    EXPECT_EQ(Value(), "Value: Finished (0)");

    parts.buttonStart->Click();
    EXPECT_EQ(parts.widget->Timer(), timer);
    EXPECT_EQ(Value(), "Value: 1");
    Frames(1);
    EXPECT_EQ(Value(), "Value: 0.75");
}

TEST_F(WidgetFixture, StartAtZeroShowsZeroThenFinishesOnTheNextFrame) {
    Build({.remainingSeconds = 0});
    EXPECT_EQ(Value(), "Value: 0");
    parts.buttonStart->Click();
    EXPECT_EQ(Value(), "Value: 0");
    // Clicking Start does not finish a zero timer on the spot. It stays active until the next
    // tick, which is where the finish is reported.
    EXPECT_TRUE(parts.widget->Timer()->isActive());
    Frames(1);
    EXPECT_EQ(Value(), "Value: Finished (0)");
}

TEST_F(WidgetFixture, IgnoresItsButtonsWhileInactive) {
    Build();
    // The click still reaches the button, but the inactive widget must not react to it by making a
    // timer.
    parts.widget->Owner().SetActive(false);
    parts.buttonStart->Click();
    EXPECT_EQ(parts.widget->Timer(), nullptr);
    parts.widget->Owner().SetActive(true);
    parts.buttonStart->Click();
    EXPECT_NE(parts.widget->Timer(), nullptr);
}

TEST_F(WidgetFixture, StartsFromARealTapOnTheStartButton) {
    Build();
    const Vec2 start = parts.buttonStart->GetComponent<Image>()->Rect().ScreenRect().Center();
    // Goes through the pointer rather than Click(). Press and release get a frame each, with
    // NewFrame before and a tick after, so that the press is handled before the release arrives.
    Input::NewFrame();
    Input::PointerDown(0, start);
    world.Tick(0.25f);
    Input::NewFrame();
    Input::PointerUp(0, start);
    world.Tick(0.25f);
    ASSERT_NE(parts.widget->Timer(), nullptr);
    EXPECT_TRUE(parts.widget->Timer()->isActive());
}

TEST_F(WidgetFixture, APanelDestroyedWhileCountingLeavesNothingBehind) {
    Build();
    parts.buttonStart->Click();
    world.Destroy(parts.widget->Owner());
    // Two more seconds run after the panel is gone, time enough for a timer still counting to call
    // back into it.
    Frames(8);
    EXPECT_EQ(world.Find("WidgetTimerExample"), nullptr);
}

TEST_F(WidgetFixture, MissingPartsAreLoggedAndSkipped) {
    // The capture must be in place before the component is added, because the warning is already
    // expected right after AddComponent.
    LogCapture log;
    SceneObject& object = world.CreateObject("bare panel");
    auto* widget =
        object.AddComponent<WidgetTimerExample>(WidgetTimerExampleDef{.remainingSeconds = 1});
    EXPECT_EQ(log.Count("a button or label is missing", LogLevel::Warning), 1);
    Frames(2);
    EXPECT_EQ(widget->Timer(), nullptr);
}

TEST_F(WidgetFixture, ToolSceneBuildsThePanel) {
    world.SetBuildList({WidgetTimerExampleScene({.remainingSeconds = 3})});
    EXPECT_EQ(world.BuildListEntry(0)->name, "widget-timer");
    world.LoadScene(0);
    SceneObject* panel = world.Find("WidgetTimerExample");
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(EventSystem::Current(), nullptr);
    // The scene route returns no `parts`, so the label is found by its name under the panel.
    auto* value = panel->GetTransform().Find("Value")->Owner().GetComponent<Text>();
    EXPECT_EQ(value->GetText(), "Value: 3");
}

}  // namespace
