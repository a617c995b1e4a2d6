/*
 * Checks how anchors, pivot, offset and size delta turn into a rectangle in screen pixels. A table
 * drives one parameterized test: each row sets the screen and the canvas scaling, builds an
 * element, if asked inside a parent box, and compares the scale factor and rectangle with values
 * worked out by hand. Other tests then change something after the layout is set, such as the
 * screen size, the Transform or a bad input, and measure again. Each test gets a fresh fixture, so
 * no row or test depends on another.
 */
#include <cmath>
#include <optional>

#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;

namespace {

// The name goes into each message so that a failure points to its table row. A hundredth of a
// pixel absorbs float rounding, as in the square root row.
void ExpectRect(const UiRect& actual, const UiRect& expected, const char* name) {
    EXPECT_NEAR(actual.x, expected.x, 0.01f) << name;
    EXPECT_NEAR(actual.y, expected.y, 0.01f) << name;
    EXPECT_NEAR(actual.width, expected.width, 0.01f) << name;
    EXPECT_NEAR(actual.height, expected.height, 0.01f) << name;
}

constexpr Vec2 kMid{0.5f, 0.5f};

struct LayoutCase {
    const char* name;
    Vec2 screen;
    CanvasScaling scaling;
    // When empty, the element hangs directly under the canvas root.
    std::optional<RectLayout> parent;  // an element between the canvas and the one measured
    RectLayout layout;
    float scale;      // expected canvas scale factor
    // The size is the anchor span times the parent size plus sizeDelta, and the pivot lands on the
    // anchor point plus anchoredPosition. For the bottom bar the width is 1280 - 20 = 1260, the
    // pivot sits at x = 640, and the left edge is 640 - 630 = 10.
    UiRect expected;  // pixels, origin bottom-left
};

const CanvasScaling kPixels{.mode = CanvasScaleMode::ConstantPixelSize};
// A match of 0 takes the scale from the width: 1920 / 1280 = 1.5 and 640 / 1280 = 0.5. No mode is
// named, so these rows rely on the default mode following the screen size.
const CanvasScaling kLandscape{.referenceResolution = {1280, 720}, .matchWidthOrHeight = 0};
// A match of 1 takes the scale from the height: 960 / 1920 = 0.5.
const CanvasScaling kPortrait{.referenceResolution = {1080, 1920}, .matchWidthOrHeight = 1};
// Halfway, the two ratios blend as a geometric mean. 2560 / 1280 = 2 and 720 / 720 = 1 give
// sqrt(2), where a plain average would give 1.5.
const CanvasScaling kBlend{.referenceResolution = {1280, 720}, .matchWidthOrHeight = 0.5f};
// Anchor and pivot share the top-right corner, so negative offsets move the box into the screen.
// At 1280x720 the pivot is at (1270, 700) and the bottom-left at (1170, 650). The canvas scale
// multiplies offset and size alike: at 1.5 the left edge is 1920 - 15 - 150 = 1755.
const RectLayout kTopRight{.anchorMin = {1, 1},
                           .anchorMax = {1, 1},
                           .pivot = {1, 1},
                           .anchoredPosition = {-10, -20},
                           .sizeDelta = {100, 50}};
// At scale 1 this box spans (100, 100) to (500, 300), so a child centred in it with an offset of
// 20 has its centre at (320, 200). At scale 1.5 the box starts at 150 and a child margin of 10
// units adds 15 pixels, hence 165.
const RectLayout kParentBox{.anchorMin = {0, 0},
                            .anchorMax = {0, 0},
                            .pivot = {0, 0},
                            .anchoredPosition = {100, 100},
                            .sizeDelta = {400, 200}};

// name | screen | scaling | parent | layout | scale | expected screen rectangle
const LayoutCase kLayoutCases[] = {
    {"centred", {1280, 720}, kPixels, {}, {.sizeDelta = {100, 50}}, 1, {590, 335, 100, 50}},
    {"bottom-left corner",
     {1280, 720},
     kPixels,
     {},
     {.anchorMin = {0, 0},
      .anchorMax = {0, 0},
      .pivot = {0, 0},
      .anchoredPosition = {10, 20},
      .sizeDelta = {100, 50}},
     1,
     {10, 20, 100, 50}},
    {"top-right corner", {1280, 720}, kPixels, {}, kTopRight, 1, {1170, 650, 100, 50}},
    {"pivot apart from the anchor",
     {1280, 720},
     kPixels,
     {},
     {.anchorMin = {0, 1},
      .anchorMax = {0, 1},
      .pivot = kMid,
      .anchoredPosition = {60, -40},
      .sizeDelta = {100, 50}},
     1,
     {10, 655, 100, 50}},
    {"stretched over the screen",
     {1280, 720},
     kPixels,
     {},
     {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}},
     1,
     {0, 0, 1280, 720}},
    {"stretched with margins",
     {1280, 720},
     kPixels,
     {},
     {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {-40, -20}},
     1,
     {20, 10, 1240, 700}},
    {"stretched, pivot at its left edge",
     {1280, 720},
     kPixels,
     {},
     {.anchorMin = {0, 0.5f},
      .anchorMax = {1, 0.5f},
      .pivot = {0, 0.5f},
      .anchoredPosition = {10, 0},
      .sizeDelta = {-40, 50}},
     1,
     {10, 335, 1240, 50}},
    {"bottom bar stretched sideways",
     {1280, 720},
     kPixels,
     {},
     {.anchorMin = {0, 0},
      .anchorMax = {1, 0},
      .pivot = {0.5f, 0},
      .anchoredPosition = {0, 10},
      .sizeDelta = {-20, 80}},
     1,
     {10, 10, 1260, 80}},
    {"nested, stretched in its parent",
     {1280, 720},
     kPixels,
     kParentBox,
     {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {-20, -20}},
     1,
     {110, 110, 380, 180}},
    {"nested, centred in its parent",
     {1280, 720},
     kPixels,
     kParentBox,
     {.anchoredPosition = {20, 0}, .sizeDelta = {50, 50}},
     1,
     {295, 175, 50, 50}},
    {"reference layout on a larger screen",
     {1920, 1080},
     kLandscape,
     {},
     kTopRight,
     1.5f,
     {1755, 975, 150, 75}},
    {"reference layout on a smaller screen",
     {640, 360},
     kLandscape,
     {},
     kTopRight,
     0.5f,
     {585, 325, 50, 25}},
    {"nested under scaling",
     {1920, 1080},
     kLandscape,
     kParentBox,
     {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {-20, -20}},
     1.5f,
     {165, 165, 570, 270}},
    {"portrait layout, matched on height",
     {540, 960},
     kPortrait,
     {},
     {.sizeDelta = {200, 100}},
     0.5f,
     {220, 455, 100, 50}},
    {"portrait stretched",
     {540, 960},
     kPortrait,
     {},
     {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}},
     0.5f,
     {0, 0, 540, 960}},
    {"wide screen, half width half height",
     {2560, 720},
     kBlend,
     {},
     {.sizeDelta = {100, 100}},
     std::sqrt(2.0f),
     {1280 - 50 * std::sqrt(2.0f), 360 - 50 * std::sqrt(2.0f), 100 * std::sqrt(2.0f),
      100 * std::sqrt(2.0f)}},
};

