#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Bitmap.h"

namespace engine {

enum class TextureFilter { Nearest, Linear };

// Pixels for materials and interface images. The renderer uploads them on first use
// and again after SetPixels; the GPU copy goes when the last pointer does.
class Texture {
public:
    static std::shared_ptr<Texture> Create(Bitmap pixels,
                                           TextureFilter filter = TextureFilter::Linear);
    // White pixels whose alpha is `coverage` (one byte per pixel, rows top first), as glyph
    // atlases are: kept and uploaded at a quarter of the size of the same picture in colour.
    static std::shared_ptr<Texture> CreateCoverage(int width, int height,
                                                   std::vector<uint8_t> coverage,
                                                   TextureFilter filter = TextureFilter::Linear);

    // The colour pixels; for a coverage texture made on first call and kept.
    const Bitmap& Pixels() const;
    bool IsCoverage() const { return !_coverage.empty(); }
    const std::vector<uint8_t>& Coverage() const { return _coverage; }  // empty unless coverage
    void SetPixels(Bitmap pixels);
    int Width() const { return _width; }
    int Height() const { return _height; }
    TextureFilter Filter() const { return _filter; }
    uint64_t Id() const { return _id; }              // unique for the run
    uint64_t Revision() const { return _revision; }  // bumped by SetPixels

    explicit Texture(Bitmap pixels, TextureFilter filter);
    Texture(int width, int height, std::vector<uint8_t> coverage, TextureFilter filter);

private:
    mutable Bitmap _pixels;
    std::vector<uint8_t> _coverage;
    int _width = 0, _height = 0;
    TextureFilter _filter;
    uint64_t _id;
    uint64_t _revision = 1;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace engine
