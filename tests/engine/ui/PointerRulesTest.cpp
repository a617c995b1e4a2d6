/*
 * Pins down how pointer and key input turns into clicks, button states, handler calls and
 * selection. The PointerRules fixture sets up two buttons whose click signals feed counters, and
 * the tables replay short input sequences against them, a frame per step, before comparing the
 * counters or the selected object's name. Selection is the state that links the parts: a press
 * sets or clears it, submit keys act on it, navigation moves it, and game components read it in
 * their frame call.
 */
#include <functional>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;

namespace {

// The first two are the buttons' centres, 200 to either side of the screen centre (640, 360). The
// third is outside both, since A starts at x = 340 and y = 260.
constexpr Vec2 kOnA{440, 360}, kOnB{840, 360}, kEmpty{100, 100};

// Two separate 200x200 buttons, A left and B right, counting their clicks.
class PointerRules : public UiTest {
public:
    // Members are initialised before this body runs, so both buttons and both counters are ready
    // when the handlers are attached. The handlers capture the fixture, and the subscriptions are
    // kept in it as well.
    PointerRules() {
        subs.push_back(a.onClick.Subscribe([this] { ++clicksA; }));
        subs.push_back(b.onClick.Subscribe([this] { ++clicksB; }));
    }
    Button& a =
        ui::CreateButton(root, {.name = "A", .layout = ui::Centered({200, 200}, {-200, 0})});
    Button& b = ui::CreateButton(root, {.name = "B", .layout = ui::Centered({200, 200}, {200, 0})});
    int clicksA = 0, clicksB = 0;
    std::vector<Subscription> subs;
};

// Cancel ignores the position, and HideA ignores both position and finger. Finger 0 is the
// default, so only the row with two fingers has to name them.
struct Step {
    enum Op { Down, Move, Up, Cancel, HideA } op;
    Vec2 at{0, 0};
    int finger = 0;
};

// An empty setup leaves A as the fixture made it. Both counts are stated because a press on A
// released over B must click neither.
struct ClickCase {
    const char* name;
    std::function<void(Button& a)> setup;
    std::vector<Step> steps;  // one frame each
    int clicksA, clicksB;
};

// name | setup of A | frames | clicks on A, on B
const ClickCase kClickCases[] = {
    {"press and release on it", {}, {{Step::Down, kOnA}, {Step::Up, kOnA}}, 1, 0},
    {"held over frames",
     {},
     {{Step::Down, kOnA}, {Step::Move, kOnA + Vec2(5, 5)}, {Step::Up, kOnA}},
     1,
     0},
    {"release on another button",
     {},
     {{Step::Down, kOnA}, {Step::Move, kOnB}, {Step::Up, kOnB}},
     0,
     0},
    {"release on empty space",
     {},
     {{Step::Down, kOnA}, {Step::Move, kEmpty}, {Step::Up, kEmpty}},
     0,
     0},
    {"off and back before release",
     {},
     {{Step::Down, kOnA}, {Step::Move, kEmpty}, {Step::Move, kOnA}, {Step::Up, kOnA}},
     1,
     0},
    {"press elsewhere, release on it",
     {},
     {{Step::Down, kEmpty}, {Step::Move, kOnA}, {Step::Up, kOnA}},
     0,
     0},
    {"not interactable",
     [](Button& a) { a.SetInteractable(false); },
     {{Step::Down, kOnA}, {Step::Up, kOnA}},
     0,
     0},
    {"group not interactable",
     [](Button& a) { a.Owner().AddComponent<CanvasGroup>()->SetInteractable(false); },
     {{Step::Down, kOnA}, {Step::Up, kOnA}},
     0,
     0},
    {"button component disabled",
     [](Button& a) { a.SetEnabled(false); },
     {{Step::Down, kOnA}, {Step::Up, kOnA}},
     0,
     0},
    {"cancelled touch", {}, {{Step::Down, kOnA}, {Step::Cancel}}, 0, 0},
    {"cancelled, then a new press",
     {},
     {{Step::Down, kOnA}, {Step::Cancel}, {Step::Down, kOnA}, {Step::Up, kOnA}},
     1,
     0},
    {"hidden while held", {}, {{Step::Down, kOnA}, {Step::HideA}, {Step::Up, kOnA}}, 0, 0},
    {"two fingers at once",
     {},
     {{Step::Down, kOnA, 0}, {Step::Down, kOnB, 1}, {Step::Up, kOnB, 1}, {Step::Up, kOnA, 0}},
     1,
     1},
};

void PrintTo(const ClickCase& c, std::ostream* os) {
    *os << c.name;
}

class ClickTable : public PointerRules, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ClickTable, Clicks) {
    const ClickCase& c = GetParam();
    // Runs before the first press, so the whole sequence sees the changed button. Changes in
    // mid-press need a step of their own, such as HideA.
    if (c.setup) c.setup(a);
    for (const Step& s : c.steps) {
        switch (s.op) {
            case Step::Down:
                Down(s.at, s.finger);
                break;
            case Step::Move:
                Move(s.at, s.finger);
                break;
            case Step::Up:
                Up(s.at, s.finger);
                break;
            case Step::Cancel:
                Cancel(s.finger);
                break;
            case Step::HideA:
                a.Owner().SetActive(false);
                // Hiding sends no input, so the frame is run by hand. It gives the event system a
                // frame with A inactive between the press and the release, and the release must
                // then not count as a click.
                Frame();
                break;
        }
    }
    EXPECT_EQ(clicksA, c.clicksA);
    EXPECT_EQ(clicksB, c.clicksB);
}