// GoogleTest finds this overload through the namespace of its argument, so it must stay beside
// LayoutCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

class LayoutTable : public UiTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutTable, ScreenRectangle) {
    const LayoutCase& c = GetParam();
    // Screen size and scaling both feed the scale factor, so they are set before anything is
    // measured.
    Screen::SetSize(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
    canvas.SetScaling(c.scaling);
    Transform* parent = &root;
    if (c.parent) {
        // The box carries its own RectTransform, so the child's anchors resolve against the box
        // and not against the canvas.
        SceneObject& box = world.CreateObject("Parent", &root);
        box.AddComponent<RectTransform>()->SetLayout(*c.parent);
        parent = &box.GetTransform();
    }
    SceneObject& element = world.CreateObject("Element", parent);
    auto* rect = element.AddComponent<RectTransform>();
    rect->SetLayout(c.layout);

    EXPECT_NEAR(canvas.ScaleFactor(), c.scale, 1e-4f) << c.name;
    ExpectRect(rect->ScreenRect(), c.expected, c.name);
    // Size is in canvas units, before the canvas scale: the 1.5 row has 100 units and expects 150
    // pixels.
    EXPECT_NEAR(rect->Size().x * c.scale, c.expected.width, 0.01f) << c.name;
}

// Each row becomes a test of its own, so a new row needs no further registration.
INSTANTIATE_TEST_SUITE_P(RectTransform, LayoutTable, ::testing::ValuesIn(kLayoutCases));

class RectTransformTest : public UiTest {
protected:
    // A null parent means the canvas root.
    RectTransform& Make(const RectLayout& layout, Transform* parent = nullptr) {
        SceneObject& o = world.CreateObject("Element", parent ? parent : &root);
        auto* rect = o.AddComponent<RectTransform>();
        rect->SetLayout(layout);
        return *rect;
    }
};

TEST_F(RectTransformTest, FollowsTheScreenWhenItsSizeChanges) {
    RectTransform& corner = Make(kTopRight);
    RectTransform& full = Make({.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}});
    ExpectRect(corner.ScreenRect(), {1170, 650, 100, 50}, "before");
    Screen::SetSize(1920, 1080);
    // No frame runs between the resize and this reading, so the new size must take effect without
    // a tick. The offset stays fixed while the corner moves: 1920 - 10 - 100 = 1810 and 1080 - 20
    // - 50 = 1010.
    ExpectRect(corner.ScreenRect(), {1810, 1010, 100, 50}, "after");
    ExpectRect(full.ScreenRect(), {0, 0, 1920, 1080}, "full");
    EXPECT_EQ(corner.AnchoredPosition(), Vec2(-10, -20));
    // The canvas's own rectangle covers the screen.
    ExpectRect(canvas.Owner().GetComponent<RectTransform>()->ScreenRect(), {0, 0, 1920, 1080},
               "canvas");
}

