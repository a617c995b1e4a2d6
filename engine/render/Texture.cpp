/*
 * Holds a texture's pixels in memory until a graphics device takes them over, and fetches them
 * back through the device's callback when they are next asked for. A texture is colour, coverage
 * or a view of a render texture, and its kind decides which buffer counts. The id names it to a
 * device, and the revision tells the device when to upload again. Render textures draw their ids
 * from the same counter.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <atomic>

#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/render/RenderTexture.h"

namespace engine {
namespace {
// Atomic, so textures made on several threads still get different ids.
uint64_t NextGpuId() {
    static std::atomic<uint64_t> next{1};
    return next++;
}
}  // namespace

Texture::Texture(Bitmap pixels, TextureFilter filter)
    : _pixels(std::move(pixels)), _filter(filter), _id(NextGpuId()) {
    // Four bytes a pixel: a 2x3 picture must hold exactly 24. An upload reads that many from the
    // buffer, whatever its real length.
    if (_pixels.Empty() || _pixels.rgba.size() != static_cast<size_t>(_pixels.width) *
                                                      static_cast<size_t>(_pixels.height) * 4) {
        Log::Warning("texture without usable pixels; a white pixel stands in");
        _pixels = Bitmap::Filled(1, 1, 255, 255, 255);
    }
    _width = _pixels.width;
    _height = _pixels.height;
}

Texture::Texture(int width, int height, std::vector<uint8_t> coverage, TextureFilter filter)
    : _kind(Kind::Coverage), _coverage(std::move(coverage)), _filter(filter), _id(NextGpuId()) {
    // The sign is tested first, since a negative side would turn into a huge size_t in the
    // product.
    if (width <= 0 || height <= 0 ||
        _coverage.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
        Log::Warning("coverage texture without usable pixels; a white pixel stands in");
        width = height = 1;
        _coverage.assign(1, 255);
    }
    _width = width;
    _height = height;
}

Texture::Texture(RenderTexturePtr target) : _kind(Kind::Target), _id(NextGpuId()) {
    if (!target) {
        Log::Warning("texture showing no render texture; a white pixel stands in");
        // As a colour texture with no target it is uploaded like any other picture.
        _kind = Kind::Colour;
        _pixels = Bitmap::Filled(1, 1, 255, 255, 255);
        _width = _height = 1;
        return;
    }
    _target = std::move(target);
    _width = _target->Width();
    _height = _target->Height();
}

std::shared_ptr<Texture> Texture::Create(Bitmap pixels, TextureFilter filter) {
    return std::make_shared<Texture>(std::move(pixels), filter);
}

std::shared_ptr<Texture> Texture::CreateCoverage(int width, int height,
                                                 std::vector<uint8_t> coverage,
                                                 TextureFilter filter) {
    return std::make_shared<Texture>(width, height, std::move(coverage), filter);
}

std::shared_ptr<Texture> Texture::Showing(RenderTexturePtr target) {
    return std::make_shared<Texture>(std::move(target));
}

void Texture::HandOverPixels(ReadBack readBack) {
    // An empty callback is refused because the pixels dropped below could not be brought back.
    if (!readBack || _kind == Kind::Target) return;
    _readBack = std::move(readBack);
    _pixels = {};
    _coverage = {};
}

void Texture::ReclaimPixels() const {
    if (!_readBack) return;
    std::vector<uint8_t> bytes = _readBack();
    // The callback runs once. The revision stays as it was, so the device does not upload again
    // and the pixels remain in memory as well.
    _readBack = nullptr;
    const size_t pixels = static_cast<size_t>(_width) * static_cast<size_t>(_height);
    if (_kind == Kind::Coverage) {
        bytes.resize(pixels, 0);
        _coverage = std::move(bytes);
        return;
    }
    // A short read-back is padded with zeros, so the buffer fits the size.
    bytes.resize(pixels * 4, 0);
    _pixels.width = _width;
    _pixels.height = _height;
    _pixels.rgba = std::move(bytes);
}

const std::vector<uint8_t>& Texture::Coverage() const {
    ReclaimPixels();
    return _coverage;
}

const Bitmap& Texture::Pixels() const {
    ReclaimPixels();
    if (_pixels.Empty() && _kind == Kind::Coverage) {
        // Coverage becomes alpha on white: a byte of 128 gives 255, 255, 255, 128. The picture is
        // kept until the pixels are handed over or replaced.
        _pixels = Bitmap::Filled(_width, _height, 255, 255, 255, 0);
        for (size_t i = 0; i < _coverage.size(); ++i) _pixels.rgba[i * 4 + 3] = _coverage[i];
    } else if (_pixels.Empty() && _kind == Kind::Target) {
        _pixels = Bitmap::Filled(_width, _height, 0, 0, 0, 0);
    }
    return _pixels;
}

void Texture::SetPixels(Bitmap pixels) {
    _pixels = std::move(pixels);
    if (_pixels.Empty()) _pixels = Bitmap::Filled(1, 1, 255, 255, 255);
    _kind = Kind::Colour;
    // Dropped without being run: left in place, it would overwrite the new pixels with the old
    // ones at the next read.
    _readBack = nullptr;
    _target.reset();
    _coverage = {};
    _width = _pixels.width;
    _height = _pixels.height;
    // The id stays, so a device finds its entry and sees from the revision that it is out of date.
    ++_revision;
}

RenderTexture::RenderTexture(const RenderTextureDef& def) : _def(def), _id(NextGpuId()) {
    constexpr int kMaxSide = 8192;
    const RenderTextureDef asked = def;
    _def.width = std::clamp(def.width, 1, kMaxSide);
    _def.height = std::clamp(def.height, 1, kMaxSide);
    // Any positive depth becomes 24 bits, without a warning.
    _def.depthBits = def.depthBits > 0 ? 24 : 0;
    if (asked.width != _def.width || asked.height != _def.height)
        Log::Warning("render texture size " + FormatInt(asked.width) + "x" +
                     FormatInt(asked.height) + " clamped to " + FormatInt(_def.width) + "x" +
                     FormatInt(_def.height));
}

std::shared_ptr<RenderTexture> RenderTexture::Create(const RenderTextureDef& def) {
    return std::make_shared<RenderTexture>(def);
}

}  // namespace engine
