#pragma once
#include <cstdint>
#include <memory>

namespace engine {

struct RenderTextureDef {
    int width = 256;     // pixels
    int height = 256;    // pixels
    int depthBits = 24;  // 0 for no depth buffer
};

// An off-screen colour target a camera can draw into (Camera::Settings::targetTexture),
// shown by a sprite or a material through Texture::Showing. The GPU side is made by the
// renderer when an enabled camera draws into it and released, picture and all, on a frame
// none does; read its pixels with Renderer::ReadPixels.
class RenderTexture {
public:
    static std::shared_ptr<RenderTexture> Create(const RenderTextureDef& def);
    explicit RenderTexture(const RenderTextureDef& def);

    int Width() const { return _def.width; }
    int Height() const { return _def.height; }
    int DepthBits() const { return _def.depthBits; }
    uint64_t Id() const { return _id; }

private:
    RenderTextureDef _def;
    uint64_t _id;
};

using RenderTexturePtr = std::shared_ptr<RenderTexture>;

}  // namespace engine