TEST_F(RectTransformTest, TransformScaleAndRotationActAboutThePivot) {
    RectTransform& pinned = Make({.anchorMin = {0, 0},
                                  .anchorMax = {0, 0},
                                  .pivot = {0, 0},
                                  .anchoredPosition = {10, 20},
                                  .sizeDelta = {100, 50}});
    // The pivot is the bottom-left corner, so (10, 20) stays put and the box grows up and to the
    // right.
    pinned.GetTransform().SetLocalScale({2, 2, 1});
    ExpectRect(pinned.ScreenRect(), {10, 20, 200, 100}, "scaled");
    EXPECT_FLOAT_EQ(pinned.PixelsPerUnit(), 2);

    RectTransform& turned = Make({.sizeDelta = {100, 50}});
    turned.GetTransform().SetLocalEulerAngles({0, 0, 90});
    // ScreenRect gives the upright box around the turned corners: 100x50 about (640, 360) becomes
    // 50x100, starting at (640 - 25, 360 - 50).
    ExpectRect(turned.ScreenRect(), {615, 310, 50, 100}, "rotated");
    const auto corners = turned.ScreenCorners();  // bottom-left of the box ends at the lower right
    // The corner keeps its index when turned. Its offset (-50, -25) from the pivot becomes (25,
    // -50) after a quarter turn anticlockwise.
    EXPECT_NEAR(corners[0].x, 665, 0.01f);
    EXPECT_NEAR(corners[0].y, 310, 0.01f);
    EXPECT_TRUE(turned.ContainsScreenPoint({640, 400}));   // inside only once turned
    EXPECT_FALSE(turned.ContainsScreenPoint({680, 360}));  // inside only before
}

TEST_F(RectTransformTest, ScreenPointToLocalPoint) {
    RectTransform& parent = Make({.anchoredPosition = {100, 0}, .sizeDelta = {400, 400}});
    parent.GetTransform().SetLocalScale({2, 2, 1});
    RectTransform& element =
        Make({.pivot = {0, 0}, .sizeDelta = {100, 50}}, &parent.GetTransform());
    // The element's pivot sits at the parent's centre, the screen point (740, 360).
    const auto origin = element.ScreenPointToLocalPoint({740, 360});
    // An empty result must stop the test here, because the next lines dereference it.
    ASSERT_TRUE(origin);
    EXPECT_NEAR(origin->x, 0, 1e-3f);
    EXPECT_NEAR(origin->y, 0, 1e-3f);
    // The point lies (100, 20) pixels from the pivot, and the parent's scale of 2 halves that to
    // (50, 10).
    const auto p = element.ScreenPointToLocalPoint({840, 380});
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->x, 50, 1e-3f);
    EXPECT_NEAR(p->y, 10, 1e-3f);

    // A zero scale flattens the x axis, so no single local point matches a screen point. The
    // conversion then returns nothing, and the hit test fails even at the pivot.
    element.GetTransform().SetLocalScale({0, 1, 1});
    EXPECT_FALSE(element.ScreenPointToLocalPoint({740, 360}));
    EXPECT_FALSE(element.ContainsScreenPoint({740, 360}));
}

