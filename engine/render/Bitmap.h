#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

// 8-bit RGBA pixels, rows top to bottom.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes

    bool Empty() const { return width <= 0 || height <= 0; }
    const uint8_t* Pixel(int x, int y) const {
        return &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) +
                      static_cast<size_t>(x)) *
                     4];
    }
    uint8_t* Pixel(int x, int y) {
        return &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) +
                      static_cast<size_t>(x)) *
                     4];
    }
    static Bitmap Filled(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);
};

// Reverses the row order in place (GPU read-back runs bottom-up).
void FlipRows(Bitmap& image);

// PNG bytes of `image`; empty (logged) for an empty image.
std::vector<uint8_t> EncodePng(const Bitmap& image);
// Nullopt (logged) when the bytes are not a PNG.
std::optional<Bitmap> DecodePng(std::span<const uint8_t> bytes);

// Creates the folder when missing and replaces an older file. False (logged) on failure.
bool WritePngFile(const std::filesystem::path& file, const Bitmap& image);
std::optional<Bitmap> ReadPngFile(const std::filesystem::path& file);

}  // namespace engine
