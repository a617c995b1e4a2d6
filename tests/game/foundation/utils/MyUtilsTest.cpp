/*
 * Tests the helpers for shared wait objects, pointer-over-interface checks, canvas-to-world
 * conversion and the cached main camera. The wait tests compare addresses, because sharing one
 * object is the point. The others use a fixture with a fixed 1280 x 720 screen and a fresh World,
 * so pixel positions and expected world points can be worked out by hand. Cameras have to carry
 * the MainCamera tag, which AddCamera sets, to be found by the helpers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilders.h"
#include "game/foundation/utils/MyUtils.h"

using namespace engine;

namespace {

TEST(GetWait, OneSharedObjectPerExactDuration) {
    const WaitSeconds& half = MyUtils::GetWait(0.5f);
    EXPECT_EQ(&MyUtils::GetWait(0.5f), &half);
    EXPECT_EQ(half.seconds, 0.5f);
    const WaitSeconds& quarter = MyUtils::GetWait(0.25f);
    EXPECT_NE(&quarter, &half);
    EXPECT_EQ(quarter.seconds, 0.25f);
    // nextafter gives the closest float above 0.5; even that must get its own object, so no
    // tolerance is used in the lookup.
    EXPECT_NE(&MyUtils::GetWait(std::nextafter(0.5f, 1.0f)), &half) << "the key is exact";
}

// NaN equals nothing, itself included, and breaks the ordering or matching a keyed container
// depends on. The lookups after it show that the old entry is still found and new ones can still
// be added.
TEST(GetWait, NotANumberIsNeverCachedAndLeavesTheOthersIntact) {
    const WaitSeconds& half = MyUtils::GetWait(0.5f);
    const WaitSeconds& nan = MyUtils::GetWait(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(std::isnan(nan.seconds));
    EXPECT_NE(&nan, &half);
    EXPECT_EQ(&MyUtils::GetWait(0.5f), &half);
    EXPECT_EQ(MyUtils::GetWait(0.75f).seconds, 0.75f);
}

struct CanvasFixture : ::testing::Test {
    // Input is static state shared by the tests of this process, so it is cleared on the way in
    // and on the way out.
    CanvasFixture() {
        Input::Reset();
        Screen::SetSize(1280, 720);
    }
    ~CanvasFixture() override { Input::Reset(); }

    // May be called more than once in a test; each call makes another object with the same tag.
    Camera& AddCamera(Vec3 position, Vec3 eulerDegrees, const Camera::Settings& settings = {}) {
        SceneObject& object = world.CreateObject("Main Camera");
        object.SetTag("MainCamera");
        object.GetTransform().SetPosition(position);
        object.GetTransform().SetEulerAngles(eulerDegrees);
        return *object.AddComponent<Camera>(settings);
    }

    World world;
};

// The pointer sits at the screen centre, yet with no interface built the answer has to be a plain
// false.
TEST_F(CanvasFixture, WithoutAnEventSystemThePointerIsNeverOverTheInterface) {
    Input::MouseMove({640, 360});
    EXPECT_FALSE(MyUtils::IsOverUI());
}

struct OverCase {
    const char* name;
    Vec2 mouse;  // pixels
    bool over;
};

void PrintTo(const OverCase& c, std::ostream* os) {
    *os << c.name;
}

// clang-format off
const OverCase kOverCases[] = {
    // name                       mouse         over
    {"over the image",            {640, 360},   true},
    {"next to the image",         {900, 360},   false},
    {"over a label only",         {100, 100},   false},
};
// clang-format on

class PointerOverInterface : public CanvasFixture,
                             public ::testing::WithParamInterface<OverCase> {};

// The image is 200 pixels wide and centred at (640, 360), so it spans x from 540 to 740: the
// pointer at 640 hits it and at 900 misses. At (100, 100) only the label is below the pointer, and
// text does not count because it takes no presses.
TEST_P(PointerOverInterface, CountsElementsThatTakePresses) {
    const auto& c = GetParam();
    Canvas& canvas =
        ui::CreateCanvas(world, {.scaling = {.mode = CanvasScaleMode::ConstantPixelSize}});
    ui::CreateImage(canvas.GetTransform(), {.layout = ui::Centered({200, 200})});
    ui::CreateText(canvas.GetTransform(),
                   {.layout = ui::Pinned({0, 0}, {200, 200}), .text = "label"});
    Input::MouseMove(c.mouse);
    EXPECT_EQ(MyUtils::IsOverUI(), c.over) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, PointerOverInterface, ::testing::ValuesIn(kOverCases));

// One camera pose and one element position, with the point on the plane z = 0 where the element
// should appear.
struct WorldPointCase {
    const char* name;
    Vec3 cameraPosition;
    Vec3 cameraEuler;  // degrees
    Projection projection;
    Vec2 elementOffset;  // canvas units from the centre (one unit = one pixel here)
    Vec2 expected;       // world x, y
};

void PrintTo(const WorldPointCase& c, std::ostream* os) {
    *os << c.name;
}

// A perspective camera 10 units in front of z = 0 with a 60 degree view sees half a height
// of 10 tan 30 = 5.7735 and, on a 16:9 screen, half a width of 10.2640.
// clang-format off
const WorldPointCase kWorldPointCases[] = {
    // name                      camera pos     euler        projection                element    expected
    {"centre",                   {0, 0, -10},  {0, 0, 0},   Projection::Perspective,  {0, 0},    {0, 0}},
    {"right edge",               {0, 0, -10},  {0, 0, 0},   Projection::Perspective,  {640, 0},  {10.2640f, 0}},
    {"top edge",                 {0, 0, -10},  {0, 0, 0},   Projection::Perspective,  {0, 360},  {0, 5.7735f}},
    {"moved camera",             {3, 2, -10},  {0, 0, 0},   Projection::Perspective,  {0, 0},    {3, 2}},
    {"orthographic top edge",    {0, 0, -10},  {0, 0, 0},   Projection::Orthographic, {0, 360},  {0, 5}},
    {"camera facing away",       {0, 0, -10},  {0, 180, 0}, Projection::Perspective,  {0, 0},    {0, 0}},
    {"camera parallel to plane", {0, 0, -10},  {0, 90, 0},  Projection::Perspective,  {0, 0},    {0, 0}},
};
// clang-format on

class CanvasToWorld : public CanvasFixture, public ::testing::WithParamInterface<WorldPointCase> {};

// The element's screen point is followed through the main camera to the canvas plane. For the
// right edge, 640 pixels are half the width, so x = 5.7735 * 16 / 9 = 10.264. Turned by 180
// degrees the camera looks away from the plane and by 90 degrees along it; both cases expect (0,
// 0).
TEST_P(CanvasToWorld, MeetsTheCanvasPlaneThroughTheMainCamera) {
    const auto& c = GetParam();
    AddCamera(c.cameraPosition, c.cameraEuler, {.projection = c.projection});
    Canvas& canvas =
        ui::CreateCanvas(world, {.scaling = {.mode = CanvasScaleMode::ConstantPixelSize}});
    // The offset places the centre of the 10 x 10 element. Measuring from a corner would be 5
    // pixels off, about 0.08 world units, far beyond the 1e-3 tolerance.
    Image& image =
        ui::CreateImage(canvas.GetTransform(), {.layout = ui::Centered({10, 10}, c.elementOffset)});
    const Vec2 p = MyUtils::GetWorldPositionOfCanvasElement(image.Rect());
    EXPECT_NEAR(p.x, c.expected.x, 1e-3f) << c.name;
    EXPECT_NEAR(p.y, c.expected.y, 1e-3f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, CanvasToWorld, ::testing::ValuesIn(kWorldPointCases));

TEST_F(CanvasFixture, WithoutACameraTheCanvasPointIsTheOrigin) {
    LogCapture log;
    Canvas& canvas =
        ui::CreateCanvas(world, {.scaling = {.mode = CanvasScaleMode::ConstantPixelSize}});
    // Placed off centre, so that the expected origin cannot come from the element's own position.
    Image& image =
        ui::CreateImage(canvas.GetTransform(), {.layout = ui::Centered({10, 10}, {300, 100})});
    EXPECT_EQ(MyUtils::GetWorldPositionOfCanvasElement(image.Rect()), Vec2(0, 0));
    EXPECT_EQ(log.Count("no main camera", LogLevel::Warning), 1);
}

// A failed lookup must not be remembered: Camera returns null first and finds the camera added
// later. From then on the cached one is kept even with a second tagged camera around, until it is
// destroyed.
TEST_F(CanvasFixture, TheCameraIsFetchedAgainOnceTheCachedOneIsGone) {
    EXPECT_EQ(MyUtils::Camera(), nullptr);
    Camera& first = AddCamera({0, 0, -10}, {0, 0, 0});
    EXPECT_EQ(MyUtils::Camera(), &first);
    Camera& second = AddCamera({0, 0, -5}, {0, 0, 0});
    EXPECT_EQ(MyUtils::Camera(), &first) << "cached while it lives";
    world.Destroy(first.Owner());
    // Runs a frame after Destroy, before the lookup that must no longer return the first camera.
    world.Tick(0.02f);
    EXPECT_EQ(MyUtils::Camera(), &second);
}

}  // namespace
