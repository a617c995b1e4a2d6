/*
 * Holds the built-in GLSL text of the shader stages and decides, stage by stage, whether that text
 * or a file from a folder is used. Load gives every stage its built-in copy first and replaces it
 * where the file can be read, so Source has text even when the folder is missing. A caller that
 * cannot use a file's text returns the stage to the built-in copy through UseBuiltIn. Both steps
 * leave a reason in the stage's problem field, from which Warning builds its one line. WithDefine
 * stands apart and turns one source text into a variant.
 */
#include "engine/render/internal/ShaderSources.h"

#include <system_error>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"

namespace engine::internal {
namespace {

// The shipped files in assets/shaders hold the same text (a test keeps them so).
constexpr std::string_view kMeshVertex = R"(#version 330 core
// One instanced draw per shape and texture: where each copy stands and how it looks come
// with the instance. Lit per vertex: the faces are flat or gently rounded, and a software
// renderer pays for every instruction per pixel.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 iModel;
layout(location = 7) in mat3 iNormalMatrix;
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec4 iEmissionLit;  // rgb emission, a: 1 when lit
uniform mat4 uViewProj;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec2 vUv;
// Light changes little and smoothly across a triangle of these meshes: it is interpolated
// in screen space, without a division per pixel for the perspective.
noperspective out vec3 vLight;  // reaching the vertex; a textured material multiplies it in
noperspective out vec3 vLit;    // the material's colour lit here: all a plain one needs
flat out vec4 vColor;
flat out vec3 vEmission;
void main() {
    vec3 light = vec3(1.0);
    if (iEmissionLit.a > 0.5) {
        vec3 n = normalize(iNormalMatrix * aNormal);
        light = uAmbient + uLightColor * max(dot(n, uToLight), 0.0);
    }
    vLight = light;
    vLit = iColor.rgb * light + iEmissionLit.rgb;
    // Mesh uv (0, 0) is the picture's bottom-left; textures are stored top row first.
    vUv = vec2(aUv.x, 1.0 - aUv.y);
    vColor = iColor;
    vEmission = iEmissionLit.rgb;
    gl_Position = uViewProj * iModel * vec4(aPosition, 1.0);
}
)";

// The inputs have to match the mesh vertex stage's outputs in name, type and interpolation
// qualifier, or the two do not link. Each build leaves some of those outputs unread, which GLSL
// allows.
constexpr std::string_view kMeshFragment = R"(#version 330 core
// Built twice: with TEXTURED defined for materials with a texture, without for the rest
// (a texture fetch per pixel is not free on a software renderer), whose colour is lit at
// the vertices already.
flat in vec4 vColor;
#ifdef TEXTURED
in vec2 vUv;
noperspective in vec3 vLight;
flat in vec3 vEmission;
uniform sampler2D uTexture;
#else
noperspective in vec3 vLit;
#endif
out vec4 fragColor;
void main() {
#ifdef TEXTURED
    vec4 base = vColor * texture(uTexture, vUv);
    fragColor = vec4(base.rgb * vLight + vEmission, base.a);
#else
    fragColor = vec4(vLit, vColor.a);
#endif
}
)";

// There is no model matrix here: positions must already be in the space that uViewProj starts
// from. The uv goes through as given, without the vertical flip of the mesh stage.
constexpr std::string_view kBatchVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
// A triangle has one colour (each corner carries the same), so it is not interpolated: a
// software renderer would pay for that per pixel.
flat out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

constexpr std::string_view kBatchFragment = R"(#version 330 core
// Built twice: with UNTEXTURED defined for plain colour triangles (their texture would be
// plain white), without for the rest. Blending hides clear texels; nothing drawn with this
// writes depth where it could be clear (fully clear lines are dropped before drawing), so
// no texel is discarded and the renderer may test depth early.
in vec2 vUv;
flat in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
#ifdef UNTEXTURED
    fragColor = vColor;
#else
    fragColor = vColor * texture(uTexture, vUv);
#endif
}
)";

struct StageFile {
    std::string_view file;
    std::string_view builtIn;
};
// Entries stand in the order of ShaderStage, since IndexOf turns a stage straight into a position
// here: BatchVertex is 2 and finds batch.vert. ShaderSources keeps its _stages in the same order.
constexpr StageFile kStages[kShaderStageCount] = {
    {"mesh.vert", kMeshVertex},
    {"mesh.frag", kMeshFragment},
    {"batch.vert", kBatchVertex},
    {"batch.frag", kBatchFragment},
};

size_t IndexOf(ShaderStage stage) {
    return static_cast<size_t>(stage);
}

