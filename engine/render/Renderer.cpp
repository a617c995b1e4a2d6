/*
 * Draws a frame of the world: cameras with a texture target first, then those for the screen, then
 * the interface on top. A capture works by lending its camera a temporary target for the frame, so
 * ArmCaptures and FinishCaptures must bracket the camera passes. One scratch scene is refilled for
 * each camera in turn, so its contents hold only until the next one is collected. Drawing,
 * capturing and reading back return early while no device is attached.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/internal/DrawList.h"
#include "engine/render/internal/Overlay.h"

namespace engine {
namespace internal {

// Buffers kept from frame to frame so their storage can be reused, with the dot texture made once
// in the constructor.
struct FrameScratch {
    SceneDraw scene;
    std::vector<Batch> overlay;
    TexturePtr particle;
};

// A soft round dot for particles.
TexturePtr MakeParticleTexture() {
    constexpr int kSize = 64;
    Bitmap image = Bitmap::Filled(kSize, kSize, 255, 255, 255, 0);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f) / kSize * 2 - 1;
            const float dy = (static_cast<float>(y) + 0.5f) / kSize * 2 - 1;
            const float d = std::sqrt(dx * dx + dy * dy);
            // Opaque out to d = 0.6, then falling to 0 at the rim. At d = 0.8 this gives 0.5,
            // which the squaring below turns into an alpha of 63.
            const float a = std::clamp((1 - d) * 2.5f, 0.0f, 1.0f);
            image.Pixel(x, y)[3] = static_cast<uint8_t>(a * a * 255);
        }
    return Texture::Create(std::move(image), TextureFilter::Linear);
}

}  // namespace internal

Renderer::Renderer(World& world)
    : _world(world), _scratch(std::make_unique<internal::FrameScratch>()) {
    _scratch->particle = internal::MakeParticleTexture();
    ApplyQuality(Application::QualityLevel());
    _qualityChanged =
        Application::QualityChangedEvent().Subscribe([this](int level) { ApplyQuality(level); });
}

// Defined here, where FrameScratch is complete: unique_ptr needs the full type to delete it.
Renderer::~Renderer() = default;

bool Renderer::AttachGpu(std::unique_ptr<GpuDevice> device) {
    // The renderer owns the device from here on; passing null also drops one attached earlier.
    _gpu = std::move(device);
    if (!_gpu) {
        Log::Error("renderer: no graphics device; nothing will be drawn");
        return false;
    }
    // The glyph atlas is made now rather than on the first frame that shows text.
    Font::Default();
    return true;
}

void Renderer::DetachGpu() {
    _gpu.reset();
}

void Renderer::SetDrawableSize(int width, int height) {
    Screen::SetSize(width, height, Screen::Dpi());
}

void Renderer::ApplyQuality(int level) {
    _quality = std::clamp(level, 0, static_cast<int>(QualityLevels().size()) - 1);
}

void Renderer::EndFrame() {
    Render();
}

void Renderer::Render() {
    // Reset before the device check, so a frame without a GPU reports zeros instead of the last
    // drawn frame's numbers.
    _stats = {};
    if (!_gpu) return;
    _gpu->ResetDrawCalls();
    const int width = Screen::Width(), height = Screen::Height();

    // Must run before the passes below, since they sort cameras by target: a captured screen
    // camera is drawn in the texture pass and is absent from the screen for that frame.
    ArmCaptures();
    std::vector<Camera*> cameras = _world.FindComponents<Camera>();
    // Lower depth draws first; the stable sort leaves cameras of equal depth in the order the
    // world returned them.
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) {
        return a->GetSettings().depth < b->GetSettings().depth;
    });
    SceneDraw& scene = _scratch->scene;
    const auto drawCamera = [&](Camera& camera) {
        internal::CollectScene(_world, camera, _scratch->particle, scene);
        _gpu->Clear(camera.GetSettings().clear, camera.GetSettings().clearColor);
        _gpu->DrawScene(scene);
        ++_stats.cameras;
        _stats.meshes += static_cast<int>(scene.opaque.size() + scene.transparent.size());
        _stats.glyphs += scene.glyphs;
        _stats.particles += scene.particleCount;
        _stats.lineSegments += scene.lineSegments;
    };

    // Texture targets come first, so that screen cameras and the interface can show this frame's
    // picture in them.
    std::vector<Camera*> drawn;
    for (Camera* camera : cameras) {
        if (!camera->TargetTexture()) continue;
        _gpu->BeginTexture(camera->TargetTexture());
        drawCamera(*camera);
        _gpu->EndTexture();
        drawn.push_back(camera);
    }
    bool screenScene = false;
    for (Camera* camera : cameras) {
        if (camera->TargetTexture()) continue;
        // The first screen camera opens the screen target and later ones draw into the same one.
        // With no screen camera at all, the window is cleared to black below, before the overlay
        // goes on.
        if (!screenScene) {
            _gpu->BeginScreenScene(width, height, Quality());
            screenScene = true;
        }
        drawCamera(*camera);
        drawn.push_back(camera);
    }
    if (screenScene)
        _gpu->EndScreenScene();
    else
        _gpu->ClearScreen({0, 0, 0, 1}, width, height);

    internal::CollectOverlay(_world, _scratch->overlay, _stats.uiQuads);
    _gpu->DrawOverlay(_scratch->overlay, width, height);
    _stats.drawCalls = _gpu->DrawCalls();
    // Runs before RenderedEvent is raised, so its handlers find the captured cameras back on their
    // own targets.
    FinishCaptures(drawn);
    _gpu->Collect();
    _stats.gpuBytes = _gpu->MemoryBytes();

    // Handlers may read targets or change the scene; the frame is done.
    for (Camera* camera : drawn) Camera::RenderedEvent().Raise(*camera);
}

bool Renderer::CaptureCamera(Camera& camera, int width, int height,
                             std::function<void(const Bitmap&)> done) {
    if (!_gpu) {
        Log::Warning("camera capture without a GPU; nothing is drawn");
        return false;
    }
    if (CapturePending(camera)) {
        Log::Warning("a capture of camera " + camera.Owner().Name() +
                     " is already pending; this one is ignored");
        return false;
    }
    // Only queues the request; the camera's target is left alone until the next Render arms it.
    Capture c;
    c.camera = &camera;
    c.target = RenderTexture::Create({.width = width, .height = height, .depthBits = 24});
    c.done = std::move(done);
    _captures.push_back(std::move(c));
    return true;
}

bool Renderer::CapturePending(const Camera& camera) const {
    for (const Capture& c : _captures)
        if (c.camera.Is(&camera)) return true;
    return false;
}

void Renderer::ArmCaptures() {
    // Requests whose camera is gone are dropped first, because the loop below dereferences each
    // one.
    std::erase_if(_captures, [](const Capture& c) { return !c.camera; });
    for (Capture& c : _captures) {
        // The target is remembered at arming, not at the request, so one set in between is the one
        // put back.
        c.previous = c.camera->TargetTexture();
        c.camera->SetTargetTexture(c.target);
        c.armed = true;
    }
}

// Restores the targets, splits the requests into finished and waiting, and only then calls the
// handlers. The member list is replaced before the first handler runs, so a handler may ask for
// another capture, even of the same camera, without disturbing the list being walked.
void Renderer::FinishCaptures(const std::vector<Camera*>& drawn) {
    std::vector<Capture> finished, waiting;
    for (Capture& c : _captures) {
        // A request added after this frame's arming has no saved target to restore, so it waits
        // untouched.
        if (!c.armed) {
            waiting.push_back(std::move(c));
            continue;
        }
        c.armed = false;
        Camera* camera = c.camera.Get();
        // Put back even when the camera did not draw; a waiting request is armed again next frame.
        if (camera) camera->SetTargetTexture(c.previous);
        const bool didDraw = camera && std::find(drawn.begin(), drawn.end(), camera) != drawn.end();
        // A camera that did not draw this frame (inactive) keeps its request for a later one.
        (didDraw ? finished : waiting).push_back(std::move(c));
    }
    _captures = std::move(waiting);
    for (Capture& c : finished) {
        const Bitmap picture = _gpu->ReadTexture(*c.target);
        if (!c.done) continue;
        // An exception from one handler is logged here so that the other captures and the rest of
        // the frame still go ahead.
        try {
            c.done(picture);
        } catch (const std::exception& e) {
            Log::Error(std::string("camera capture handler failed: ") + e.what());
        } catch (...) {
            Log::Error("camera capture handler failed");
        }
    }
}

Bitmap Renderer::ReadScreen() {
    if (!_gpu) {
        Log::Warning("screen read without a GPU; the picture is empty");
        return {};
    }
    return _gpu->ReadScreen(Screen::Width(), Screen::Height());
}

Bitmap Renderer::ReadPixels(const RenderTexture& texture) {
    if (!_gpu) {
        Log::Warning("render texture read without a GPU; the picture is empty");
        return {};
    }
    return _gpu->ReadTexture(texture);
}

}  // namespace engine