INSTANTIATE_TEST_SUITE_P(Button, ClickTable, ::testing::ValuesIn(kClickCases));

TEST_F(PointerRules, ClickArrivesBeforeTheFramesUpdateCalls) {
    struct Reader : Component {
        int* clicks = nullptr;
        // Stays -1 if the frame call never runs, which keeps that failure apart from a click count
        // of 0. Later frames overwrite it, so the test sees the value from the last one.
        int seen = -1;
        void OnFrame() override { seen = *clicks; }
    };
    auto* reader = world.CreateObject("Reader").AddComponent<Reader>();
    // Has to be set before the first frame, because the frame call reads through this pointer
    // without a check.
    reader->clicks = &clicksA;
    Down(kOnA);
    Up(kOnA);
    // The click belongs to the frame of the release. If frame calls ran ahead of input handling,
    // the reader would still have seen 0 in that frame.
    EXPECT_EQ(reader->seen, 1);
}

// Setup takes the whole fixture and not just A, because the rows need the event system and the tap
// helper too.
struct SubmitCase {
    const char* name;
    std::function<void(PointerRules&)> setup;
    Key key;
    int clicksA;
};

class SubmitTable : public PointerRules, public ::testing::WithParamInterface<SubmitCase> {};

void PrintTo(const SubmitCase& c, std::ostream* os) {
    *os << c.name;
}

// name | setup | key | clicks on A
const SubmitCase kSubmitCases[] = {
    {"return on the selected button", [](PointerRules& t) { t.events.SetSelected(&t.a.Owner()); },
     Key::Return, 1},
    {"pad south on the selected button",
     [](PointerRules& t) { t.events.SetSelected(&t.a.Owner()); }, Key::PadSouth, 1},
    {"other key", [](PointerRules& t) { t.events.SetSelected(&t.a.Owner()); }, Key::Space, 0},
    {"nothing selected", {}, Key::Return, 0},
    {"selected but not interactable",
     [](PointerRules& t) {
         // A is selected while it can still be used and disabled afterwards, so the row tests the
         // submit key and not whether such a button can be selected.
         t.events.SetSelected(&t.a.Owner());
         t.a.SetInteractable(false);
     },
     Key::Return, 0},
    {"selected by a press",
     [](PointerRules& t) {
         t.Tap(kOnA);
         // The tap itself clicked A once. Taking that off leaves the counter at 0, so the expected
         // 1 can come only from the key.
         --t.clicksA;
     },
     Key::Return, 1},
};

TEST_P(SubmitTable, Clicks) {
    const SubmitCase& c = GetParam();
    if (c.setup) c.setup(*this);
    Key(c.key);
    EXPECT_EQ(clicksA, c.clicksA);
    EXPECT_EQ(clicksB, 0);
}

INSTANTIATE_TEST_SUITE_P(Button, SubmitTable, ::testing::ValuesIn(kSubmitCases));

