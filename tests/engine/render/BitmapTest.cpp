/*
 * Sends bitmaps through PNG encoding, decoding and files, and checks flipping rows in place. A
 * gradient whose channels depend on position supplies the pixels, so a misplaced row, column or
 * channel shows in the comparison. Bad input must give an empty result and leave its mark in the
 * log, which is counted by a LogCapture that lives across the failing calls.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/render/Bitmap.h"

namespace engine {
namespace {

Bitmap Gradient(int w, int h) {
    Bitmap b = Bitmap::Filled(w, h, 0, 0, 0, 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // In the 37 x 21 image red peaks at 36 * 7 = 252 and green at 20 * 11 = 220, so
            // neither wraps and each column and row keeps its own value.
            uint8_t* p = b.Pixel(x, y);
            p[0] = static_cast<uint8_t>(x * 7);
            p[1] = static_cast<uint8_t>(y * 11);
            p[2] = static_cast<uint8_t>(x + y);
            p[3] = static_cast<uint8_t>(255 - x);
        }
    return b;
}

TEST(Png, EncodesAndDecodesEveryPixel) {
    const Bitmap image = Gradient(37, 21);
    const std::vector<uint8_t> bytes = EncodePng(image);
    ASSERT_GT(bytes.size(), 8u);
    EXPECT_EQ(bytes[1], 'P');
    const auto back = DecodePng(bytes);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->width, 37);
    EXPECT_EQ(back->height, 21);
    EXPECT_EQ(back->rgba, image.rgba);
}

TEST(Png, BadInputIsLoggedAndGivesNothing) {
    LogCapture log;
    EXPECT_TRUE(EncodePng(Bitmap{}).empty());
    Bitmap shortOfPixels{4, 4, std::vector<uint8_t>(10)};
    EXPECT_TRUE(EncodePng(shortOfPixels).empty());
    std::vector<uint8_t> bytes = EncodePng(Gradient(8, 8));
    bytes.resize(bytes.size() / 2);
    EXPECT_FALSE(DecodePng(bytes).has_value());
    const uint8_t junk[] = {1, 2, 3, 4, 5};
    EXPECT_FALSE(DecodePng(junk).has_value());
    EXPECT_FALSE(ReadPngFile("/nonexistent/zentak.png").has_value());
    // One line for each of the two failed encodes, two failed decodes and one failed read;
    // encoding the 8 x 8 gradient succeeds and adds none.
    EXPECT_EQ(log.Lines().size(), 5u);
}

TEST(Png, WritingCreatesTheFolderAndReplacesAnOlderFile) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "zentak-png" / "Screenshots";
    std::filesystem::remove_all(dir.parent_path());
    const auto file = dir / "CameraScreenshot.png";
    ASSERT_TRUE(WritePngFile(file, Gradient(4, 4)));
    ASSERT_TRUE(WritePngFile(file, Gradient(6, 3)));
    const auto back = ReadPngFile(file);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->width, 6);
    LogCapture log;
    EXPECT_FALSE(WritePngFile("/proc/zentak/none.png", Gradient(2, 2)));
    EXPECT_EQ(log.Count("", LogLevel::Error), 1);
}

TEST(FlipRows, ReversesRowOrderForOddAndEvenHeights) {
    for (int h : {1, 2, 5}) {
        Bitmap b = Gradient(3, h);
        const Bitmap original = b;
        FlipRows(b);
        // Green is y * 11, so it names the row. With h = 5, row 0 must hold 44 and the middle row
        // 2 stays put.
        for (int y = 0; y < h; ++y) EXPECT_EQ(b.Pixel(1, y)[1], original.Pixel(1, h - 1 - y)[1]);
        FlipRows(b);
        EXPECT_EQ(b.rgba, original.rgba);
    }
}

}  // namespace
}  // namespace engine
