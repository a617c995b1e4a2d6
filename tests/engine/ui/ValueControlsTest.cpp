/*
 * Checks that sliders, toggles and filled images store the right value and report it only when it
 * changes. Tables cover setting, dragging and fill clamping, while single tests cover range
 * changes, handle geometry, direction keys and clicks. The usual path is to build a control under
 * the fixture's canvas, subscribe a recorder, drive the control by a setter or by simulated input,
 * then compare both the value and the recorded events. Subscribing comes after creation, so the
 * records hold just what the test itself caused.
 */
#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;

namespace {

// The callbacks hold a reference to this object, so it must not be copied or moved once
// subscribed. Members are destroyed in reverse order, so the subscription goes before the vector
// that its callback writes to.
struct Recorded {
    std::vector<float> values;
    Subscription sub;
};

struct SetCase {
    const char* name;
    float min, max;
    bool whole;
    // The start value must already fit the range and rounding, because the test asserts that it is
    // stored unchanged.
    float start, set;
    float expected;
    // This compares the stored values, not the requested one: setting -1 on a slider already at 0
    // clamps to 0 and counts as no change.
    bool notified;
};

// name | range | whole numbers | start | set | value after | notified
const SetCase kSetCases[] = {
    {"inside the range", 0, 1, false, 0, 0.5f, 0.5f, true},
    {"same value again", 0, 1, false, 0.75f, 0.75f, 0.75f, false},
    {"above the maximum", 0, 1, false, 0, 2, 1, true},
    {"below the minimum, already there", 0, 1, false, 0, -1, 0, false},
    {"infinity", 0, 1, false, 0, INFINITY, 1, true},
    {"not a number", 0, 1, false, 0.3f, NAN, 0.3f, false},
    {"rounded to a whole number", 0, 10, true, 0, 2.7f, 3, true},
    {"rounds back to the same whole number", 0, 10, true, 3, 3.2f, 3, false},
    {"range below zero", -60, -20, false, -30, -70, -60, true},
};

// Must stay in the namespace of SetCase for GoogleTest to find it.
void PrintTo(const SetCase& c, std::ostream* os) {
    *os << c.name;
}

class SliderSetTable : public UiTest, public ::testing::WithParamInterface<SetCase> {};

TEST_P(SliderSetTable, ValueAndNotification) {
    const SetCase& c = GetParam();
    Slider& slider = ui::CreateSlider(
        root, {.minValue = c.min, .maxValue = c.max, .value = c.start, .wholeNumbers = c.whole});
    ASSERT_FLOAT_EQ(slider.Value(), c.start);
    Recorded rec;
    rec.sub = slider.onValueChanged.Subscribe([&](float v) { rec.values.push_back(v); });
    slider.SetValue(c.set);
    EXPECT_FLOAT_EQ(slider.Value(), c.expected);
    // Comparing the whole list also catches duplicate events. The event carries the value after
    // clamping and rounding, so setting 2 in the range 0 to 1 reports 1.
    EXPECT_EQ(rec.values, c.notified ? std::vector<float>{c.expected} : std::vector<float>{});

    // Without notification the value still changes, and nobody hears it.
    rec.values.clear();
    slider.SetValueWithoutNotify(c.min);
    EXPECT_FLOAT_EQ(slider.Value(), c.min);
    EXPECT_TRUE(rec.values.empty());
}

INSTANTIATE_TEST_SUITE_P(Slider, SliderSetTable, ::testing::ValuesIn(kSetCases));

TEST_F(UiTest, SliderRangeChangesReclampAndNotifyOnlyOnChange) {
    Slider& slider = ui::CreateSlider(root, {.value = 0.8f});
    Recorded rec;
    rec.sub = slider.onValueChanged.Subscribe([&](float v) { rec.values.push_back(v); });
    // Lowering the maximum pulls 0.8 down to 0.5 and notifies. Raising it to 2 and moving the
    // minimum to 0.1 leave 0.5 valid, so both are silent. The minimum of 0.6 pushes the value up
    // and notifies, and NAN leaves the maximum at 2.
    slider.SetMaxValue(0.5f);
    slider.SetMaxValue(2);
    slider.SetMinValue(0.1f);
    slider.SetMinValue(0.6f);
    slider.SetMaxValue(NAN);
    EXPECT_EQ(rec.values, (std::vector<float>{0.5f, 0.6f}));
    EXPECT_FLOAT_EQ(slider.MaxValue(), 2);
    EXPECT_NEAR(slider.NormalizedValue(), 0, 1e-6f);
    slider.SetMaxValue(0.6f);  // empty range
    // Minimum and maximum are now equal, so value minus minimum over the range would be 0 / 0. The
    // slider reports 0 instead.
    EXPECT_FLOAT_EQ(slider.NormalizedValue(), 0);
}

struct DragCase {
    const char* name;
    SliderDirection direction;
    float pressValue, dragValue;
};

// A 400x400 slider with no handle or fill is pressed at a quarter of its width and height,
// then dragged to three quarters.
const DragCase kDragCases[] = {
    {"left to right", SliderDirection::LeftToRight, 0.25f, 0.75f},
    {"right to left", SliderDirection::RightToLeft, 0.75f, 0.25f},
    {"bottom to top", SliderDirection::BottomToTop, 0.25f, 0.75f},
    {"top to bottom", SliderDirection::TopToBottom, 0.75f, 0.25f},
};

void PrintTo(const DragCase& c, std::ostream* os) {
    *os << c.name;
}

class SliderDragTable : public UiTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(SliderDragTable, PointerSetsTheValue) {
    const DragCase& c = GetParam();
    Image& body = ui::CreateImage(root, {.name = "Slider", .layout = ui::Centered({400, 400})});
    // With no handle area the whole image is the track: x runs from 440 to 840 and y from 160 to
    // 560. The press at (540, 260) is therefore 100 / 400 = 0.25 along either axis.
    auto* slider = body.Owner().AddComponent<Slider>();
    slider->SetDirection(c.direction);
    Recorded rec;
    rec.sub = slider->onValueChanged.Subscribe([&](float v) { rec.values.push_back(v); });
    Down({540, 260});
    EXPECT_NEAR(slider->Value(), c.pressValue, 1e-5f);
    Move({740, 460});
    EXPECT_NEAR(slider->Value(), c.dragValue, 1e-5f);
    Move({2000, 2000});  // beyond the end
    // A drag that lowers the value marks a reversed direction, whose far end is 0 and not 1.
    EXPECT_NEAR(slider->Value(), c.dragValue < c.pressValue ? 0 : 1, 1e-5f);
    Up({2000, 2000});
    // The press and the two moves report one change each. The release is at the same point and
    // adds none.
    EXPECT_EQ(rec.values.size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Slider, SliderDragTable, ::testing::ValuesIn(kDragCases));

TEST_F(UiTest, SliderMeasuresAlongItsHandleAreaAndIgnoresThePointerWhenNotInteractable) {
    // 400 wide with a 32-wide handle: the handle's centre travels from x 456 to 824.
    Slider& slider = ui::CreateSlider(root, {.layout = ui::Centered({400, 40})});
    Down({548, 360});
    // The track is 824 - 456 = 368 pixels long, and 548 lies 92 along it: 92 / 368 = 0.25.
    // Measured over the full 400 the result would be 108 / 400 = 0.27.
    EXPECT_NEAR(slider.Value(), 0.25f, 1e-5f);
    Up({548, 360});
    slider.SetInteractable(false);
    // This press would set the value to 1 if the slider still listened.
    Down({824, 360});
    Move({700, 360});
    EXPECT_NEAR(slider.Value(), 0.25f, 1e-5f);
}

TEST_F(UiTest, SliderFillAndHandleFollowTheValue) {
    Slider& ltr = ui::CreateSlider(root, {.value = 0.25f});
    // The fill stretches from the start of the track to the value, while both x anchors of the
    // handle sit on the value, so it moves without stretching.
    EXPECT_EQ(ltr.FillRect()->AnchorMax(), Vec2(0.25f, 1));
    EXPECT_EQ(ltr.FillRect()->AnchorMin(), Vec2(0, 0));
    EXPECT_EQ(ltr.HandleRect()->AnchorMin(), Vec2(0.25f, 0));
    EXPECT_EQ(ltr.HandleRect()->AnchorMax(), Vec2(0.25f, 1));

    Slider& rtl =
        ui::CreateSlider(root, {.value = 0.25f, .direction = SliderDirection::RightToLeft});
    // Right to left mirrors the value to 1 - 0.25 = 0.75, and the fill grows from the right edge.
    EXPECT_EQ(rtl.FillRect()->AnchorMin(), Vec2(0.75f, 0));
    EXPECT_EQ(rtl.HandleRect()->AnchorMin(), Vec2(0.75f, 0));

    // A filled image shows the value by its fill amount instead.
    Slider& bar = ui::CreateSlider(root, {.minValue = 0, .maxValue = 4, .value = 1});
    auto* fill = bar.FillRect()->Owner().GetComponent<Image>();
    // The fill method changes after creation, so the next SetValue is what brings the fill amount
    // up to date: 3 / 4 = 0.75. The rectangle keeps its full anchors, or the value would be
    // applied twice.
    fill->SetFillMethod(FillMethod::Horizontal);
    bar.SetValue(3);
    EXPECT_FLOAT_EQ(fill->FillAmount(), 0.75f);
    EXPECT_EQ(bar.FillRect()->AnchorMax(), Vec2(1, 1));
}

TEST_F(UiTest, SelectedSliderStepsWithDirectionKeys) {
    Slider& slider = ui::CreateSlider(root, {.value = 0.5f});
    Slider& whole = ui::CreateSlider(root, {.maxValue = 4,
                                            .value = 2,
                                            .wholeNumbers = true,
                                            .direction = SliderDirection::TopToBottom});
    events.SetSelected(&slider.Owner());
    // The fixture has a method called Key, but a name before :: is looked up without regard to
    // functions, so Key::Right still names the engine's type. One press moves the value by a tenth
    // of the 0 to 1 range.
    Key(Key::Right);
    EXPECT_NEAR(slider.Value(), 0.6f, 1e-6f);
    // Pad and keyboard step alike, taking 0.6 to 0.5 and then to 0.4.
    Key(Key::PadLeft);
    Key(Key::Left);
    EXPECT_NEAR(slider.Value(), 0.4f, 1e-6f);
    events.SetSelected(&whole.Owner());
    Key(Key::Down);  // top to bottom: down is towards the maximum
    // With whole numbers the step is 1, from 2 to 3. The slider also uses up the key, so the
    // selection stays on it.
    EXPECT_FLOAT_EQ(whole.Value(), 3);
    EXPECT_EQ(events.CurrentSelected(), &whole.Owner());
}

// Toggles.

TEST_F(UiTest, ToggleNotifiesOnlyOnChange) {
    Toggle& toggle = ui::CreateToggle(root, {.isOn = true});
    std::vector<bool> heard;
    Subscription sub = toggle.onValueChanged.Subscribe([&](bool on) { heard.push_back(on); });
    const struct {
        bool set;
        bool notify;
    } steps[] = {{true, true},  {false, true},  {false, true},
                 {true, false}, {false, false}, {true, true}};
    // set | through SetIsOn (else without notify)
    for (const auto& s : steps) {
        // The silent setter still moves the state that later steps are compared with. After the
        // two silent steps the toggle is off, so the last step is a real change and is heard.
        if (s.notify)
            toggle.SetIsOn(s.set);
        else
            toggle.SetIsOnWithoutNotify(s.set);
        EXPECT_EQ(toggle.IsOn(), s.set);
        // The check mark follows the state even when no event is sent.
        EXPECT_EQ(toggle.CheckGraphic()->Enabled(), s.set);
    }
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
}

TEST_F(UiTest, ToggleFlipsOnClickAndSubmit) {
    Toggle& toggle = ui::CreateToggle(root, {.layout = ui::Centered({100, 100}), .isOn = false});
    std::vector<bool> heard;
    Subscription sub = toggle.onValueChanged.Subscribe([&](bool on) { heard.push_back(on); });
    // The tap turns the toggle on and Return turns it off again. The test never selects the toggle
    // itself, so the tap comes before the key.
    Tap({640, 360});
    Key(Key::Return);
    Down({640, 360});
    // A click needs the release on the toggle too, which covers 590 to 690 by 310 to 410.
    Up({100, 100});  // released elsewhere
    toggle.SetInteractable(false);
    Tap({640, 360});
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    EXPECT_FALSE(toggle.IsOn());
}

// Image fill.

struct FillCase {
    const char* name;
    float set, expected;
};

// name | set | stored
const FillCase kFillCases[] = {
    {"inside", 0.3f, 0.3f},
    {"zero", 0, 0},
    {"one", 1, 1},
    {"below zero", -0.5f, 0},
    {"above one", 1.5f, 1},
    {"plus infinity", INFINITY, 1},
    {"minus infinity", -INFINITY, 0},
    {"not a number", NAN, 0.4f},
};

void PrintTo(const FillCase& c, std::ostream* os) {
    *os << c.name;
}

class FillTable : public UiTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillTable, Clamped) {
    LogCapture log;
    Image& image = ui::CreateImage(root, {});
    // A starting value other than 0 or 1 lets the NAN row show that the old amount is kept and not
    // clamped.
    image.SetFillAmount(0.4f);
    image.SetFillAmount(GetParam().set);
    EXPECT_FLOAT_EQ(image.FillAmount(), GetParam().expected);
    // Only NAN is logged. Infinities clamp to 0 or 1 in silence, like other values outside the
    // range.
    EXPECT_EQ(log.Count("fill amount", LogLevel::Warning), std::isnan(GetParam().set) ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Image, FillTable, ::testing::ValuesIn(kFillCases));

}  // namespace
