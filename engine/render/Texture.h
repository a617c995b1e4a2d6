#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/render/Bitmap.h"
#include "engine/render/RenderTexture.h"

namespace engine {

enum class TextureFilter { Nearest, Linear };

// Pixels for materials and interface images. The renderer uploads them on first use and
// again after SetPixels; from then on the graphics device's copy is the only one, read back
// when they are asked for or when the device goes. The GPU copy goes when the last pointer
// does.
class Texture {
public:
    static std::shared_ptr<Texture> Create(Bitmap pixels,
                                           TextureFilter filter = TextureFilter::Linear);
    // White pixels whose alpha is `coverage` (one byte per pixel, rows top first), as glyph
    // atlases are: kept and uploaded at a quarter of the size of the same picture in colour.
    static std::shared_ptr<Texture> CreateCoverage(int width, int height,
                                                   std::vector<uint8_t> coverage,
                                                   TextureFilter filter = TextureFilter::Linear);
    // What cameras draw into `target`, sampled by the renderer where it lies: no pixels of
    // its own. Clear while no camera draws into it, and without a GPU; Pixels() is clear too
    // (Renderer::ReadPixels reads the target).
    static std::shared_ptr<Texture> Showing(RenderTexturePtr target);

    // The colour pixels; for a coverage texture made on first call and kept.
    const Bitmap& Pixels() const;
    bool IsCoverage() const { return _kind == Kind::Coverage; }
    const std::vector<uint8_t>& Coverage() const;  // empty unless coverage
    // The target it shows; null unless made by Showing.
    const RenderTexturePtr& Target() const { return _target; }
    // Makes it a colour texture of these pixels (white 1x1 when empty).
    void SetPixels(Bitmap pixels);
    int Width() const { return _width; }
    int Height() const { return _height; }
    TextureFilter Filter() const { return _filter; }
    uint64_t Id() const { return _id; }              // unique for the run
    uint64_t Revision() const { return _revision; }  // bumped by SetPixels

    // Reads a device's copy: RGBA rows top first for colour, one byte a pixel for coverage.
    using ReadBack = std::function<std::vector<uint8_t>()>;
    // For a graphics device that holds the pixels now: they leave memory here until asked
    // for, when `readBack` brings them back (it needs the device's context current).
    void HandOverPixels(ReadBack readBack);
    // Brings the pixels back from the device that holds them; the device calls it before it
    // goes, so the next one can upload them.
    void ReclaimPixels() const;
    bool PixelsInMemory() const { return !_readBack; }

    explicit Texture(Bitmap pixels, TextureFilter filter);
    Texture(int width, int height, std::vector<uint8_t> coverage, TextureFilter filter);
    explicit Texture(RenderTexturePtr target);

private:
    enum class Kind { Colour, Coverage, Target };
    Kind _kind = Kind::Colour;
    mutable Bitmap _pixels;
    mutable std::vector<uint8_t> _coverage;
    mutable ReadBack _readBack;
    RenderTexturePtr _target;
    int _width = 0, _height = 0;
    TextureFilter _filter = TextureFilter::Linear;
    uint64_t _id;
    uint64_t _revision = 1;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace engine
