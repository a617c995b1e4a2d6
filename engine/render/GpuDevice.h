#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Bitmap.h"
#include "engine/render/Camera.h"
#include "engine/render/Quality.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SceneDraw.h"

namespace engine {

// The graphics side of the renderer: shaders, shape buffers, textures, targets. The window
// backend makes one for its context and hands it to Renderer::AttachGpu; every call needs
// that context to be current.
class GpuDevice {
public:
    virtual ~GpuDevice() = default;

    // The screen's 3D pass goes into an off-screen target when the level scales or
    // multisamples, and is copied to the window in EndScreenScene.
    virtual void BeginScreenScene(int width, int height, const QualityLevelDef& quality) = 0;
    virtual void EndScreenScene() = 0;
    virtual void BeginTexture(const RenderTexturePtr& target) = 0;
    virtual void EndTexture() = 0;
    virtual void Clear(ClearMode mode, Color color) = 0;
    virtual void DrawScene(const SceneDraw& scene) = 0;
    // Interface triangles in window pixels (origin bottom-left), in order.
    virtual void DrawOverlay(const std::vector<Batch>& runs, int width, int height) = 0;
    virtual void ClearScreen(Color color, int width, int height) = 0;

    virtual Bitmap ReadScreen(int width, int height) = 0;
    virtual Bitmap ReadTexture(const RenderTexture& target) = 0;

    // Drops GPU copies of textures and targets nobody holds any more.
    virtual void Collect() = 0;
    // Bytes of the textures and targets it holds for the renderer (mipmaps and samples
    // counted), as asked of the driver.
    virtual size_t MemoryBytes() const = 0;
    virtual int DrawCalls() const = 0;
    virtual void ResetDrawCalls() = 0;
};

}  // namespace engine
