/*
 * Checks the flat list that CollectDrawItems builds from the world: its order, which elements are
 * in it, and the colour, pixel geometry and clip rectangle each item carries. Tests build a small
 * hierarchy under the fixture's root, change it, then collect again, because a list is a snapshot
 * taken at the call. Order and visibility are compared by object name; the other tests look up
 * single items by name and read their fields.
 */
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;
using engine::ui::CollectDrawItems;
using engine::ui::DrawKind;
using engine::ui::UiDrawItem;

namespace {

class DrawListTest : public UiTest {
public:
    std::vector<std::string> Names() {
        std::vector<std::string> out;
        for (const UiDrawItem& item : CollectDrawItems(world)) out.push_back(item.object->Name());
        return out;
    }
    // The result points into the caller's vector, so it is good only until that vector is
    // reassigned or destroyed; look the item up again after collecting anew. The first match wins
    // if names repeat, and an absent name gives null.
    const UiDrawItem* ItemOf(const std::vector<UiDrawItem>& items, const std::string& name) {
        for (const UiDrawItem& item : items)
            if (item.object->Name() == name) return &item;
        return nullptr;
    }
};

TEST_F(DrawListTest, CanvasesBySortOrderThenHierarchy) {
    // Top is created before Under, so creation order alone would give the wrong result. Sort order
    // puts Under (-3) first and Top (2) last, with the fixture's canvas between them. Inside a
    // canvas a parent comes before its children, and a whole branch before the next sibling: X,
    // X1, then Y.
    Canvas& top =
        ui::CreateCanvas(world, {.name = "Top", .sortOrder = 2, .scaling = PixelScaling()});
    ui::CreateImage(top.GetTransform(), {.name = "T"});
    CanvasGroup& panel = ui::CreatePanel(root, {.name = "P"});
    Image& x = ui::CreateImage(panel.GetTransform(), {.name = "X"});
    ui::CreateImage(x.GetTransform(), {.name = "X1"});
    ui::CreateImage(panel.GetTransform(), {.name = "Y"});
    Canvas& under =
        ui::CreateCanvas(world, {.name = "Under", .sortOrder = -3, .scaling = PixelScaling()});
    ui::CreateImage(under.GetTransform(), {.name = "U"});
    EXPECT_EQ(Names(), (std::vector<std::string>{"U", "P", "X", "X1", "Y", "T"}));
}

struct VisibilityCase {
    const char* name;
    std::function<void(Image& a, Image& b, Canvas& canvas)> change;
    std::vector<std::string> drawn;
};

// name | change | drawn (A with child B, beside C)
const VisibilityCase kVisibilityCases[] = {
    {"all", {}, {"A", "B", "C"}},
    {"inactive parent hides its child",
     [](Image& a, Image&, Canvas&) { a.Owner().SetActive(false); },
     {"C"}},
    {"disabled image keeps its child",
     [](Image& a, Image&, Canvas&) { a.SetEnabled(false); },
     {"B", "C"}},
    {"transparent group",
     [](Image& a, Image&, Canvas&) { a.Owner().AddComponent<CanvasGroup>()->SetAlpha(0); },
     {"C"}},
    {"disabled nested canvas",
     [](Image& a, Image&, Canvas&) { a.Owner().AddComponent<Canvas>()->SetEnabled(false); },
     {"C"}},
    {"enabled nested canvas draws in place",
     [](Image& a, Image&, Canvas&) { a.Owner().AddComponent<Canvas>()->SetSortOrder(99); },
     {"A", "B", "C"}},
    {"disabled root canvas", [](Image&, Image&, Canvas& c) { c.SetEnabled(false); }, {}},
    {"destroyed object",
     [](Image&, Image& b, Canvas&) {
         // The world is fetched before Destroy so that nothing has to go through b afterwards.
         World& world = b.GetWorld();
         world.Destroy(b.Owner());
         world.Tick(1.0f / 60.0f);
     },
     {"A", "C"}},
};

// GoogleTest finds this overload through the namespace of the argument, so it has to stay beside
// the struct. Without it a failing row would be printed as raw bytes and not by its name.
void PrintTo(const VisibilityCase& c, std::ostream* os) {
    *os << c.name;
}

class VisibilityTable : public DrawListTest,
                        public ::testing::WithParamInterface<VisibilityCase> {};

TEST_P(VisibilityTable, DrawnElements) {
    Image& a = ui::CreateImage(root, {.name = "A"});
    Image& b = ui::CreateImage(a.GetTransform(), {.name = "B"});
    ui::CreateImage(root, {.name = "C"});
    // The first row has an empty function, and calling that would throw, hence the test. The
    // changes land on A, which shows what passes down to B: an inactive object, zero group alpha
    // or a disabled nested canvas takes B away too, while a disabled image removes only A itself.
    if (GetParam().change) GetParam().change(a, b, canvas);
    EXPECT_EQ(Names(), GetParam().drawn);
}

INSTANTIATE_TEST_SUITE_P(DrawList, VisibilityTable, ::testing::ValuesIn(kVisibilityCases));

TEST_F(DrawListTest, ColourCarriesTintAndGroupAlpha) {
    CanvasGroup& outer =
        ui::CreatePanel(root, {.name = "Outer", .color = {1, 1, 1, 1}, .alpha = 0.5f});
    CanvasGroup& inner = ui::CreatePanel(
        outer.GetTransform(), {.name = "Inner", .color = {1, 0, 0, 0.8f}, .alpha = 0.5f});
    Button& button = ui::CreateButton(inner.GetTransform(),
                                      {.name = "Button", .layout = ui::Centered({100, 100})});

    // Group alphas multiply down the hierarchy: Inner sits under 0.5 * 0.5 = 0.25, and its own 0.8
    // brings it to 0.2. The button has no group of its own and shows the bare 0.25.
    auto items = CollectDrawItems(world);
    EXPECT_FLOAT_EQ(ItemOf(items, "Outer")->color.a, 0.5f);
    EXPECT_FLOAT_EQ(ItemOf(items, "Inner")->color.a, 0.8f * 0.25f);
    EXPECT_EQ(ItemOf(items, "Inner")->color.r, 1);
    EXPECT_FLOAT_EQ(ItemOf(items, "Button")->color.a, 0.25f);

    Down({640, 360});
    items = CollectDrawItems(world);
    EXPECT_FLOAT_EQ(ItemOf(items, "Button")->color.r, ColorTints{}.pressed.r);

    // Cutting off the parents leaves only Inner's own 0.5, so its alpha becomes 0.8 * 0.5 = 0.4.
    // The group also disables the button beneath it, and that state wins although the press from
    // above was never released.
    inner.SetIgnoreParentGroups(true);
    inner.SetInteractable(false);
    items = CollectDrawItems(world);
    EXPECT_FLOAT_EQ(ItemOf(items, "Inner")->color.a, 0.8f * 0.5f);
    EXPECT_EQ(button.CurrentState(), SelectionState::Disabled);
    EXPECT_FLOAT_EQ(ItemOf(items, "Button")->color.a, ColorTints{}.disabled.a * 0.5f);
}

TEST_F(DrawListTest, GeometryAndTextInPixels) {
    Screen::SetSize(1920, 1080);
    // Lengths in the expectations below are layout units times 1.5: the offset (10, 20) becomes
    // (15, 30), the size 100x50 becomes 150x75, font size 40 becomes 60 and outline width 2
    // becomes 3.
    canvas.SetScaling({.referenceResolution = {1280, 720}});  // 1.5 pixels per unit
    Image& image = ui::CreateImage(
        root,
        {.name = "Image", .layout = ui::Pinned({0, 0}, {100, 50}, {10, 20}), .sprite = "bar"});
    image.SetFillMethod(FillMethod::Radial360);
    image.SetFillOrigin(FillOrigin::Top);
    image.SetFillAmount(0.3f);
    image.SetUvRect({0.25f, 0, 1, 1});
    Text& label = ui::CreateText(
        root,
        {.name = "Label", .layout = ui::Centered({200, 60}), .text = "1,200", .fontSize = 40});
    label.SetOutline({.enabled = true, .width = 2});
    label.GetTransform().SetLocalEulerAngles({0, 0, 90});

    const auto items = CollectDrawItems(world);
    const UiDrawItem* i = ItemOf(items, "Image");
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->kind, DrawKind::Image);
    EXPECT_EQ(i->rect, (UiRect{15, 30, 150, 75}));
    EXPECT_EQ(i->pivot, Vec2(15, 30));
    EXPECT_EQ(i->sprite, "bar");
    EXPECT_EQ(i->fillMethod, FillMethod::Radial360);
    EXPECT_EQ(i->fillOrigin, FillOrigin::Top);
    EXPECT_FLOAT_EQ(i->fillAmount, 0.3f);
    EXPECT_EQ(i->uvRect, (UiRect{0.25f, 0, 1, 1}));
    EXPECT_FALSE(i->clipped);