TEST_F(PointerRules, TintFollowsTheState) {
    const ColorTints tints;
    Graphic& image = *a.TargetGraphic();
    // A green of 0.5 shows that the tint multiplies the image's own colour: a tint that replaced
    // it would fail the pressed check below, and the Normal state must leave the colour as it is.
    image.SetColor({1, 0.5f, 1, 1});
    EXPECT_EQ(a.CurrentState(), SelectionState::Normal);
    EXPECT_EQ(image.DrawColor(), (Color{1, 0.5f, 1, 1}));

    Down(kOnA);
    EXPECT_EQ(a.CurrentState(), SelectionState::Pressed);
    EXPECT_FLOAT_EQ(image.DrawColor().g, 0.5f * tints.pressed.g);
    Move(kEmpty);  // still held, but the pointer left it
    EXPECT_EQ(a.CurrentState(), SelectionState::Selected);
    // The press selected A, and letting go over empty space does not undo that. Only a new press
    // there would clear it.
    Up(kEmpty);
    EXPECT_EQ(a.CurrentState(), SelectionState::Selected);

    // The mouse moves with no button held, which highlights B without selecting it. No colour was
    // set on B, so the bare tint is expected.
    Frame([] { Input::MouseMove({840, 360}); });
    EXPECT_EQ(b.CurrentState(), SelectionState::Highlighted);
    EXPECT_EQ(b.TargetGraphic()->DrawColor(), tints.highlighted);

    // No frame runs between this call and the checks: state and colour have to follow at once.
    a.SetInteractable(false);
    EXPECT_EQ(a.CurrentState(), SelectionState::Disabled);
    EXPECT_FLOAT_EQ(image.DrawColor().a, tints.disabled.a);
}

// Any component that is also a pointer handler hears the presses on its object.
struct HandlerRecorder : Component, PointerHandler {
    std::vector<std::string> heard;
    // Whatever is neither left nor right is reported as middle. Inside this struct the name hides
    // the engine's Button type.
    static const char* Button(const PointerEvent& e) {
        return e.button == PointerButton::Left    ? "left"
               : e.button == PointerButton::Right ? "right"
                                                  : "middle";
    }
    void OnPointerDown(const PointerEvent& e) override {
        heard.push_back(std::string("down ") + Button(e));
    }
    void OnPointerUp(const PointerEvent& e) override {
        heard.push_back(std::string("up ") + Button(e));
    }
    void OnPointerClick(const PointerEvent& e) override {
        heard.push_back(std::string("click ") + Button(e));
    }
};

TEST_F(PointerRules, HandlersHearEveryButtonButOnlyTheLeftOneClicksButtons) {
    auto* rec = a.Owner().AddComponent<HandlerRecorder>();
    // Mouse button 1 is heard as right and 2 as middle, as the expected list shows. Input is
    // passed in as a function so that it arrives as part of the frame being run.
    Frame([] { Input::MouseButton(1, true, kOnA); });
    Frame([] { Input::MouseButton(1, false, kOnA); });
    Frame([] { Input::MouseButton(2, true, kOnA); });
    Frame([] { Input::MouseButton(2, false, kOnB); });  // released elsewhere: no click
    Tap(kOnA);
    // The middle release happened over B, yet A's recorder hears it: the object that took the
    // press also gets the release, and only the click needs both on the same object. The left tap
    // alone reaches the click counter.
    EXPECT_EQ(rec->heard,
              (std::vector<std::string>{"down right", "up right", "click right", "down middle",
                                        "up middle", "down left", "up left", "click left"}));
    EXPECT_EQ(clicksA, 1);
}

TEST_F(PointerRules, NearestObjectWithHandlersTakesThePress) {
    Image& badge =
        ui::CreateImage(a.GetTransform(), {.name = "Badge", .layout = ui::Centered({50, 50})});
    // With a handler of its own the badge takes the press, and A, its parent, gets no click.
    // Selection is looked up separately and passes the badge, which is not selectable, to reach A.
    auto* rec = badge.Owner().AddComponent<HandlerRecorder>();
    Tap(kOnA);  // the badge lies over the middle of A
    EXPECT_EQ(rec->heard, (std::vector<std::string>{"down left", "up left", "click left"}));
    EXPECT_EQ(clicksA, 0);
    EXPECT_EQ(events.CurrentSelected(), &a.Owner());  // selection still looks upwards
    // The badge reaches only 25 from A's centre and A itself 100, so a point 60 to the right is on
    // A alone.
    Tap(kOnA + Vec2(60, 0));
    EXPECT_EQ(clicksA, 1);
}

