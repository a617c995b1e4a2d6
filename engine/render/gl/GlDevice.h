#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/GpuDevice.h"
#include "engine/render/gl/GlRenderTarget.h"

namespace engine::gl {

// The OpenGL 3.3 device. Every call needs the context it was created with to be current.
class GlDevice final : public GpuDevice {
public:
    // Null, with the reason in `error`, when the context is not OpenGL 3.3 or newer. The
    // shaders come from the files in `shaderFolder` (the data folder's "shaders" when not
    // given); one that is missing or does not build is replaced by its built-in copy, with
    // one warning for them all.
    static std::unique_ptr<GlDevice> Create(std::string& error);
    static std::unique_ptr<GlDevice> Create(std::string& error,
                                            const std::filesystem::path& shaderFolder);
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
    size_t MemoryBytes() const override;
    int DrawCalls() const override { return _drawCalls; }
    void ResetDrawCalls() override { _drawCalls = 0; }

private:
    GlDevice() = default;
    struct Program;
    struct TextureEntry;
    bool Init(const std::filesystem::path& shaderFolder, std::string& error);
    bool BuildPrograms(const std::filesystem::path& shaderFolder, std::string& error);
    unsigned TextureFor(const TexturePtr& texture);
    TextureTarget& TargetFor(const RenderTexturePtr& target);
    void DrawBatch(const Batch& batch, const Mat4& viewProj);
    void DrawRuns(const std::vector<MeshRun>& runs);

    std::unique_ptr<Program> _mesh, _meshTextured, _batch, _batchPlain;
    struct ShapeBuffers {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int count = 0;
        long instanceOffset = -1;  // where its instance attributes point now, bytes
    };
    std::array<ShapeBuffers, static_cast<size_t>(PrimitiveShape::Count)> _shapes{};
    unsigned _instanceVbo = 0;
    unsigned _batchVao = 0, _batchVbo = 0;
    unsigned _white = 0;
    unsigned _clear = 0;  // what a target shows while nothing is drawn into it
    std::unordered_map<uint64_t, std::unique_ptr<TextureEntry>> _textures;
    std::unordered_map<uint64_t, std::unique_ptr<TextureTarget>> _targets;

    TextureTarget* _drawing = nullptr;  // the target between BeginTexture and EndTexture
    SceneTarget _sceneTarget;
    int _maxSamples = 0;
    bool _offscreen = false;
    int _screenW = 0, _screenH = 0;
    int _drawCalls = 0;
};

}  // namespace engine::gl
