#pragma once
#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine::internal {

// The GPU device's shader stages. Each is a plain GLSL file in the shaders data folder,
// with a copy compiled into the program for when that file cannot be used.
enum class ShaderStage { MeshVertex, MeshFragment, BatchVertex, BatchFragment };
inline constexpr size_t kShaderStageCount = 4;

// The stage's file name in the shaders folder, e.g. "mesh.vert".
std::string_view ShaderFileName(ShaderStage stage);
std::string_view BuiltInShader(ShaderStage stage);

// The text each stage is built from, and why any file was passed over. A broken data file
// must never cost the player the picture, so every problem falls back to the built-in copy.
class ShaderSources {
public:
    // Every stage's file in `folder`; a stage whose file cannot be read keeps its built-in
    // copy.
    static ShaderSources Load(const std::filesystem::path& folder);

    const std::string& Source(ShaderStage stage) const;
    bool FromFile(ShaderStage stage) const;
    // Goes back to the built-in copy of a stage whose file the device could not use;
    // nothing to do for a stage already on it.
    void UseBuiltIn(ShaderStage stage, std::string_view reason);

    // One line naming each file passed over and why; empty when every file was used.
    std::string Warning() const;
    // Writes Warning() as a single warning, when there is one.
    void Report() const;

private:
    struct Stage {
        std::string source;
        std::string problem;
        bool fromFile = false;
    };
    std::filesystem::path _folder;
    bool _folderMissing = false;
    std::array<Stage, kShaderStageCount> _stages;
};

// `source` with "#define <name>" put after its #version line, which must stay first.
std::string WithDefine(std::string_view source, std::string_view name);

}  // namespace engine::internal
