#include "engine/render/Texture.h"

#include <algorithm>
#include <atomic>

#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/render/RenderTexture.h"

namespace engine {
namespace {
uint64_t NextGpuId() {
    static std::atomic<uint64_t> next{1};
    return next++;
}
}  // namespace

Texture::Texture(Bitmap pixels, TextureFilter filter)
    : _pixels(std::move(pixels)), _filter(filter), _id(NextGpuId()) {
    if (_pixels.Empty() || _pixels.rgba.size() != static_cast<size_t>(_pixels.width) *
                                                      static_cast<size_t>(_pixels.height) * 4) {
        Log::Warning("texture without usable pixels; a white pixel stands in");
        _pixels = Bitmap::Filled(1, 1, 255, 255, 255);
    }
}

std::shared_ptr<Texture> Texture::Create(Bitmap pixels, TextureFilter filter) {
    return std::make_shared<Texture>(std::move(pixels), filter);
}

void Texture::SetPixels(Bitmap pixels) {
    _pixels = std::move(pixels);
    if (_pixels.Empty()) _pixels = Bitmap::Filled(1, 1, 255, 255, 255);
    ++_revision;
}

RenderTexture::RenderTexture(const RenderTextureDef& def) : _def(def), _id(NextGpuId()) {
    constexpr int kMaxSide = 8192;
    const RenderTextureDef asked = def;
    _def.width = std::clamp(def.width, 1, kMaxSide);
    _def.height = std::clamp(def.height, 1, kMaxSide);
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
