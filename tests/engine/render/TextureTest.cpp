// Pixels handed over to a graphics device's copy: they leave memory, come back from that
// copy once when asked for, and new pixels set meanwhile win over the stale copy. A
// texture showing a render texture has no pixels to hand over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

// One row per kind of texture. The accessor in `bytes` has to match what `make` builds: colour
// hands out four bytes a pixel, 24 for the 3 by 2 image, coverage one byte a pixel, 6 in all.
struct HandOverCase {
    const char* name;
    TexturePtr (*make)();
    std::vector<uint8_t> (*bytes)(const Texture&);  // what the device was given
};

TexturePtr Colour() {
    // One pixel differs from the fill, so bytes that come back shifted or in another order do not
    // pass as equal.
    Bitmap image = Bitmap::Filled(3, 2, 10, 20, 30, 40);
    image.Pixel(2, 1)[0] = 99;
    return Texture::Create(std::move(image));
}
TexturePtr Coverage() {
    return Texture::CreateCoverage(3, 2, {1, 2, 3, 4, 5, 6});
}

class TextureHandOver : public ::testing::TestWithParam<HandOverCase> {};

TEST_P(TextureHandOver, PixelsComeBackFromTheDeviceOnceWhenAskedFor) {
    const TexturePtr texture = GetParam().make();
    // Both copies are taken before the hand-over, since a later read of the texture goes through
    // the callback. `given` is captured by reference and must outlive the texture's use of it.
    const std::vector<uint8_t> given = GetParam().bytes(*texture);
    const Bitmap pixels = texture->Pixels();
    int reads = 0;
    texture->HandOverPixels([&] {
        ++reads;
        return given;
    });
    EXPECT_FALSE(texture->PixelsInMemory());
    // Checked before the first `Pixels()` call: handing over alone must not read anything back.
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(texture->Pixels().rgba, pixels.rgba);
    // A second read, through the kind's own accessor, is served from memory, so the count stays at
    // 1.
    EXPECT_EQ(GetParam().bytes(*texture), given);
    EXPECT_EQ(reads, 1);
    EXPECT_TRUE(texture->PixelsInMemory());
    EXPECT_EQ(texture->Width(), 3);
    EXPECT_EQ(texture->Height(), 2);
}

TEST_P(TextureHandOver, NewPixelsSetMeanwhileWinOverTheDevicesCopy) {
    const TexturePtr texture = GetParam().make();
    int reads = 0;
    texture->HandOverPixels([&] {
        ++reads;
        return std::vector<uint8_t>{};
    });
    // Taken after the hand-over, so that only `SetPixels` can account for the rise.
    const uint64_t revision = texture->Revision();
    texture->SetPixels(Bitmap::Filled(2, 2, 7, 8, 9));
    EXPECT_TRUE(texture->PixelsInMemory());
    EXPECT_GT(texture->Revision(), revision) << "the device uploads them again";
    EXPECT_EQ(texture->Pixels().Pixel(1, 1)[2], 9);
    // With pixels already in memory there is nothing to fetch, so even an explicit reclaim leaves
    // the callback uncalled.
    texture->ReclaimPixels();
    EXPECT_EQ(reads, 0);
}

const HandOverCase kHandOverCases[] = {
    {"colour", Colour, [](const Texture& t) { return t.Pixels().rgba; }},
    {"coverage", Coverage, [](const Texture& t) { return t.Coverage(); }},
};
INSTANTIATE_TEST_SUITE_P(Kinds, TextureHandOver, ::testing::ValuesIn(kHandOverCases),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(TextureShowingATarget, TakesTheTargetsSizeAndHasNoPixelsToHandOver) {
    const auto target = RenderTexture::Create({.width = 48, .height = 20});
    const TexturePtr shown = Texture::Showing(target);
    EXPECT_EQ(shown->Target(), target);
    EXPECT_EQ(shown->Width(), 48);
    EXPECT_EQ(shown->Height(), 20);
    // The callback offers opaque pixels, so the alpha of 0 read below at the last pixel (47, 19)
    // shows that its bytes were not taken.
    shown->HandOverPixels([] { return std::vector<uint8_t>(48 * 20 * 4, 255); });
    EXPECT_TRUE(shown->PixelsInMemory());
    EXPECT_EQ(shown->Pixels().width, 48);
    EXPECT_EQ(shown->Pixels().Pixel(47, 19)[3], 0) << "clear: the picture lies with the target";

    LogCapture log;
    const TexturePtr none = Texture::Showing(nullptr);
    EXPECT_EQ(log.Count("texture showing no render texture", LogLevel::Warning), 1);
    EXPECT_EQ(none->Target(), nullptr);
    // Without a target the texture still has a pixel to read, with full red at (0, 0).
    EXPECT_EQ(none->Pixels().Pixel(0, 0)[0], 255);
}

}  // namespace
}  // namespace engine
