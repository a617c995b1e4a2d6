#pragma once
#include <cstdint>
#include <memory>

#include "engine/render/Bitmap.h"

namespace engine {

enum class TextureFilter { Nearest, Linear };

// Pixels for materials and interface images. The renderer uploads them on first use
// and again after SetPixels; the GPU copy goes when the last pointer does.
class Texture {
public:
    static std::shared_ptr<Texture> Create(Bitmap pixels,
                                           TextureFilter filter = TextureFilter::Linear);

    const Bitmap& Pixels() const { return _pixels; }
    void SetPixels(Bitmap pixels);
    int Width() const { return _pixels.width; }
    int Height() const { return _pixels.height; }
    TextureFilter Filter() const { return _filter; }
    uint64_t Id() const { return _id; }              // unique for the run
    uint64_t Revision() const { return _revision; }  // bumped by SetPixels

    explicit Texture(Bitmap pixels, TextureFilter filter);

private:
    Bitmap _pixels;
    TextureFilter _filter;
    uint64_t _id;
    uint64_t _revision = 1;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace engine
