/*
 * Checks which element a screen point reaches, through the event system's raycasts and its
 * pointer-over queries. The table test builds the same overlapping scene for every row, applies
 * that row's change and compares the name of the topmost hit, so a row only states how it differs
 * from the plain scene. The remaining tests cover the full ordered hit list and the tracking of
 * mouse and touches by pointer id.
 */
#include <functional>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;

namespace {

// Two overlapping 200x200 buttons on the main canvas: A left of the centre, B right of it and
// created later. Below them, on an older canvas with sort order -1, a 100x100 image C at the
// centre. At the screen centre (640, 360) all three overlap.
struct Scene {
    Canvas* low = nullptr;
    Canvas* main = nullptr;
    Button* a = nullptr;
    Button* b = nullptr;
    Image* c = nullptr;
};

struct HitCase {
    const char* name;
    std::function<void(Scene&)> change;
    Vec2 point;
    const char* expected;  // name of the topmost element; "" for none
};

// A spans x 490 to 690 and B 590 to 790, both y 260 to 460. The centre is therefore in both, x =
// 560 only in A, x = 720 only in B, and (490, 260) is exactly A's lower-left corner.
constexpr Vec2 kCentre{640, 360};

// name | change to the scene | point | topmost
const HitCase kHitCases[] = {
    {"later sibling on top", {}, kCentre, "B"},
    {"only the left one", {}, {560, 360}, "A"},
    {"only the right one", {}, {720, 360}, "B"},
    {"edge counts as inside", {}, {490, 260}, "A"},
    {"outside everything", {}, {100, 100}, ""},
    {"raycast target off lets it through",
     [](Scene& s) { s.b->TargetGraphic()->SetRaycastTarget(false); }, kCentre, "A"},
    {"inactive object", [](Scene& s) { s.b->Owner().SetActive(false); }, kCentre, "A"},
    {"disabled image", [](Scene& s) { s.b->TargetGraphic()->SetEnabled(false); }, kCentre, "A"},
    {"group that lets presses through",
     [](Scene& s) { s.b->Owner().AddComponent<CanvasGroup>()->SetBlocksRaycasts(false); }, kCentre,
     "A"},
    {"disabled group has no effect",
     [](Scene& s) {
         // The same setting as in the row above, which let the press through to A; switching the
         // group off has to cancel it.
         auto* g = s.b->Owner().AddComponent<CanvasGroup>();
         g->SetBlocksRaycasts(false);
         g->SetEnabled(false);
     },
     kCentre, "B"},
    {"not interactable still blocks", [](Scene& s) { s.b->SetInteractable(false); }, kCentre, "B"},
    {"transparent still blocks",
     [](Scene& s) { s.b->Owner().AddComponent<CanvasGroup>()->SetAlpha(0); }, kCentre, "B"},
    {"both parts let through",
     [](Scene& s) {
         s.a->Owner().SetActive(false);
         s.b->Owner().SetActive(false);
     },
     kCentre, "C"},
    {"higher sort order wins over creation order", [](Scene& s) { s.low->SetSortOrder(1); },
     kCentre, "C"},
    {"equal sort order: newer canvas on top", [](Scene& s) { s.low->SetSortOrder(0); }, kCentre,
     "B"},
    {"disabled canvas", [](Scene& s) { s.main->SetEnabled(false); }, kCentre, "C"},
    {"inactive canvas object", [](Scene& s) { s.main->Owner().SetActive(false); }, kCentre, "C"},
    {"mask clips its children",
     [](Scene& s) {
         // B inside a mask that covers only its right half.
         Image& m =
             ui::CreateImage(s.main->GetTransform(), {.name = "Mask",
                                                      .layout = ui::Centered({100, 200}, {100, 0}),
                                                      .raycastTarget = false});
         // The mask is centred at x = 740 and spans 690 to 790. Once B is its child, an anchored x
         // of -50 is measured from that centre, so B is back at 690 and still spans 590 to 790.
         // The screen centre lies in B's clipped left half, and the hit falls to A.
         m.Owner().AddComponent<RectMask>();
         s.b->Owner().GetTransform().SetParent(&m.GetTransform(), false);
         s.b->Owner().GetComponent<RectTransform>()->SetAnchoredPosition({-50, 0});
     },
     kCentre, "A"},
    {"rotated element",
     [](Scene& s) {
         // Turned by 90 degrees about its centre (690, 360), the 400x20 bar covers x 680 to 700
         // and y 160 to 560. The point (690, 540) is inside only if the rotation counts; the
         // unturned bar ends at y = 370.
         s.a->Owner().SetActive(false);
         s.b->Owner().GetComponent<RectTransform>()->SetSizeDelta({400, 20});
         s.b->GetTransform().SetLocalEulerAngles({0, 0, 90});
     },
     {690, 540},
     "B"},
};

void PrintTo(const HitCase& c, std::ostream* os) {
    *os << c.name;
}

class HitTable : public UiTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(HitTable, TopmostElement) {
    Scene s;
    // Creation order matters to the rows: Low comes before Main, so Main is the newer canvas when
    // sort orders are equal, and A comes before B, so B is the later sibling on top.
    s.low = &ui::CreateCanvas(world, {.name = "Low", .sortOrder = -1, .scaling = PixelScaling()});
    s.c =
        &ui::CreateImage(s.low->GetTransform(), {.name = "C", .layout = ui::Centered({100, 100})});
    s.main = &ui::CreateCanvas(world, {.name = "Main", .scaling = PixelScaling()});
    s.a = &ui::CreateButton(s.main->GetTransform(),
                            {.name = "A", .layout = ui::Centered({200, 200}, {-50, 0})});
    s.b = &ui::CreateButton(s.main->GetTransform(),
                            {.name = "B", .layout = ui::Centered({200, 200}, {50, 0})});
    const HitCase& c = GetParam();
    if (c.change) c.change(s);
    EXPECT_EQ(NameOf(events.Raycast(c.point)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(EventSystem, HitTable, ::testing::ValuesIn(kHitCases));

TEST_F(UiTest, RaycastAllListsEveryHitTopmostFirst) {
    Button& a =
        ui::CreateButton(root, {.name = "A", .layout = ui::Centered({200, 200}), .label = "Go"});
    // Made a raycast target so that the label is a hit of its own. It comes before A because a
    // child lies over its parent, and after Over, which is a later sibling of the whole button.
    a.Owner().GetTransform().Find("Label")->Owner().GetComponent<Text>()->SetRaycastTarget(true);
    ui::CreateImage(root, {.name = "Over", .layout = ui::Centered({50, 50})});
    std::vector<std::string> names;
    for (const UiHit& hit : events.RaycastAll({640, 360})) names.push_back(hit.object->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"Over", "Label", "A"}));
}

TEST_F(UiTest, PointerOverInterface) {
    ui::CreateImage(root, {.name = "Bar", .layout = ui::Pinned({0, 0}, {200, 100})});
    Input::MouseMove({600, 600});
    EXPECT_FALSE(events.IsPointerOverSceneObject());
    Input::MouseMove({50, 50});
    EXPECT_TRUE(events.IsPointerOverSceneObject());
    // Finger 3 starts off the bar while the mouse still rests on it, so the two must be tracked
    // apart. Id 4 was never pressed and reads as over nothing.
    Input::PointerDown(3, {900, 50});
    EXPECT_FALSE(events.IsPointerOverUI(3));
    Input::PointerMove(3, {150, 50});
    EXPECT_TRUE(events.IsPointerOverUI(3));
    EXPECT_FALSE(events.IsPointerOverUI(4));
}

}  // namespace