    const UiDrawItem* t = ItemOf(items, "Label");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->kind, DrawKind::Text);
    EXPECT_EQ(t->text, "1,200");
    EXPECT_FLOAT_EQ(t->fontSize, 60);
    EXPECT_FLOAT_EQ(t->outline.width, 3);
    EXPECT_NEAR(t->rotation, 90, 1e-3f);
    // The rect keeps its unrotated size, 200 * 1.5 = 300; only the corners carry the turn. From
    // the centre (960, 540) the bottom-left corner lies at (-150, -45), and a quarter turn takes
    // (x, y) to (-y, x), which gives (45, -150).
    EXPECT_NEAR(t->rect.width, 300, 1e-3f);
    EXPECT_NEAR(t->corners[0].x, 960 + 45, 1e-3f);  // bottom-left turned to the lower right
    EXPECT_NEAR(t->corners[0].y, 540 - 150, 1e-3f);
}

TEST_F(DrawListTest, MaskClipsDrawingAndHits) {
    Image& mask = ui::CreateImage(root, {.name = "Mask", .layout = ui::Pinned({0, 0}, {200, 100})});
    mask.Owner().AddComponent<RectMask>();
    Image& inner = ui::CreateImage(mask.GetTransform(),
                                   {.name = "Inner", .layout = ui::Pinned({0, 0}, {400, 50})});
    ui::CreateImage(root, {.name = "Outside", .layout = ui::Pinned({1, 1}, {10, 10})});

    const auto items = CollectDrawItems(world);
    EXPECT_TRUE(ItemOf(items, "Inner")->clipped);
    EXPECT_EQ(ItemOf(items, "Inner")->clip, (UiRect{0, 0, 200, 100}));
    EXPECT_FALSE(ItemOf(items, "Outside")->clipped);
    // Inner is 400 wide but the mask ends at x = 200. The point at 150 is inside both; the one at
    // 300 is inside Inner's own rectangle but cut off, so the hit test has to respect the same
    // clip as drawing.
    EXPECT_EQ(events.Raycast({150, 25}), &inner.Owner());
    EXPECT_EQ(events.Raycast({300, 25}), nullptr);
}

}  // namespace