// Selection.

TEST_F(PointerRules, PressSelectsAndTheSelectionStaysAfterRelease) {
    Down(kOnA);
    EXPECT_EQ(events.CurrentSelected(), &a.Owner());
    Up(kOnA);
    EXPECT_EQ(events.CurrentSelected(), &a.Owner());
    Frame();
    EXPECT_EQ(events.CurrentSelected(), &a.Owner());
    Tap(kOnB);
    EXPECT_EQ(events.CurrentSelected(), &b.Owner());
}

// Setup both prepares the scene and picks the press point, so a row can place an element and then
// aim at it.
struct ClearCase {
    const char* name;
    std::function<Vec2(PointerRules&)> setup;  // returns where to press
    const char* selectedAfter;
};

class ClearTable : public PointerRules, public ::testing::WithParamInterface<ClearCase> {};

void PrintTo(const ClearCase& c, std::ostream* os) {
    *os << c.name;
}

// name | setup, returning the press point | selected after the press (A was selected)
const ClearCase kClearCases[] = {
    {"empty space clears", [](PointerRules&) { return kEmpty; }, ""},
    {"plain image clears",
     [](PointerRules& t) {
         // Covers the corner up to (300, 300) and so lies under the press at (100, 100). Being hit
         // is not enough to be selected: with no selectable on it or above it, the press counts as
         // one on empty space.
         ui::CreateImage(t.root, {.name = "Plain", .layout = ui::Pinned({0, 0}, {300, 300})});
         return kEmpty;
     },
     ""},
    {"button that is not interactable clears",
     [](PointerRules& t) {
         t.b.SetInteractable(false);
         return kOnB;
     },
     ""},
    {"label of a button selects the button",
     [](PointerRules& t) {
         Text& label =
             ui::CreateText(t.b.GetTransform(), {.name = "Label", .layout = ui::Stretch()});
         // The stretched label now catches the press in front of B, so the selection has to be
         // found by going up to its parent.
         label.SetRaycastTarget(true);
         return kOnB;
     },
     "B"},
    {"plain selectable panel is selected",
     [](PointerRules& t) {
         Image& panel =
             ui::CreateImage(t.root, {.name = "Panel", .layout = ui::Pinned({0, 0}, {300, 300})});
         // A bare Selectable is enough to take the selection; no button is needed.
         panel.Owner().AddComponent<Selectable>();
         return kEmpty;
     },
     "Panel"},
    {"right button leaves it",
     [](PointerRules& t) {
         t.Frame([] { Input::MouseButton(1, true, kEmpty); });
         t.Frame([] { Input::MouseButton(1, false, kEmpty); });
         return kOnA;
     },
     "A"},
};

TEST_P(ClearTable, PressChangesSelection) {
    const ClearCase& c = GetParam();
    Tap(kOnA);
    // Stops the row here if A was not selected first; otherwise a row that expects a cleared
    // selection would pass without having cleared anything.
    ASSERT_EQ(events.CurrentSelected(), &a.Owner());
    const Vec2 at = c.setup(*this);
    Tap(at);
    EXPECT_EQ(NameOf(events.CurrentSelected()), c.selectedAfter);
}

INSTANTIATE_TEST_SUITE_P(EventSystem, ClearTable, ::testing::ValuesIn(kClearCases));

TEST_F(PointerRules, SelectionOfAnInactiveOrDestroyedObjectReadsAsNone) {
    events.SetSelected(&a.Owner());
    a.Owner().SetActive(false);
    // Read before any frame has run: an inactive object already counts as no selection.
    EXPECT_EQ(events.CurrentSelected(), nullptr);
    // The frame runs while A is still inactive, and this is when the selection is really let go.
    // Activating A afterwards must not bring it back.
    Frame();
    a.Owner().SetActive(true);
    EXPECT_EQ(events.CurrentSelected(), nullptr);  // dropped, not resumed

    events.SetSelected(&b.Owner());
    world.Destroy(b.Owner());
    Frame();
    EXPECT_EQ(events.CurrentSelected(), nullptr);
}