// A compiler's log runs over many lines and its first error is the one that matters;
// the warning is to stay one readable line.
std::string FirstLine(std::string_view text) {
    // Leading blank lines and the blanks around the line are dropped before it is measured. A
    // longer line is cut to 240 characters plus three dots, so 243 at most.
    constexpr size_t kMaxLength = 240;
    const size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos) return {};
    text.remove_prefix(start);
    std::string line(text.substr(0, text.find_first_of("\r\n")));
    line.erase(line.find_last_not_of(" \t") + 1);
    if (line.size() > kMaxLength) line = line.substr(0, kMaxLength) + "...";
    return line;
}

}  // namespace

std::string_view ShaderFileName(ShaderStage stage) {
    return kStages[IndexOf(stage)].file;
}

std::string_view BuiltInShader(ShaderStage stage) {
    return kStages[IndexOf(stage)].builtIn;
}

ShaderSources ShaderSources::Load(const std::filesystem::path& folder) {
    ShaderSources sources;
    sources._folder = folder;
    std::error_code ec;
    // With the error code the check does not throw, and a path that cannot be examined counts as
    // missing.
    sources._folderMissing = !std::filesystem::is_directory(folder, ec);
    for (size_t i = 0; i < kShaderStageCount; ++i) {
        Stage& stage = sources._stages[i];
        stage.source = std::string(kStages[i].builtIn);
        // Warning tells of a missing folder once, so no stage gets a problem of its own.
        if (sources._folderMissing) continue;
        std::string error;
        if (auto text = ReadTextFile(folder / kStages[i].file, error)) {
            stage.source = std::move(*text);
            stage.fromFile = true;
        } else {
            stage.problem = FirstLine(error);
        }
    }
    return sources;
}

const std::string& ShaderSources::Source(ShaderStage stage) const {
    return _stages[IndexOf(stage)].source;
}

bool ShaderSources::FromFile(ShaderStage stage) const {
    return _stages[IndexOf(stage)].fromFile;
}

void ShaderSources::UseBuiltIn(ShaderStage stage, std::string_view reason) {
    Stage& s = _stages[IndexOf(stage)];
    // A stage already on its built-in copy keeps whatever reason was recorded before.
    if (!s.fromFile) return;
    s.source = std::string(BuiltInShader(stage));
    s.fromFile = false;
    s.problem = FirstLine(reason);
    // Warning takes an empty problem for no failure, so a blank reason needs some words to be
    // reported at all.
    if (s.problem.empty()) s.problem = "it cannot be used";
}

std::string ShaderSources::Warning() const {
    if (_folderMissing)
        return "render: shader folder " + _folder.string() +
               " is missing; using the built-in shaders";
    // Files that failed together (two stages that do not link) share their reason.
    std::string files;
    // Marks stages already named under an earlier one's reason, so that each is listed once. With
    // one reason for both mesh stages and another for batch.frag, the list reads "mesh.vert and
    // mesh.frag (reason), batch.frag (other)".
    std::array<bool, kShaderStageCount> told{};
    for (size_t i = 0; i < kShaderStageCount; ++i) {
        if (_stages[i].problem.empty() || told[i]) continue;
        std::vector<std::string_view> names;
        for (size_t j = i; j < kShaderStageCount; ++j)
            if (_stages[j].problem == _stages[i].problem) {
                names.push_back(kStages[j].file);
                told[j] = true;
            }
        if (!files.empty()) files += ", ";
        for (size_t n = 0; n < names.size(); ++n) {
            // The last name is joined with "and", those before it with a comma: "a, b and c".
            if (n > 0) files += n + 1 == names.size() ? " and " : ", ";
            files += names[n];
        }
        files += " (" + _stages[i].problem + ")";
    }
    if (files.empty()) return {};
    return "render: shader file(s) " + files + " in " + _folder.string() +
           " not usable; using the built-in shaders for them";
}

void ShaderSources::Report() const {
    if (const std::string warning = Warning(); !warning.empty()) Log::Warning(warning);
}

// GLSL lets only comments and white space stand before #version, so the define goes on the line
// after it: "#version 330 core" is followed by "#define TEXTURED" and then the rest. Without a
// #version line the define comes first.
std::string WithDefine(std::string_view source, std::string_view name) {
    const std::string define = "#define " + std::string(name) + "\n";
    const size_t version = source.find("#version");
    if (version == std::string_view::npos) return define + std::string(source);
    const size_t end = source.find('\n', version);
    if (end == std::string_view::npos) return std::string(source) + "\n" + define;
    std::string out(source.substr(0, end + 1));
    out += define;
    out += source.substr(end + 1);
    return out;
}

}  // namespace engine::internal
