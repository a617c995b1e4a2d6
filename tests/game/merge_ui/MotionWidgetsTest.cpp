// The interface's motion widgets: the pop-up animator's timeline in real and game time, the
// slide beyond a screen edge, the switch-off timer and the progress bar.
#include <cmath>

#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "game/merge_ui/AutoDisabler.h"
#include "game/merge_ui/HideBeyondScreenComponent.h"
#include "game/merge_ui/ProgressBarDrawer.h"
#include "game/merge_ui/UI_PopUpAnimator.h"
#include "tests/game/merge_ui/UiFixture.h"

namespace uitest {
namespace {

using engine::Vec2;
using engine::ui::Centered;
using engine::ui::Pinned;

// What a pop-up looks like at a moment after its activation.
struct PopUpLook {
    float at;     // s of real time after activation
    float scale;  // expected x scale; < 0: strictly between 0 and 1
    bool active;
};
// One row of the timeline test: the animator's settings, the time scale it plays under and four
// moments to look at.
struct PopUpCase {
    const char* name;
    UI_PopUpAnimator::Settings settings;
    float timeScale;
    // The moments must be in ascending order. The test runs its clock forward only, so an earlier
    // moment placed after a later one would be checked too late.
    PopUpLook looks[4];
};
// The default pop-up is at full size by 0.3 s, is shrinking at 1.9 s and is off by 2.05 s.
// animationTime moves that end: with 3 it is still full at 2.05 s and off by 3.05 s. Without the
// zoom-out it also stays on, and without disable it ends at scale 0 but active. In game time with
// the scale at 0 it does not even start to grow.
const PopUpCase kPopUpCases[] = {
    // name          settings                              time scale  looks (at, scale, active)
    {"Defaults", {}, 1, {{0.3f, 1, true}, {1.5f, 1, true}, {1.9f, -1, true}, {2.05f, 0, false}}},
    {"DefaultsPaused",
     {},
     0,
     {{0.3f, 1, true}, {1.5f, 1, true}, {1.9f, -1, true}, {2.05f, 0, false}}},
    {"NoZoomOut",
     {.zoomOut = false},
     1,
     {{0.3f, 1, true}, {1.9f, 1, true}, {2.05f, 1, true}, {4.0f, 1, true}}},
    {"NoDisable",
     {.disable = false},
     1,
     {{0.3f, 1, true}, {1.9f, -1, true}, {2.05f, 0, true}, {3.0f, 0, true}}},
    {"ScaledAndPaused",
     {.unscaled = false},
     0,
     {{0.3f, 0, true}, {1.0f, 0, true}, {2.05f, 0, true}, {3.0f, 0, true}}},
    {"LongerShow",
     {.animationTime = 3},
     1,
     {{0.3f, 1, true}, {2.05f, 1, true}, {2.9f, -1, true}, {3.05f, 0, false}}},
};

class PopUpTimeline : public UiTest, public ::testing::WithParamInterface<PopUpCase> {};

TEST_P(PopUpTimeline, FollowsItsTimes) {
    const PopUpCase& c = GetParam();
    engine::SceneObject& popUp = Element("PopUp", Centered({200, 80}));
    // Off while the component is added and the time scale set, so the activation below is the
    // start of the timeline and the whole of it runs under the case's scale.
    popUp.SetActive(false);
    popUp.AddComponent<UI_PopUpAnimator>(c.settings);
    engine::Time::SetTimeScale(c.timeScale);
    popUp.SetActive(true);
    // Checked before any frame: the scale must be 0 at once, or the pop-up would flash at full
    // size before zooming in.
    EXPECT_EQ(popUp.GetTransform().LocalScale().x, 0) << "zoomed out at the start";
    // Each moment is measured from this one start, so the part of a frame by which one wait
    // overshoots does not add up over the four looks.
    const double start = Now();
    for (const PopUpLook& look : c.looks) {
        while (Now() - start < look.at) Frame();
        const float scale = popUp.GetTransform().LocalScale().x;
        if (look.scale < 0) {
            EXPECT_GT(scale, 0) << "at " << look.at;
            EXPECT_LT(scale, 1) << "at " << look.at;
        } else {
            EXPECT_NEAR(scale, look.scale, 1e-3) << "at " << look.at;
        }
        // The popUp reference can still be read at the end because the pop-up is switched off, not
        // destroyed.
        EXPECT_EQ(popUp.ActiveSelf(), look.active) << "at " << look.at;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PopUpTimeline, ::testing::ValuesIn(kPopUpCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(UiTest, PopUpShakesSidewaysAndComesBackToRest) {
    // The resting place is away from the origin, so coming back to rest cannot be confused with
    // being reset to (0, 0).
    engine::SceneObject& popUp = Element("PopUp", Centered({200, 80}, {30, 40}));
    auto* rect = popUp.GetComponent<engine::RectTransform>();
    popUp.SetActive(false);
    // Without the zoom-out the pop-up stays up at full size while the shake is measured.
    popUp.AddComponent<UI_PopUpAnimator>(UI_PopUpAnimator::Settings{.zoomOut = false});
    popUp.SetActive(true);
    float widest = 0;
    const double start = Now();
    while (Now() - start < 1.4) {
        Frame();
        // Keeps the largest distance from the resting x of 30 to either side. The height is
        // compared in each frame, so the shake must be purely sideways.
        widest = std::max(widest, std::fabs(rect->AnchoredPosition().x - 30));
        EXPECT_FLOAT_EQ(rect->AnchoredPosition().y, 40);
    }
    EXPECT_GT(widest, 10) << "it shook";
    EXPECT_LE(widest, UI_PopUpAnimator::kPunch.x + 0.01f);
    EXPECT_NEAR(rect->AnchoredPosition().x, 30, 1e-3);
}

TEST_F(UiTest, PopUpShownAgainIsNotSwitchedOffByItsLastShowing) {
    engine::SceneObject& popUp = Element("PopUp", Centered({200, 80}, {30, 0}));
    auto* rect = popUp.GetComponent<engine::RectTransform>();
    popUp.SetActive(false);
    popUp.AddComponent<UI_PopUpAnimator>();
    popUp.SetActive(true);
    // The offset is likely not zero at this moment, which makes the next check meaningful: if the
    // second showing took the shaken position as its rest, the pop-up would drift a little with
    // each showing.
    Run(0.6f);               // mid-shake
    popUp.SetActive(false);  // closed by its own button
    popUp.SetActive(true);
    EXPECT_NEAR(rect->AnchoredPosition().x, 30, 1e-3) << "the old shake left no offset";
    // The waits count from the second showing. 1.7 s after it is 2.3 s after the first, past the
    // point where the first would have switched the pop-up off. By 2.05 s the second showing's own
    // end has come.
    const double again = Now();
    while (Now() - again < 1.7) Frame();
    EXPECT_TRUE(popUp.ActiveSelf()) << "the first showing's zoom-out must not switch it off";
    EXPECT_NEAR(popUp.GetTransform().LocalScale().x, 1, 1e-3);
    while (Now() - again < 2.05) Frame();
    EXPECT_FALSE(popUp.ActiveSelf());
}

// Where a hidden element ends: its pivot beyond the edge by half its size plus the offset.
struct HideCase {
    const char* name;
    HideBeyondScreenComponent::Direction direction;
    Vec2 expected;  // anchored position when hidden (canvas units, centre-anchored element)
};
// The canvas is 1280 x 720 units, so the edges lie 640 and 360 from the centre. To the right that
// gives 640 + 50 offset + 100 half width = 790, and to the top 360 + 50 + 40 = 450. The other
// coordinate keeps its resting value, and DEFAULT does not move at all.
const HideCase kHideCases[] = {
    // name      direction                                          hidden anchored position
    {"Right", HideBeyondScreenComponent::Direction::RIGHT, {640 + 50 + 100, 20}},
    {"Left", HideBeyondScreenComponent::Direction::LEFT, {-640 - 50 - 100, 20}},
    {"Top", HideBeyondScreenComponent::Direction::TOP, {10, 360 + 50 + 40}},
    {"Bottom", HideBeyondScreenComponent::Direction::BOTTOM, {10, -360 - 50 - 40}},
    {"Default", HideBeyondScreenComponent::Direction::DEFAULT, {10, 20}},
};

class HideBeyondScreen : public UiTest, public ::testing::WithParamInterface<HideCase> {
protected:
    // A 200 x 80 element with its pivot in the middle, resting at (10, 20) from the centre.
    HideBeyondScreenComponent& Make() {
        // Also sets rect, so a test has to call Make before it reads the position.
        engine::SceneObject& o = Element("Sliding", Centered({200, 80}, {10, 20}));
        rect = o.GetComponent<engine::RectTransform>();
        return *o.AddComponent<HideBeyondScreenComponent>(
            HideBeyondScreenComponent::Settings{.direction = GetParam().direction});
    }
    engine::RectTransform* rect = nullptr;
};

TEST_P(HideBeyondScreen, StartsHiddenAndSlidesInAndOut) {
    HideBeyondScreenComponent& slide = Make();
    const Vec2 hidden = GetParam().expected;
    // One frame is far too short for a slide, so the element must be placed outside directly and
    // not be seen leaving.
    Frame();
    EXPECT_NEAR(rect->AnchoredPosition().x, hidden.x, 0.01f) << "put out of sight at once";
    EXPECT_NEAR(rect->AnchoredPosition().y, hidden.y, 0.01f);
    // The resting place is remembered although the element has already been moved away from it.
    // Show needs it as its target.
    EXPECT_EQ(slide.StartPoint(), Vec2(10, 20));

    slide.Show();
    Run(0.5f);
    // With DEFAULT the hidden and the resting place are the same, so there is no position in
    // between to find.
    if (GetParam().direction != HideBeyondScreenComponent::Direction::DEFAULT) {
        EXPECT_NE(rect->AnchoredPosition(), hidden) << "on its way";
    }
    // Together with the first wait this makes 1.1 s, by which time the slide must have arrived.
    Run(0.6f);
    EXPECT_NEAR(rect->AnchoredPosition().x, 10, 0.01f);
    EXPECT_NEAR(rect->AnchoredPosition().y, 20, 0.01f);

    slide.Hide();
    Run(0.5f);
    // The hidden place must be worked out from the remembered rest, not from where the element is
    // now. Otherwise a call in mid-slide, or one when already hidden, would add another step
    // outwards.
    slide.Hide();  // again, mid-slide
    Run(1.1f);
    slide.Hide();  // and once hidden
    Run(1.1f);
    EXPECT_NEAR(rect->AnchoredPosition().x, hidden.x, 0.01f)
        << "hiding again never pushes it further out";
    EXPECT_NEAR(rect->AnchoredPosition().y, hidden.y, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Directions, HideBeyondScreen, ::testing::ValuesIn(kHideCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(UiTest, HiddenElementFollowsAWindowResize) {
    engine::SceneObject& o = Element("Sliding", Centered({200, 80}));
    auto* rect = o.GetComponent<engine::RectTransform>();
    auto* slide = o.AddComponent<HideBeyondScreenComponent>(HideBeyondScreenComponent::Settings{
        .direction = HideBeyondScreenComponent::Direction::RIGHT});
    // Lets the element take its hidden place for the old window size before the size changes.
    Frame();
    engine::Screen::SetSize(2560, 720);  // twice as wide: the canvas follows its width (1280 units)
    // Read from the canvas after the resize, so the expected edge is the current one. The 150
    // added below is the offset of 50 plus half the element's width, 100.
    const float halfWidth = canvas->Size().x * 0.5f;
    slide->Hide();
    Run(1.1f);
    EXPECT_NEAR(rect->AnchoredPosition().x, halfWidth + 150, 0.01f);
}

TEST_F(UiTest, ActivationSlidesInAndHidesAgainAfterThreeSeconds) {
    engine::SceneObject& o = Element("Sliding", Centered({200, 80}));
    auto* rect = o.GetComponent<engine::RectTransform>();
    o.AddComponent<HideBeyondScreenComponent>(HideBeyondScreenComponent::Settings{
        .direction = HideBeyondScreenComponent::Direction::TOP});
    // The hidden height is taken from the element after its first placement. The check against
    // 360, half the canvas height, makes sure it really is above the top edge.
    Frame();
    const float hiddenY = rect->AnchoredPosition().y;
    ASSERT_GT(hiddenY, 360);

    // Off and on again within one frame is what triggers the slide in, with no call to Show.
    o.SetActive(false);
    o.SetActive(true);
    Run(1.1f);
    EXPECT_NEAR(rect->AnchoredPosition().y, 0, 0.01f) << "shown";
    Run(1.0f);  // 2.1 s after the activation: re-activated, the auto-hide starts over
    o.SetActive(false);
    o.SetActive(true);
    Run(2.5f);  // 4.6 s after the first activation, 2.5 s after the second
    EXPECT_NEAR(rect->AnchoredPosition().y, 0, 0.01f) << "the first auto-hide was cancelled";
    // 4.2 s after the second activation, which leaves room for the 3 s wait and the slide out that
    // follows it.
    Run(1.7f);
    EXPECT_NEAR(rect->AnchoredPosition().y, hiddenY, 0.01f);
}

TEST_F(UiTest, AutoDisablerCountsFromTheLastActivation) {
    engine::SceneObject& o = Element("Notice", Centered({200, 80}));
    // Off while the timer is added, so that its time starts with the activation below.
    o.SetActive(false);
    o.AddComponent<AutoDisabler>();
    o.SetActive(true);
    Run(2.0f);
    // The restart has to drop the time already waited. The default wait would be over 4 s after
    // the first activation, yet the notice must still be on then and go off within 3.1 s of the
    // last one.
    o.SetActive(false);
    o.SetActive(true);
    Run(2.0f);
    EXPECT_TRUE(o.ActiveSelf()) << "4 s after the first activation, 2 s after the last";
    Run(1.1f);
    EXPECT_FALSE(o.ActiveSelf());
}

TEST_F(UiTest, AutoDisablerWaitsInGameTime) {
    engine::SceneObject& o = Element("Notice", Centered({200, 80}));
    o.SetActive(false);
    o.AddComponent<AutoDisabler>(1.0f);
    // Twice the wait passes in real time without effect. Once the scale is 1 again, the full
    // second of game time still has to pass.
    engine::Time::SetTimeScale(0);
    o.SetActive(true);
    Run(2.0f);
    EXPECT_TRUE(o.ActiveSelf());
    engine::Time::SetTimeScale(1);
    Run(1.1f);
    EXPECT_FALSE(o.ActiveSelf());
}

// Fixture with a bar whose fill is cut off by a mask: the drawer changes the mask's width and
// scrolls the texture inside it.
class ProgressBarTest : public UiTest {
protected:
    ProgressBarTest() {
        engine::SceneObject& bar = Element("Bar", Centered({420, 40}));
        // The mask hangs on the bar's left edge with its pivot there, so a smaller width takes
        // away from the right end. Its anchors span the bar's height with no extra size, which
        // makes it 40 high.
        engine::Image& m =
            engine::ui::CreateImage(bar.GetTransform(), {.name = "Mask",
                                                         .layout = {.anchorMin = {0, 0},
                                                                    .anchorMax = {0, 1},
                                                                    .pivot = {0, 0.5f},
                                                                    .sizeDelta = {400, 0}}});
        m.Owner().AddComponent<engine::RectMask>();
        mask = &m.Rect();
        image = &engine::ui::CreateImage(m.Owner().GetTransform(),
                                         {.name = "Texture", .layout = engine::ui::Stretch()});
        // The last two values are the scroll speed, 0.5 texture widths per second, and the length
        // of one repeat, 0.25, as the scroll test below relies on.
        drawer = bar.AddComponent<ProgressBarDrawer>(mask, image, 0.5f, 0.25f);
    }
    engine::RectTransform* mask = nullptr;
    engine::Image* image = nullptr;
    ProgressBarDrawer* drawer = nullptr;
};

TEST_F(ProgressBarTest, FillsItsShareOfTheWidth) {
    struct Case {
        const char* what;
        std::function<void()> set;
        float width;  // canvas units of the 400 full width
    };
    // 3 of 4 must give 0.75 x 400 = 300 also for whole numbers, where an integer division would
    // give 0. A maximum of zero or less and a value that is not a number give an empty bar, and
    // shares outside 0 to 1 are cut to that range.
    const Case cases[] = {
        // what                  call                                          width
        {"three quarters (int)", [&] { drawer->SetValue(3, 4); }, 300},
        {"a half (float)", [&] { drawer->SetValue(1.5f, 3.0f); }, 200},
        {"normalized", [&] { drawer->SetNormalizedValue(0.1f); }, 40},
        {"full", [&] { drawer->SetValue(9, 9); }, 400},
        {"no maximum", [&] { drawer->SetValue(3, 0); }, 0},
        {"negative maximum", [&] { drawer->SetValue(3.0f, -2.0f); }, 0},
        {"over full", [&] { drawer->SetNormalizedValue(1.7f); }, 400},
        {"below empty", [&] { drawer->SetNormalizedValue(-0.3f); }, 0},
        {"not a number", [&] { drawer->SetNormalizedValue(std::nanf("")); }, 0},
    };
    EXPECT_FLOAT_EQ(drawer->BarMaskWidth(), 400);
    // The cases share one drawer and run in order, with no frame in between, so each call must
    // take effect at once. "full" follows a width of 40 and still gives 400, so the share is taken
    // of the original width, not of the current one.
    for (const Case& c : cases) {
        c.set();
        EXPECT_NEAR(mask->Size().x, c.width, 1e-3) << c.what;
        EXPECT_NEAR(mask->Size().y, 40, 1e-3) << c.what << ": the height stays";
    }
}

TEST_F(ProgressBarTest, TextureScrollsInRealTimeWithinOneRepeat) {
    // Only x may change, so the other three get values that would reveal a reset to the full
    // texture.
    image->SetUvRect({0, 0.1f, 0.75f, 0.8f});
    engine::Time::SetTimeScale(0);
    Frame();
    EXPECT_NEAR(image->UvRect().x, 0.5f * kFrameStep, 1e-5) << "also while the game is paused";
    float previous = image->UvRect().x;
    bool wrapped = false;
    for (int i = 0; i < 120; ++i) {
        Frame();
        const engine::UiRect uv = image->UvRect();
        EXPECT_GE(uv.x, 0);
        EXPECT_LT(uv.x, 0.25f);
        // The texture scrolls towards larger x, so a smaller value than in the frame before means
        // that it wrapped. At 0.5 per second a repeat of 0.25 lasts half a second.
        wrapped = wrapped || uv.x < previous;
        previous = uv.x;
        EXPECT_FLOAT_EQ(uv.y, 0.1f);
        EXPECT_FLOAT_EQ(uv.width, 0.75f);
        EXPECT_FLOAT_EQ(uv.height, 0.8f);
    }
    EXPECT_TRUE(wrapped);
}

}  // namespace
}  // namespace uitest
