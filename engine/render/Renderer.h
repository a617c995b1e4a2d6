#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/GpuDevice.h"
#include "engine/render/RenderTexture.h"

#include "engine/core/Event.h"
#include "engine/core/World.h"
#include "engine/render/Bitmap.h"
#include "engine/render/Quality.h"

namespace engine {

class Camera;
namespace internal {

struct FrameScratch;
}  // namespace internal

// What the last frame drew.
struct FrameStats {
    int cameras = 0;
    int meshes = 0;
    int glyphs = 0;
    int particles = 0;
    int lineSegments = 0;
    int uiQuads = 0;
    int drawCalls = 0;
    size_t gpuBytes = 0;  // textures and targets held on the GPU side after the frame
};

// Draws the world's cameras, then the interface canvases, at the end of every frame.
// Without a GPU (headless, tests) it draws nothing, and the components it draws still
// work: particles move, texts lay out. Add it with world.AddSystem<Renderer>(world).
class Renderer : public WorldSystem {
public:
    explicit Renderer(World& world);
    ~Renderer() override;

    // Draws through `device` from now on (the window backend made it for its context).
    // False, with one log line, when there is none.
    bool AttachGpu(std::unique_ptr<GpuDevice> device);
    // Releases every GPU object; call while the context is still current.
    void DetachGpu();
    bool HasGpu() const { return _gpu != nullptr; }

    // Size of the window's drawable area, pixels (also sets Screen's size).
    void SetDrawableSize(int width, int height);

    // Draws a frame now (EndFrame does the same).
    void Render();
    void EndFrame() override;

    const QualityLevelDef& Quality() const { return QualityLevelAt(_quality); }
    int QualityIndex() const { return _quality; }
    const FrameStats& LastFrame() const { return _stats; }

    // The last drawn frame of the screen / a render texture, top row first. Empty
    // (logged) without a GPU.
    Bitmap ReadScreen();
    Bitmap ReadPixels(const RenderTexture& texture);

    // Draws `camera` once, at its next frame, into a temporary width x height target
    // (24-bit depth) instead of where it draws now, hands `done` the picture (top row
    // first), and then puts the camera back on its own target whatever `done` does.
    // False (logged) while a capture of that camera is pending, or without a GPU.
    bool CaptureCamera(Camera& camera, int width, int height,
                       std::function<void(const Bitmap&)> done);
    bool CapturePending(const Camera& camera) const;

private:
    void ApplyQuality(int level);
    struct Capture {
        Ref<Camera> camera;
        RenderTexturePtr target, previous;
        std::function<void(const Bitmap&)> done;
        bool armed = false;
    };
    void ArmCaptures();
    void FinishCaptures(const std::vector<Camera*>& drawn);

    World& _world;
    std::unique_ptr<GpuDevice> _gpu;
    std::unique_ptr<internal::FrameScratch> _scratch;
    Subscription _qualityChanged;
    int _quality = 1;
    FrameStats _stats;
    std::vector<Capture> _captures;
};

}  // namespace engine
