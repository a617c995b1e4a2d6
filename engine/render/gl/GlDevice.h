#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/GpuDevice.h"

namespace engine::gl {

// The OpenGL 3.3 device. Every call needs the context it was created with to be current.
class GlDevice final : public GpuDevice {
public:
    // Null, with the reason in `error`, when the context is not OpenGL 3.3 or newer.
    static std::unique_ptr<GlDevice> Create(std::string& error);
    static bool ContextUsable(std::string& error);
    ~GlDevice() override;
    GlDevice(const GlDevice&) = delete;
    GlDevice& operator=(const GlDevice&) = delete;

    // The screen's 3D pass goes into an off-screen target when the level scales or
    // multisamples, and is copied to the window in EndScreenScene.
    void BeginScreenScene(int width, int height, const QualityLevelDef& quality) override;
    void EndScreenScene() override;
    void BeginTexture(const RenderTexturePtr& target) override;
    void EndTexture() override;
    void Clear(ClearMode mode, Color color) override;
    void DrawScene(const SceneDraw& scene) override;
    // Interface triangles in window pixels (origin bottom-left), in order.
    void DrawOverlay(const std::vector<Batch>& runs, int width, int height) override;
    void ClearScreen(Color color, int width, int height) override;

    Bitmap ReadScreen(int width, int height) override;
    Bitmap ReadTexture(const RenderTexture& target) override;

    // Drops GPU copies of textures and targets nobody holds any more.
    void Collect() override;
    int DrawCalls() const override { return _drawCalls; }
    void ResetDrawCalls() override { _drawCalls = 0; }

private:
    GlDevice() = default;
    struct Program;
    struct TextureEntry;
    struct TargetEntry;
    bool Init(std::string& error);
    unsigned TextureFor(const TexturePtr& texture);
    TargetEntry* TargetFor(const RenderTexturePtr& target);
    void DrawBatch(const Batch& batch, const Mat4& viewProj);
    void EnsureSceneTarget(int width, int height, int samples);
    void ReleaseSceneTarget();

    std::unique_ptr<Program> _mesh, _meshTextured, _batch;
    struct ShapeBuffers {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int count = 0;
    };
    std::array<ShapeBuffers, static_cast<size_t>(PrimitiveShape::Count)> _shapes{};
    unsigned _batchVao = 0, _batchVbo = 0;
    unsigned _white = 0;
    std::unordered_map<uint64_t, std::unique_ptr<TextureEntry>> _textures;
    std::unordered_map<uint64_t, std::unique_ptr<TargetEntry>> _targets;

    // Screen scene target.
    unsigned _sceneFbo = 0, _sceneColor = 0, _sceneDepth = 0;
    unsigned _resolveFbo = 0, _resolveColor = 0;
    int _sceneW = 0, _sceneH = 0, _sceneSamples = 0, _maxSamples = 0;
    bool _offscreen = false;
    int _screenW = 0, _screenH = 0;
    int _drawCalls = 0;
};

}  // namespace engine::gl