TEST_F(RectTransformTest, SetSizeWithCurrentAnchors) {
    RectTransform& bar =
        Make({.anchorMin = {0, 0.5f}, .anchorMax = {1, 0.5f}, .sizeDelta = {0, 40}});
    // The anchors already span 1280 units, so the size delta has to make up the difference: 300 -
    // 1280 = -980. Vertically the anchors coincide, so there the delta equals the size.
    bar.SetSizeWithCurrentAnchors(RectAxis::Horizontal, 300);
    EXPECT_FLOAT_EQ(bar.SizeDelta().x, 300 - 1280);
    EXPECT_FLOAT_EQ(bar.Size().x, 300);
    bar.SetSizeWithCurrentAnchors(RectAxis::Vertical, 10);
    EXPECT_FLOAT_EQ(bar.Size().y, 10);
    ExpectRect(bar.ScreenRect(), {490, 355, 300, 10}, "bar");
}

TEST_F(RectTransformTest, TransformLocalPositionAndAnchoredPositionStayInStep) {
    RectTransform& corner = Make(kTopRight);
    Transform& t = corner.GetTransform();
    // The local position runs from the canvas centre to the pivot: (1270, 700) - (640, 360) =
    // (630, 340).
    EXPECT_EQ(corner.LocalPosition(), Vec2(630, 340));
    EXPECT_EQ(Vec2(t.LocalPosition()), Vec2(630, 340));

    corner.SetAnchoredPosition({-40, -20});
    EXPECT_EQ(Vec2(t.LocalPosition()), Vec2(600, 340));

    // A move written to the Transform (as tweens do) moves the rectangle.
    t.SetLocalPosition({590, 300, 0});
    // The pivot is now at (640 + 590, 360 + 300) = (1230, 660), which is (-50, -60) from the
    // top-right corner.
    EXPECT_EQ(corner.AnchoredPosition(), Vec2(-50, -60));
    ExpectRect(corner.ScreenRect(), {1130, 610, 100, 50}, "moved");

    // After a resize the offset from the corner is what stays.
    Screen::SetSize(1920, 1080);
    ExpectRect(corner.ScreenRect(), {1770, 970, 100, 50}, "resized");
    // The local position is what gives way: the pivot at (1870, 1020) less the new centre (960,
    // 540) is (910, 480).
    EXPECT_EQ(Vec2(t.LocalPosition()), Vec2(910, 480));

    corner.SetLocalPosition({0, 0});
    // The pivot is the top-right corner, so the box lies down and to the left of the centre (960,
    // 540).
    ExpectRect(corner.ScreenRect(), {860, 490, 100, 50}, "centred pivot");
}

TEST_F(RectTransformTest, ElementOutsideAnyCanvasUsesTheScreen) {
    SceneObject& loose = world.CreateObject("Loose");
    auto* rect = loose.AddComponent<RectTransform>();
    rect->SetLayout({.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {-100, 0}});
    // With no canvas the anchors span the 1280x720 screen at one unit per pixel, leaving 50 pixels
    // on either side.
    ExpectRect(rect->ScreenRect(), {50, 0, 1180, 720}, "loose");
    EXPECT_EQ(rect->RootCanvas(), nullptr);
}

TEST_F(RectTransformTest, BadValuesAreLoggedAndIgnored) {
    LogCapture log;
    RectTransform& element = Make({.sizeDelta = {100, 50}});
    // One bad component rejects the whole vector: the finite 1 in the size delta below is not
    // taken either, as the height stays 50. Each of the three calls logs one warning.
    element.SetAnchoredPosition({NAN, 0});
    element.SetSizeDelta({INFINITY, 1});
    element.SetSizeWithCurrentAnchors(RectAxis::Horizontal, NAN);
    ExpectRect(element.ScreenRect(), {590, 335, 100, 50}, "unchanged");
    EXPECT_EQ(log.Count("non-finite", LogLevel::Warning), 3);

    // A zero width would make the width ratio a division by zero. The resolution reads back as
    // 1280x720 instead, which gives a scale of 1 on this screen.
    canvas.SetScaling({.referenceResolution = {0, 720}});
    EXPECT_EQ(log.Count("reference resolution", LogLevel::Warning), 1);
    EXPECT_EQ(canvas.Scaling().referenceResolution, Vec2(1280, 720));
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 1);
    // A negative factor does not reach the canvas scale, which reads 1.
    canvas.SetScaling({.mode = CanvasScaleMode::ConstantPixelSize, .scaleFactor = -2});
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 1);
}

}  // namespace
