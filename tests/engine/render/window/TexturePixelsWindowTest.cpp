// Textures on a real GL context: once uploaded, their pixels live in the device's copy
// only, yet they come back when asked for, and after the device is torn down the next one
// draws them the same (sprites are kept across devices).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Sprites.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBuilders.h"
#include "tests/support/window/WindowRig.h"

namespace engine {
namespace {

constexpr int kCells = 8;       // texels a side
constexpr int kCellPixels = 8;  // screen pixels a texel
constexpr const char* kSprite = "texel_pattern";

// Every texel its own colour, so a wrong row, column or byte shows.
TexturePtr ColourPattern() {
    Bitmap image = Bitmap::Filled(kCells, kCells, 0, 0, 0);
    for (int y = 0; y < kCells; ++y)
        for (int x = 0; x < kCells; ++x) {
            uint8_t* p = image.Pixel(x, y);
            p[0] = static_cast<uint8_t>(x * 32 + 10);
            p[1] = static_cast<uint8_t>(y * 32 + 5);
            p[2] = static_cast<uint8_t>(250 - (x + y) * 14);
        }
    return Texture::Create(std::move(image), TextureFilter::Nearest);
}

TexturePtr CoveragePattern() {
    std::vector<uint8_t> coverage(kCells * kCells);
    for (size_t i = 0; i < coverage.size(); ++i) coverage[i] = static_cast<uint8_t>(i * 4 + 3);
    return Texture::CreateCoverage(kCells, kCells, std::move(coverage), TextureFilter::Nearest);
}

struct Case {
    const char* name;
    TexturePtr (*make)();
};

class TexturePixels : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        if (const auto skip = _rig.Open(320, 240)) GTEST_SKIP() << *skip;
    }
    void TearDown() override {
        Sprites::Clear();
        _rig.Close();
    }
    // The pattern drawn over black by the next frame, one texel every kCellPixels pixels.
    Bitmap Shown(World& world, const std::string& step) {
        const Bitmap screen =
            _rig.Picture(world, "zentak-texture-pixels", std::string(GetParam().name) + "-" + step);
        return testsupport::WindowRig::Under(screen, _image->Rect().ScreenRect());
    }
    // Each texel's centre on screen: its colour times its alpha, over black.
    static void ExpectPattern(const Bitmap& shown, const Bitmap& pattern) {
        ASSERT_EQ(shown.width, kCells * kCellPixels);
        for (int y = 0; y < kCells; ++y)
            for (int x = 0; x < kCells; ++x) {
                const uint8_t* want = pattern.Pixel(x, y);
                const uint8_t* got = shown.Pixel(x * kCellPixels + kCellPixels / 2,
                                                 y * kCellPixels + kCellPixels / 2);
                for (int c = 0; c < 3; ++c)
                    EXPECT_NEAR(got[c], want[c] * want[3] / 255.0, 1.5)
                        << "texel " << x << "," << y << " channel " << c;
            }
    }

    testsupport::WindowRig _rig;
    Image* _image = nullptr;
};

TEST_P(TexturePixels, SurviveTheUploadATeardownAndTheNextDevice) {
    const TexturePtr texture = GetParam().make();
    const Bitmap pattern = texture->Pixels();
    Sprites::Register(kSprite, texture);
    World world;
    _rig.Install(world);
    Canvas& canvas =
        ui::CreateCanvas(world, {.scaling = {.mode = CanvasScaleMode::ConstantPixelSize}});
    _image = &ui::CreateImage(canvas.Owner().GetTransform(),
                              {.layout = ui::Centered({kCells * kCellPixels, kCells * kCellPixels}),
                               .sprite = kSprite,
                               .raycastTarget = false});

    const Bitmap first = Shown(world, "first");
    ExpectPattern(first, pattern);
    EXPECT_FALSE(texture->PixelsInMemory()) << "the device's copy is the only one";
    _rig.Platform().Uninstall();
    EXPECT_TRUE(texture->PixelsInMemory()) << "taken back before the device went";
    EXPECT_EQ(texture->Pixels().rgba, pattern.rgba);

    _rig.Install(world);
    const Bitmap second = Shown(world, "second-device");
    ExpectPattern(second, pattern);
    EXPECT_EQ(second.rgba, first.rgba);
    EXPECT_FALSE(texture->PixelsInMemory());
    EXPECT_EQ(texture->Pixels().rgba, pattern.rgba) << "read back from the device's copy";
    _rig.Platform().Uninstall();
}

const Case kCases[] = {{"colour", ColourPattern}, {"coverage", CoveragePattern}};
INSTANTIATE_TEST_SUITE_P(Kinds, TexturePixels, ::testing::ValuesIn(kCases),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace engine
