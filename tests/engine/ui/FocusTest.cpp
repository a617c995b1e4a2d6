// Keyboard focus: what navigation may reach, when the selection is shown, and the ring.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/FocusRing.h"
#include "engine/ui/Image.h"
#include "tests/engine/ui/UiFixture.h"

namespace {
namespace ui = engine::ui;

// Two buttons on the game's canvas and, above it, a modal canvas whose dim layer covers the
// screen with one button of its own.
class ModalFocus : public UiTest {
public:
    ModalFocus() {
        ui::CreateButton(root, {.name = "Game A", .layout = ui::Centered({100, 60}, {-200, 0})});
        ui::CreateButton(root, {.name = "Game B", .layout = ui::Centered({100, 60}, {200, 0})});
        engine::Canvas& top =
            ui::CreateCanvas(world, {.name = "Modal", .sortOrder = 5, .scaling = PixelScaling()});
        dim = &ui::CreateImage(top.GetTransform(), {.name = "Dim", .layout = ui::Stretch()});
        ui::CreateButton(dim->Owner().GetTransform(),
                         {.name = "Answer", .layout = ui::Centered({100, 60}, {0, -200})});
    }
    engine::Image* dim = nullptr;
};

TEST_F(ModalFocus, NavigationStaysInsideAScreenCoveringLayer) {
    // Whatever the direction, only the modal's own control is reachable.
    for (engine::Key key : {engine::Key::Down, engine::Key::Left, engine::Key::Right,
                            engine::Key::Up, engine::Key::Left}) {
        Key(key);
        EXPECT_EQ(NameOf(events.CurrentSelected()), "Answer") << static_cast<int>(key);
    }
}

TEST_F(ModalFocus, ALayerThatLetsPressesThroughHidesNothing) {
    struct Case {
        const char* name;
        std::function<void(ModalFocus&)> open;
    };
    const Case cases[] = {
        {"modal closed", [](ModalFocus& t) { t.dim->Owner().SetActive(false); }},
        {"dim is no raycast target", [](ModalFocus& t) { t.dim->SetRaycastTarget(false); }},
        {"dim covers half the screen",
         [](ModalFocus& t) {
             t.dim->Rect().SetLayout(ui::Stretch({0, 0}, {640, 0}));
         }},
    };
    engine::SceneObject* gameB = world.Find("Game B");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.open(*this);
        events.SetSelected(gameB);
        Key(engine::Key::Left);
        EXPECT_EQ(NameOf(events.CurrentSelected()), "Game A");
        dim->Owner().SetActive(true);
        dim->SetRaycastTarget(true);
        dim->Rect().SetLayout(ui::Stretch());
    }
    // Covered again: a selection below the layer moves into the layer.
    events.SetSelected(gameB);
    Key(engine::Key::Left);
    EXPECT_EQ(NameOf(events.CurrentSelected()), "Answer");
}

TEST_F(UiTest, SelectionIsShownAfterKeysAndHiddenAfterAPress) {
    engine::Button& a = ui::CreateButton(root, {.name = "A", .layout = ui::Centered({100, 60})});
    EXPECT_FALSE(events.FocusVisible());
    Key(engine::Key::Down);
    ASSERT_EQ(events.CurrentSelected(), &a.Owner());
    EXPECT_TRUE(events.FocusVisible());
    Tap({640, 360});  // the same control, pressed with the pointer
    EXPECT_EQ(events.CurrentSelected(), &a.Owner());
    EXPECT_FALSE(events.FocusVisible());
    Key(engine::Key::Right);  // no neighbour: the selection stays, shown again
    EXPECT_TRUE(events.FocusVisible());
    a.Owner().SetActive(false);
    Frame();
    EXPECT_FALSE(events.FocusVisible());  // nothing selected any more
}

TEST_F(UiTest, FocusRingSurroundsTheSelectedControlWhileTheKeyboardIsInUse) {
    ui::CreateButton(root, {.name = "Left", .layout = ui::Centered({100, 60}, {-300, 0})});
    ui::CreateButton(root, {.name = "Right", .layout = ui::Centered({200, 80}, {300, 100})});
    engine::FocusRing& ring = engine::CreateFocusRing(world, 50, {1, 1, 1, 1});
    Frame();
    EXPECT_FALSE(ring.Showing());

    // Every edge of the ring lies outside the control by the gap, never over it.
    const auto ringBounds = [&] {
        engine::UiRect box{};
        bool first = true;
        for (engine::Image* edge : ring.Owner().GetComponentsInChildren<engine::Image>()) {
            if (!edge->Owner().ActiveInHierarchy()) continue;
            const engine::UiRect r = edge->Rect().ScreenRect();
            if (first) box = r;
            box = engine::UiRect::FromMinMax(glm::min(box.Min(), r.Min()),
                                             glm::max(box.Max(), r.Max()));
            first = false;
        }
        return box;
    };
    const float pad = engine::FocusRing::kGap + engine::FocusRing::kThickness;
    const struct {
        engine::Key key;
        engine::UiRect control;  // screen pixels
    } steps[] = {{engine::Key::Down, {290, 330, 100, 60}},
                 {engine::Key::Right, {840, 420, 200, 80}}};
    for (const auto& step : steps) {
        Key(step.key);
        ASSERT_TRUE(ring.Showing());
        const engine::UiRect box = ringBounds();
        EXPECT_NEAR(box.x, step.control.x - pad, 0.5f);
        EXPECT_NEAR(box.y, step.control.y - pad, 0.5f);
        EXPECT_NEAR(box.width, step.control.width + 2 * pad, 0.5f);
        EXPECT_NEAR(box.height, step.control.height + 2 * pad, 0.5f);
    }
    Tap({940, 460});
    EXPECT_FALSE(ring.Showing());
}

}  // namespace
