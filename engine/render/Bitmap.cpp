/*
 * Fills and flips RGBA pixel buffers and carries them to and from PNG through libpng's simplified
 * API. WritePngFile goes through EncodePng and ReadPngFile through DecodePng, so the file
 * functions only add disk access. Failures are logged where they occur and come back as an empty
 * vector, nullopt or false.
 */
#include "engine/render/Bitmap.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {

Bitmap Bitmap::Filled(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    Bitmap image;
    image.width = std::max(0, width);
    image.height = std::max(0, height);
    // The factors are widened to size_t before multiplying, so a large image does not overflow
    // int. A negative side counts as 0 and leaves no pixels.
    image.rgba.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        image.rgba[i] = r;
        image.rgba[i + 1] = g;
        image.rgba[i + 2] = b;
        image.rgba[i + 3] = a;
    }
    return image;
}

void FlipRows(Bitmap& image) {
    if (image.Empty()) return;
    const size_t stride = static_cast<size_t>(image.width) * 4;
    std::vector<uint8_t> row(stride);
    // The two rows meet in the middle; with an odd height the middle row stays where it is.
    for (int top = 0, bottom = image.height - 1; top < bottom; ++top, --bottom) {
        uint8_t* a = image.Pixel(0, top);
        uint8_t* b = image.Pixel(0, bottom);
        std::memcpy(row.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, row.data(), stride);
    }
}

std::vector<uint8_t> EncodePng(const Bitmap& image) {
    // libpng reads width * height * 4 bytes through a bare pointer, so a short buffer has to be
    // refused here.
    if (image.Empty() || image.rgba.size() < static_cast<size_t>(image.width) *
                                                 static_cast<size_t>(image.height) * 4) {
        Log::Error("PNG encoding: the image is empty or short of pixels");
        return {};
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With no output buffer this call only reports the byte count in size; the second call does
    // the writing. The row stride of 0 means tightly packed rows.
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.rgba.data(), 0, nullptr)) {
        Log::Error(std::string("PNG encoding failed: ") + png.message);
        png_image_free(&png);
        return {};
    }
    std::vector<uint8_t> bytes(size);
    if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, image.rgba.data(), 0, nullptr)) {
        Log::Error(std::string("PNG encoding failed: ") + png.message);
        png_image_free(&png);
        return {};
    }
    // The second call stores the length actually written in size.
    bytes.resize(size);
    return bytes;
}

std::optional<Bitmap> DecodePng(std::span<const uint8_t> bytes) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (bytes.empty() || !png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
        Log::Warning(std::string("not a PNG image: ") + (bytes.empty() ? "no bytes" : png.message));
        png_image_free(&png);
        return std::nullopt;
    }
    // Reading the header filled in the file's own format. Replacing it makes libpng convert to
    // four bytes a pixel, and PNG_IMAGE_SIZE below depends on it.
    png.format = PNG_FORMAT_RGBA;
    Bitmap image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgba.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr)) {
        Log::Warning(std::string("damaged PNG image: ") + png.message);
        png_image_free(&png);
        return std::nullopt;
    }
    return image;
}

bool WritePngFile(const std::filesystem::path& file, const Bitmap& image) {
    // Encoding comes first, so an image that cannot be encoded leaves an older file untouched.
    const std::vector<uint8_t> bytes = EncodePng(image);
    if (bytes.empty()) return false;
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
        Log::Error("cannot create the folder " + file.parent_path().string() + ": " + ec.message());
        return false;
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so the check below also catches a write that fails only at that
    // point, as well as a failed open.
    out.close();
    if (!out) {
        Log::Error("cannot write the image file " + file.string());
        return false;
    }
    return true;
}

std::optional<Bitmap> ReadPngFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Warning("cannot read the image file " + file.string());
        return std::nullopt;
    }
    // An empty file gives no bytes, which DecodePng reports and turns into nullopt.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    return DecodePng(bytes);
}

}  // namespace engine
