// A render target shown as an interface sprite on a real GL context: the sprite samples
// the target where it lies, upright and in the frame its camera drew it; a target no
// camera draws into gives its storage back, and is made again, drawing the same, when its
// camera draws again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Sprites.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBuilders.h"
#include "tests/support/window/WindowRig.h"

namespace engine {
namespace {

constexpr int kSide = 64;  // target pixels, shown at the same size
constexpr const char* kSprite = "eye_view";
const Color kSky{0.2f, 0.4f, 0.8f, 1};

class TargetSprite : public ::testing::Test {
protected:
    void SetUp() override {
        if (const auto skip = _rig.Open(320, 240)) GTEST_SKIP() << *skip;
        _renderer = &_rig.Install(_world);
        _target = RenderTexture::Create({.width = kSide, .height = kSide});
        SceneObject& eye = _world.CreateObject("Eye");
        _camera = eye.AddComponent<Camera>(
            Camera::Settings{.fieldOfView = 60, .clearColor = kSky, .targetTexture = _target});
        // A wide bar over the upper part of the eye's view, below it only sky.
        SceneObject& bar = _world.CreateObject("Bar");
        bar.GetTransform().SetPosition({0, 1.4f, 4});
        bar.GetTransform().SetLocalScale({10, 2, 1});
        _bar = bar.AddComponent<MeshRenderer>(PrimitiveShape::Cube,
                                              Material{.color = {1, 0, 0, 1}, .lit = false});
        Sprites::Register(kSprite, _target);
        Canvas& canvas =
            ui::CreateCanvas(_world, {.scaling = {.mode = CanvasScaleMode::ConstantPixelSize}});
        _image = &ui::CreateImage(
            canvas.Owner().GetTransform(),
            {.layout = ui::Centered({kSide, kSide}), .sprite = kSprite, .raycastTarget = false});
    }
    void TearDown() override {
        Sprites::Clear();
        _rig.Close();
    }
    // The next frame on screen under the sprite, rows top first.
    Bitmap Shown(const std::string& step) {
        const Bitmap screen = _rig.Picture(_world, "zentak-target-sprite", step);
        return testsupport::WindowRig::Under(screen, _image->Rect().ScreenRect());
    }
    static int Distance(const uint8_t* a, const uint8_t* b) {
        return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
    }

    testsupport::WindowRig _rig;
    World _world;
    Renderer* _renderer = nullptr;
    RenderTexturePtr _target;
    Camera* _camera = nullptr;
    MeshRenderer* _bar = nullptr;
    Image* _image = nullptr;
};

TEST_F(TargetSprite, ShowsWhatItsCameraDrewUprightInTheSameFrame) {
    const Bitmap shown = Shown("red-bar");
    const Bitmap drawn = _renderer->ReadPixels(*_target);
    ASSERT_EQ(drawn.width, kSide);
    ASSERT_EQ(shown.width, kSide);
    EXPECT_LE(testsupport::WindowRig::Distance(shown.Pixel(kSide / 2, 4), {1, 0, 0, 1}), 2)
        << "the bar at the top";
    EXPECT_LE(testsupport::WindowRig::Distance(shown.Pixel(kSide / 2, kSide - 5), kSky), 2)
        << "sky at the bottom";
    int worst = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            worst = std::max(worst, Distance(shown.Pixel(x, y), drawn.Pixel(x, y)));
    EXPECT_LE(worst, 2) << "the sprite shows the target's pixels as they are";

    _bar->GetMaterial().color = {0, 1, 0, 1};
    const Bitmap recoloured = Shown("green-bar");
    EXPECT_LE(testsupport::WindowRig::Distance(recoloured.Pixel(kSide / 2, 4), {0, 1, 0, 1}), 2)
        << "the frame that drew it shows it";
}

TEST_F(TargetSprite, ATargetNoCameraDrawsIntoIsReleasedAndMadeAgainTheSame) {
    const Bitmap before = Shown("drawn");
    const size_t held = _renderer->LastFrame().gpuBytes;

    _camera->SetEnabled(false);
    _rig.Frame(_world);  // the frame whose end lets the target go
    const Bitmap idle = Shown("camera-off");
    const size_t targetBytes = size_t{kSide} * kSide * 8;  // colour and depth
    EXPECT_LE(_renderer->LastFrame().gpuBytes + targetBytes, held)
        << "the target's storage is given back";
    EXPECT_LE(testsupport::WindowRig::Distance(idle.Pixel(kSide / 2, kSide / 2), {0, 0, 0, 1}), 2)
        << "the sprite shows nothing over the black screen";

    _camera->SetEnabled(true);
    const Bitmap after = Shown("camera-on");
    EXPECT_EQ(after.rgba, before.rgba);
    EXPECT_EQ(_renderer->LastFrame().gpuBytes, held);
}

}  // namespace
}  // namespace engine