// Selection is settled at the press and the click only at the release. A cancel takes away the
// click that was still to come but leaves what the press has already done.
TEST_F(PointerRules, CancelledTouchKeepsTheSelectionOfItsPress) {
    Down(kOnA);
    Cancel();
    EXPECT_EQ(events.CurrentSelected(), &a.Owner());
    EXPECT_EQ(clicksA, 0);
}

// A game component reading the selection in its per-frame call sees the press of the same
// frame, so a full-screen touch panel's first touch is read at once.
TEST_F(UiTest, GameSeesThePressSelectionInTheSameFrame) {
    Image& panel = ui::CreateImage(root, {.name = "TouchPanel", .layout = ui::Stretch()});
    panel.Owner().AddComponent<Selectable>();
    Button& pause =
        ui::CreateButton(root, {.name = "Pause", .layout = ui::Pinned({1, 1}, {100, 100})});
    struct Game : Component {
        SceneObject* panel = nullptr;
        std::vector<int> readFrames;  // frames where the selection let it read the pointer
        void OnFrame() override {
            // Both conditions are needed: the panel stays selected after the finger lifts, so the
            // touch count is what ends the reading.
            if (EventSystem::Current()->CurrentSelected() == panel && Input::TouchCount() > 0)
                readFrames.push_back(static_cast<int>(Time::FrameCount()));
        }
    };
    auto* game = world.CreateObject("Game").AddComponent<Game>();
    game->panel = &panel.Owner();
    Frame();
    // Read between frames, the counter gives the number the next frame will have, which is the
    // frame of the press. The release frame follows as pressFrame + 1 and still counts, since the
    // touch is reported in it as well.
    const int pressFrame = static_cast<int>(Time::FrameCount());
    Down({640, 360});
    Up({640, 360});
    EXPECT_EQ(game->readFrames, (std::vector<int>{pressFrame, pressFrame + 1}));

    game->readFrames.clear();
    // The button fills the top-right 100x100 pixels, x 1180 to 1280 and y 620 to 720, and this is
    // its centre. Created after the panel, it lies on top there and takes the press.
    Tap({1230, 670});  // the pause button takes the selection: the game reads nothing
    EXPECT_EQ(events.CurrentSelected(), &pause.Owner());
    EXPECT_TRUE(game->readFrames.empty());
}

TEST_F(UiTest, NavigationMovesTheSelectionBetweenNeighbours) {
    // A 2x2 grid.
    Button& tl =
        ui::CreateButton(root, {.name = "TL", .layout = ui::Centered({100, 100}, {-100, 100})});
    ui::CreateButton(root, {.name = "TR", .layout = ui::Centered({100, 100}, {100, 100})});
    ui::CreateButton(root, {.name = "BL", .layout = ui::Centered({100, 100}, {-100, -100})});
    ui::CreateButton(root, {.name = "BR", .layout = ui::Centered({100, 100}, {100, -100})});
    Key(Key::Down);  // nothing selected: the first one
    EXPECT_EQ(NameOf(events.CurrentSelected()), "TL");
    // The key type needs its namespace here because plain Key finds the fixture's method of that
    // name. In front of :: only types and namespaces are looked up, so Key::Right still works. The
    // second Up has no neighbour above TL and must leave the selection alone.
    const std::pair<engine::Key, const char*> path[] = {{Key::Right, "TR"},
                                                        {Key::PadDown, "BR"},
                                                        {Key::Left, "BL"},
                                                        {Key::Up, "TL"},
                                                        {Key::Up, "TL"}};
    for (const auto& [key, expected] : path) {
        Key(key);
        EXPECT_EQ(NameOf(events.CurrentSelected()), expected);
    }
    // Navigation can no longer arrive at TL but can still leave it: Right moves away as before,
    // and the way back skips it.
    tl.SetNavigation(Navigation::None);
    Key(Key::Right);
    Key(Key::Left);  // TL is out of reach, so the nearest one to the left
    EXPECT_EQ(NameOf(events.CurrentSelected()), "BL");
    // With navigation off the key must do nothing; otherwise Right would go from BL to BR.
    events.SetNavigationEnabled(false);
    Key(Key::Right);
    EXPECT_EQ(NameOf(events.CurrentSelected()), "BL");
}

}  // namespace
