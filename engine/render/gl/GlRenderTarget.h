#pragma once
#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>

#include "engine/render/Bitmap.h"
#include "engine/render/RenderTexture.h"

namespace engine::gl {

// The GPU side of a render texture: a framebuffer with a colour texture and, when the
// texture asks for depth, a depth-stencil buffer. Needs the device's context current.
class TextureTarget {
public:
    // Logs when the driver cannot make it; it then stays black.
    explicit TextureTarget(const RenderTexturePtr& texture);
    ~TextureTarget();
    TextureTarget(const TextureTarget&) = delete;
    TextureTarget& operator=(const TextureTarget&) = delete;

    // Draws go into it from now on, over its whole size, rows top first as the device
    // draws them.
    void Bind();
    // Its pixels, top row first.
    Bitmap Read() const;
    // The colour texture to sample, its smaller levels made again when drawn since.
    unsigned Sample();
    // The render texture is gone: its GPU side can go too.
    bool Orphaned() const { return _owner.expired(); }
    // Whether it was bound since the last call.
    bool TakeDrawn() { return std::exchange(_drawn, false); }
    // What its colour and depth buffers take, and the colour's smaller levels once sampled.
    size_t Bytes() const {
        const size_t pixels = static_cast<size_t>(_width) * static_cast<size_t>(_height);
        return pixels * (_depth ? 8 : 4) + (_mipmapped ? pixels * 4 / 3 : 0);
    }

private:
    unsigned _fbo = 0, _color = 0, _depth = 0;
    int _width = 0, _height = 0;
    bool _drawn = false, _mipsStale = true, _mipmapped = false;
    std::weak_ptr<const RenderTexture> _owner;
};

// The screen's 3D pass when the quality level scales or multisamples it: drawn here, then
// resolved and copied to the window. Kept while the size and sample count stay the same.
class SceneTarget {
public:
    SceneTarget() = default;
    ~SceneTarget() { Release(); }
    SceneTarget(const SceneTarget&) = delete;
    SceneTarget& operator=(const SceneTarget&) = delete;

    // A width x height target with `samples` (0: none), made again only when those change;
    // `scaled` when it is not the window's size.
    void Ensure(int width, int height, int samples, bool scaled);
    void Release();
    // Draws go into it from now on, over its whole size.
    void Bind() const;
    // Resolves it and stretches it over the window's screenWidth x screenHeight; the window
    // is bound afterwards.
    void CopyToScreen(int screenWidth, int screenHeight) const;
    // What its buffers take, the samples and the resolved copy counted; 0 when released.
    size_t Bytes() const {
        if (!_fbo) return 0;
        const size_t pixels = static_cast<size_t>(_width) * static_cast<size_t>(_height);
        return pixels * 8 * static_cast<size_t>(std::max(1, _samples)) +
               (_resolveFbo ? pixels * 4 : 0);
    }

private:
    unsigned _fbo = 0, _color = 0, _depth = 0;
    unsigned _resolveFbo = 0, _resolveColor = 0;
    int _width = 0, _height = 0, _samples = 0;
    bool _scaled = false;
};

}  // namespace engine::gl
