/*
 * Checks the mapping between world points and screen pixels under both projections, then which
 * camera counts as the main one and how sizes follow the render target. The parameterised fixture
 * aims a camera at a target on an 800 x 600 screen, and its test goes from world to screen, then
 * from pixel to ray or point and back. Each test that depends on the screen size sets it first,
 * since Screen is shared by them all.
 */
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

namespace engine {
namespace {

class CameraTest : public ::testing::TestWithParam<Projection> {
protected:
    void SetUp() override { Screen::SetSize(800, 600); }
    Camera& Make(Vec3 eye, Vec3 target) {
        SceneObject& o = world.CreateObject("Camera");
        o.GetTransform().SetPosition(eye);
        // The view direction must not be parallel to the up vector (0, 1, 0), or the look rotation
        // is undefined.
        o.GetTransform().SetRotation(
            glm::quatLookAtLH(glm::normalize(target - eye), Vec3(0, 1, 0)));
        return *o.AddComponent<Camera>(Camera::Settings{.projection = GetParam()});
    }
    World world;
};

TEST_P(CameraTest, TheLookedAtPointIsTheScreenCentreAndRaysComeBackThroughTheirPixel) {
    Camera& camera = Make({0, 8, -6}, {0, 0, 3});
    const Vec3 centre = camera.WorldToScreenPoint({0, 0, 3});
    EXPECT_NEAR(centre.x, 400, 1e-2f);
    EXPECT_NEAR(centre.y, 300, 1e-2f);
    // Screen z is depth in world units. The target lies on the view axis, so its depth equals its
    // distance, sqrt(64 + 81) or about 12.04.
    EXPECT_NEAR(centre.z, glm::distance(Vec3(0, 8, -6), Vec3(0, 0, 3)), 1e-3f);
    // +X is to the right and +Y up on the screen.
    EXPECT_GT(camera.WorldToScreenPoint({1, 0, 3}).x, 400);
    EXPECT_GT(camera.WorldToScreenPoint({0, 1, 3}).y, 300);

    const Vec2 pixels[] = {{0, 0}, {800, 600}, {123, 456}, {400, 300}};
    for (const Vec2 px : pixels) {
        const Ray ray = camera.ScreenPointToRay(px);
        EXPECT_NEAR(glm::length(ray.direction), 1, 1e-4f);
        const Vec3 back = camera.WorldToScreenPoint(ray.GetPoint(7));
        EXPECT_NEAR(back.x, px.x, 0.05f);
        EXPECT_NEAR(back.y, px.y, 0.05f);
        // The third component asks for a depth of 5 in front of the camera, not a distance along
        // the pixel's ray.
        const Vec3 onPlane = camera.ScreenToWorldPoint({px.x, px.y, 5});
        EXPECT_NEAR(camera.WorldToScreenPoint(onPlane).z, 5, 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(Projections, CameraTest,
                         ::testing::Values(Projection::Perspective, Projection::Orthographic));

TEST(CameraMain, PrefersTheTaggedCameraAndSizesFollowTheTarget) {
    Screen::SetSize(640, 480);
    World world;
    EXPECT_EQ(Camera::Main(), nullptr);
    auto* first = world.CreateObject("First").AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), first);
    SceneObject& tagged = world.CreateObject("Tagged");
    tagged.SetTag("MainCamera");
    auto* main = tagged.AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), main);
    main->SetEnabled(false);
    // A disabled camera drops out of the lookup even with the tag, so the untagged one is found
    // again.
    EXPECT_EQ(Camera::Main(), first);
    EXPECT_FLOAT_EQ(first->Aspect(), 640.0f / 480.0f);
    first->SetTargetTexture(RenderTexture::Create({.width = 200, .height = 100}));
    // With a target texture the 200 x 100 texture decides the size and aspect, no longer the 640 x
    // 480 screen.
    EXPECT_EQ(first->PixelWidth(), 200);
    EXPECT_FLOAT_EQ(first->Aspect(), 2.0f);
}

TEST(RenderTextureDef, SizesAreClampedAndLogged) {
    const auto tiny = RenderTexture::Create({.width = 0, .height = -5, .depthBits = 16});
    EXPECT_EQ(tiny->Width(), 1);
    EXPECT_EQ(tiny->Height(), 1);
    // The 16 bits asked for come back as 24.
    EXPECT_EQ(tiny->DepthBits(), 24);
    EXPECT_NE(tiny->Id(), RenderTexture::Create({})->Id());
}

}  // namespace
}  // namespace engine
