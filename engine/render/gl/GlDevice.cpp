/*
 * Draws scenes and overlays through OpenGL 3.3. Create checks the context, builds the shader
 * programs and sets up the buffers; after that a pass is opened on the screen or on a render
 * texture, drawn into and closed, while the overlay goes straight to the window. Textures are
 * uploaded when a draw first needs them and are read back before the device goes. `_drawing`, the
 * render texture being drawn into or null, decides whether the picture is flipped and which
 * winding faces front. The destructor makes GL calls too, so the context must still be current
 * then.
 */
#include "engine/render/gl/GlDevice.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <utility>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"
#include "engine/render/internal/ShaderSources.h"

namespace engine::gl {
namespace {

using internal::ShaderStage;

// Zero, with the compiler's log in `log`, when the source does not compile.
GLuint Compile(GLenum type, const std::string& source, std::string& log) {
    const GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // A longer log is cut to 1023 characters and the closing zero.
        char buffer[1024] = {};
        glGetShaderInfoLog(shader, sizeof buffer, nullptr, buffer);
        log = buffer;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// A float vector attribute of the bound vertex buffer.
void Attribute(GLuint index, GLint components, size_t stride, size_t offset) {
    // The vertex array that is bound records the pointer together with the buffer bound to
    // GL_ARRAY_BUFFER at this moment, so both must be bound before the call.
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, components, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                          reinterpret_cast<void*>(offset));
}

// Level 0 of texture `id` as it was uploaded: RGBA rows top first, or one byte a pixel.
std::vector<uint8_t> ReadLevel0(GLuint id, int width, int height, bool coverage) {
    // The size assumes rows without padding, which holds because Init sets the pack alignment to
    // 1. With the default of 4, a coverage row 3 pixels wide would take 4 bytes and the read would
    // run past the end.
    std::vector<uint8_t> bytes(static_cast<size_t>(width) * static_cast<size_t>(height) *
                               (coverage ? 1 : 4));
    // Pixels can be asked for between other GL calls, so the binding found here is put back
    // afterwards.
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, id);
    // Swizzles apply to sampling only, so a coverage texture gives back its stored byte as red.
    glGetTexImage(GL_TEXTURE_2D, 0, coverage ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    return bytes;
}

// Points the instance attributes of the bound vertex array at `offset` in the bound buffer.
void InstanceAttributes(size_t offset) {
    // OpenGL 3.3 has no instanced draw that starts at a chosen instance, so a run starts further
    // into the buffer by moving these pointers instead.
    constexpr size_t stride = sizeof(MeshInstance);
    // A matrix attribute takes one slot per column: the model matrix fills 3 to 6, the normal
    // matrix 7 to 9. A divisor of 1 steps the values once per instance instead of once per vertex.
    for (GLuint c = 0; c < 4; ++c) {
        Attribute(3 + c, 4, stride, offset + offsetof(MeshInstance, model) + c * sizeof(Vec4));
        glVertexAttribDivisor(3 + c, 1);
    }
    for (GLuint c = 0; c < 3; ++c) {
        Attribute(7 + c, 3, stride,
                  offset + offsetof(MeshInstance, normalMatrix) + c * sizeof(glm::vec3));
        glVertexAttribDivisor(7 + c, 1);
    }
    Attribute(10, 4, stride, offset + offsetof(MeshInstance, color));
    glVertexAttribDivisor(10, 1);
    Attribute(11, 4, stride, offset + offsetof(MeshInstance, emissionLit));
    glVertexAttribDivisor(11, 1);
}

}  // namespace

// Owns a linked program and the places of its uniforms. A uniform the linked shader does not use
// stays at -1, and GL ignores writes to that location, so callers can set the same uniforms on
// each variant.
struct GlDevice::Program {
    enum class Failure { None, Vertex, Fragment, Link };
    GLuint id = 0;
    GLint viewProj = -1;
    GLint toLight = -1, lightColor = -1, ambient = -1, texture = -1;
    ~Program() {
        if (id) glDeleteProgram(id);
    }
    // What failed, with the driver's log in `log`.
    Failure Build(const std::string& vs, const std::string& fs, std::string& log) {
        const GLuint v = Compile(GL_VERTEX_SHADER, vs, log);
        if (!v) return Failure::Vertex;
        const GLuint f = Compile(GL_FRAGMENT_SHADER, fs, log);
        if (!f) {
            glDeleteShader(v);
            return Failure::Fragment;
        }
        id = glCreateProgram();
        glAttachShader(id, v);
        glAttachShader(id, f);
        glLinkProgram(id);
        // An attached shader is only marked here and goes when the program does.
        glDeleteShader(v);
        glDeleteShader(f);
        GLint ok = 0;
        glGetProgramiv(id, GL_LINK_STATUS, &ok);
        if (!ok) {
            char buffer[1024] = {};
            glGetProgramInfoLog(id, sizeof buffer, nullptr, buffer);
            log = buffer;
            // The id stays set after a failed link, so the destructor frees the program.
            return Failure::Link;
        }
        viewProj = glGetUniformLocation(id, "uViewProj");
        toLight = glGetUniformLocation(id, "uToLight");
        lightColor = glGetUniformLocation(id, "uLightColor");
        ambient = glGetUniformLocation(id, "uAmbient");
        texture = glGetUniformLocation(id, "uTexture");
        return Failure::None;
    }
};

// Revision 0 differs from the 1 a texture starts with, so a new entry is uploaded on first use.
// `bytes` is an estimate for MemoryBytes, not a figure from the driver.
struct GlDevice::TextureEntry {
    GLuint id = 0;
    uint64_t revision = 0;
    size_t bytes = 0;
    std::weak_ptr<const Texture> owner;  // its pixels live here only once uploaded
    ~TextureEntry() {
        if (id) glDeleteTextures(1, &id);
    }
};

bool GlDevice::ContextUsable(std::string& error) {
    // epoxy gives the version as ten times the major number plus the minor, so 33 stands for 3.3.
    // OpenGL ES is turned down whatever its version.
    if (!epoxy_is_desktop_gl() || epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is not available (found version " + FormatInt(epoxy_gl_version()) + ")";
        return false;
    }
    return true;
}

std::unique_ptr<GlDevice> GlDevice::Create(std::string& error) {
    return Create(error, AssetFolder() / "shaders");
}

std::unique_ptr<GlDevice> GlDevice::Create(std::string& error,
                                           const std::filesystem::path& shaderFolder) {
    if (!ContextUsable(error)) return nullptr;
    std::unique_ptr<GlDevice> device(new GlDevice());
    // When Init fails, the unique_ptr destroys the device and its destructor releases what had
    // been made so far.
    if (!device->Init(shaderFolder, error)) return nullptr;
    return device;
}

bool GlDevice::BuildPrograms(const std::filesystem::path& shaderFolder, std::string& error) {
    internal::ShaderSources sources = internal::ShaderSources::Load(shaderFolder);
    // One program to build. Two vertex and fragment pairs make four programs, the define choosing
    // the variant of the fragment stage.
    struct Step {
        std::unique_ptr<Program>* program;
        ShaderStage vertex, fragment;
        const char* define;  // for this build of the fragment stage, or null
    };
    const Step steps[] = {
        {&_mesh, ShaderStage::MeshVertex, ShaderStage::MeshFragment, nullptr},
        {&_meshTextured, ShaderStage::MeshVertex, ShaderStage::MeshFragment, "TEXTURED"},
        {&_batch, ShaderStage::BatchVertex, ShaderStage::BatchFragment, nullptr},
        {&_batchPlain, ShaderStage::BatchVertex, ShaderStage::BatchFragment, "UNTEXTURED"},
    };
    // A file that fails is put back to its built-in copy and every program is built again,
    // so two builds of one stage never disagree. Each round drops at least one
    // file, so this ends.
    for (bool built = false; !built;) {
        built = true;
        for (const Step& step : steps) {
            const std::string& fragment = sources.Source(step.fragment);
            *step.program = std::make_unique<Program>();
            std::string log;
            const Program::Failure failure =
                (*step.program)
                    ->Build(sources.Source(step.vertex),
                            step.define ? internal::WithDefine(fragment, step.define) : fragment,
                            log);
            if (failure == Program::Failure::None) continue;
            // A compile error blames only its own stage, while a link error can come from either
            // and so blames both. A stage already on its built-in copy is never blamed.
            const bool link = failure == Program::Failure::Link;
            const bool vertexFile =
                failure != Program::Failure::Fragment && sources.FromFile(step.vertex);
            const bool fragmentFile =
                failure != Program::Failure::Vertex && sources.FromFile(step.fragment);
            // With no file left to replace, another round would fail in the same way, so the
            // device cannot be made.
            if (!vertexFile && !fragmentFile) {
                sources.Report();
                error = (link ? "shader link failed: " : "shader compile failed: ") + log;
                return false;
            }
            // A log of nothing but blanks ends up empty, because npos as the count erases it all.
            log.erase(0, log.find_first_not_of(" \t\r\n"));  // the warning keeps its first line
            const std::string reason =
                (link ? "the stages do not link: " : "it does not compile: ") + log;
            if (vertexFile) sources.UseBuiltIn(step.vertex, reason);
            if (fragmentFile) sources.UseBuiltIn(step.fragment, reason);
            // Starts again from the first program, since those built earlier in this round may
            // have used the file just dropped.
            built = false;
            break;
        }
    }
    sources.Report();
    return true;
}

bool GlDevice::Init(const std::filesystem::path& shaderFolder, std::string& error) {
    if (!BuildPrograms(shaderFolder, error)) return false;
    glGetIntegerv(GL_MAX_SAMPLES, &_maxSamples);
    // Made before the loop because every shape's vertex array records this buffer in its instance
    // attributes.
    glGenBuffers(1, &_instanceVbo);

    for (size_t i = 0; i < _shapes.size(); ++i) {
        // The index is also the PrimitiveShape value, so DrawRuns can look a shape up by its enum.
        const MeshData& mesh = PrimitiveMesh(static_cast<PrimitiveShape>(i));
        ShapeBuffers& s = _shapes[i];
        glGenVertexArrays(1, &s.vao);
        glBindVertexArray(s.vao);
        glGenBuffers(1, &s.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)),
                     mesh.vertices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &s.ibo);
        // The index buffer binding belongs to the vertex array, so it must be made while s.vao is
        // bound. GL_ARRAY_BUFFER is no part of it and reaches it only through the Attribute calls.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                     mesh.indices.data(), GL_STATIC_DRAW);
        Attribute(0, 3, sizeof(MeshVertex), offsetof(MeshVertex, position));
        Attribute(1, 3, sizeof(MeshVertex), offsetof(MeshVertex, normal));
        Attribute(2, 2, sizeof(MeshVertex), offsetof(MeshVertex, uv));
        s.count = static_cast<int>(mesh.indices.size());
        // From here on the pointers refer to the instance buffer; the mesh attributes above keep
        // the shape's own.
        glBindBuffer(GL_ARRAY_BUFFER, _instanceVbo);
        InstanceAttributes(0);
        // Remembers where the instance pointers stand, so DrawRuns moves them only when a run
        // starts elsewhere.
        s.instanceOffset = 0;
    }

    glGenVertexArrays(1, &_batchVao);
    glBindVertexArray(_batchVao);
    glGenBuffers(1, &_batchVbo);
    glBindBuffer(GL_ARRAY_BUFFER, _batchVbo);
    Attribute(0, 3, sizeof(BatchVertex), offsetof(BatchVertex, position));
    Attribute(1, 2, sizeof(BatchVertex), offsetof(BatchVertex, uv));
    Attribute(2, 4, sizeof(BatchVertex), offsetof(BatchVertex, color));
    glBindVertexArray(0);

    // Single pixels that stand in: white for no texture, clear for a render texture that has no
    // picture to show.
    const uint8_t white[4] = {255, 255, 255, 255}, clear[4] = {0, 0, 0, 0};
    for (auto [id, pixel] : {std::pair{&_white, white}, std::pair{&_clear, clear}}) {
        glGenTextures(1, id);
        glBindTexture(GL_TEXTURE_2D, *id);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    // Rows are tightly packed in both directions. One-byte coverage rows of any width depend on
    // this, in the uploads of TextureFor as well as in ReadLevel0.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL keeps an error until it is asked for, so this one check covers the calls above.
    if (const GLenum e = glGetError(); e != GL_NO_ERROR) {
        error =
            "OpenGL error " + FormatInt(static_cast<int64_t>(e)) + " while preparing the renderer";
        return false;
    }
    return true;
}

GlDevice::~GlDevice() {
    // Sprites outlive a device: the next one uploads them from the pixels read back here.
    for (const auto& [id, entry] : _textures)
        if (const auto owner = entry->owner.lock()) owner->ReclaimPixels();
    // Only after the loop above, because the read-backs still need these GL textures.
    _textures.clear();
    _targets.clear();
    _sceneTarget.Release();
    for (ShapeBuffers& s : _shapes) {
        glDeleteBuffers(1, &s.vbo);
        glDeleteBuffers(1, &s.ibo);
        glDeleteVertexArrays(1, &s.vao);
    }
    glDeleteBuffers(1, &_instanceVbo);
    glDeleteBuffers(1, &_batchVbo);
    glDeleteVertexArrays(1, &_batchVao);
    glDeleteTextures(1, &_white);
    glDeleteTextures(1, &_clear);
}

// Gives the GL name to sample and uploads first when needed. An upload binds the texture on the
// active unit, so callers bind the result themselves afterwards.
unsigned GlDevice::TextureFor(const TexturePtr& texture) {
    if (!texture) return _white;
    if (texture->Target()) {
        // Looked up without adding an entry: only drawing into a target creates its storage.
        auto it = _targets.find(texture->Target()->Id());
        // A target is not read while it is drawn into.
        if (it == _targets.end() || it->second.get() == _drawing) return _clear;
        return it->second->Sample();
    }
    // A new key starts with a null entry, which is how a texture seen for the first time is told
    // apart.
    auto& entry = _textures[texture->Id()];
    if (!entry) {
        entry = std::make_unique<TextureEntry>();
        entry->owner = texture;
        glGenTextures(1, &entry->id);
    }
    // Equal revisions mean the GL copy is current, and the texture's pixels are not touched at
    // all.
    if (entry->revision != texture->Revision()) {
        glBindTexture(GL_TEXTURE_2D, entry->id);
        if (texture->IsCoverage()) {
            // One byte a pixel, read as white with that alpha.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, texture->Width(), texture->Height(), 0, GL_RED,
                         GL_UNSIGNED_BYTE, texture->Coverage().data());
            const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
            glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
        } else {
            const Bitmap& px = texture->Pixels();
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, px.width, px.height, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, px.rgba.data());
            // Set back explicitly, because SetPixels can turn a coverage texture into a colour one
            // that keeps the same GL texture and its old swizzle.
            const GLint swizzle[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
            glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
        }
        const bool linear = texture->Filter() == TextureFilter::Linear;
        // The mipmap filter below needs the full chain, or the texture would be incomplete and
        // sample as black. Nearest textures use level 0 only.
        if (linear) glGenerateMipmap(GL_TEXTURE_2D);
        // One mipmap level a pixel: blending two costs a software renderer a sixth more
        // per texel and shows no difference on glyphs and particles.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        entry->revision = texture->Revision();
        entry->bytes = static_cast<size_t>(texture->Width()) *
                       static_cast<size_t>(texture->Height()) * (texture->IsCoverage() ? 1 : 4);
        // Each level has a quarter of the one before, and a quarter plus a sixteenth and so on
        // comes to a third: 256x256 in colour is 262144 bytes, plus 87381.
        if (linear) entry->bytes += entry->bytes / 3;  // the mipmap chain
        // Comes last, since it empties the buffers the upload read from. The callback holds plain
        // values only; a shared pointer to the texture inside its own callback would keep it alive
        // for good.
        texture->HandOverPixels(
            [id = entry->id, w = texture->Width(), h = texture->Height(),
             coverage = texture->IsCoverage()] { return ReadLevel0(id, w, h, coverage); });
    }
    return entry->id;
}

// Makes the GL side of a target on first use. The map holds pointers, so the reference stays good
// while other targets are added, until this entry is erased.
TextureTarget& GlDevice::TargetFor(const RenderTexturePtr& target) {
    auto& entry = _targets[target->Id()];
    if (!entry) entry = std::make_unique<TextureTarget>(target);
    return *entry;
}

void GlDevice::BeginScreenScene(int width, int height, const QualityLevelDef& quality) {
    _screenW = width;
    _screenH = height;
    // One sample or fewer counts as no multisampling, and the driver's limit caps the rest.
    const int samples = std::min(quality.msaaSamples > 1 ? quality.msaaSamples : 0, _maxSamples);
    const float scale = std::clamp(quality.resolutionScale, 0.1f, 2.0f);
    // Adding a half rounds to the nearest pixel: a width of 1001 at scale 0.5 gives 500.5 and
    // becomes 501. The lower bound of 1 keeps a tiny window from asking for an empty target.
    const int w = std::max(1, static_cast<int>(static_cast<float>(width) * scale + 0.5f));
    const int h = std::max(1, static_cast<int>(static_cast<float>(height) * scale + 0.5f));
    _drawing = nullptr;
    // The extra target is used only for multisampling or a different size. Otherwise the scene
    // goes straight to the window and the target's storage is given back.
    _offscreen = samples > 0 || w != width || h != height;
    if (_offscreen) {
        _sceneTarget.Ensure(w, h, samples, w != width || h != height);
        _sceneTarget.Bind();
    } else {
        _sceneTarget.Release();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
    }
}

void GlDevice::EndScreenScene() {
    // Drawn directly to the window, the scene is already where it belongs.
    if (!_offscreen) return;
    _sceneTarget.CopyToScreen(_screenW, _screenH);
    glViewport(0, 0, _screenW, _screenH);
    // The copy counts as a draw call.
    _drawCalls += 1;
}

void GlDevice::BeginTexture(const RenderTexturePtr& target) {
    // Set for the whole pass: DrawScene flips the picture because of it, and TextureFor gives the
    // clear pixel when something drawn here shows this same target. EndTexture must follow, or
    // later passes would still be flipped.
    _drawing = &TargetFor(target);
    _drawing->Bind();
}

void GlDevice::EndTexture() {
    _drawing = nullptr;
    // Only the framebuffer goes back to the window; the viewport is not restored here.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlDevice::Clear(ClearMode mode, Color color) {
    if (mode == ClearMode::Nothing) return;
    // glClear obeys the depth mask, so with the mask off the depth buffer would keep its old
    // values.
    glDepthMask(GL_TRUE);
    // Depth and stencil go in every mode but Nothing, so a camera can draw over the existing
    // colours with fresh depth.
    GLbitfield bits = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    if (mode == ClearMode::Color) {
        glClearColor(color.r, color.g, color.b, color.a);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    glClear(bits);
}

void GlDevice::ClearScreen(Color color, int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    Clear(ClearMode::Color, color);
}

// Expects _batchVao to be bound and blending and depth to be set by the caller. It chooses the
// program itself, so textured and plain batches can follow each other in any order.
void GlDevice::DrawBatch(const Batch& batch, const Mat4& viewProj) {
    if (batch.vertices.empty()) return;
    const Program& p = batch.texture ? *_batch : *_batchPlain;
    glUseProgram(p.id);
    // Set for each batch, because the two programs keep separate uniforms and the matrix differs
    // between scene and overlay.
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    if (batch.texture) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, TextureFor(batch.texture));
    }
    // Needed for the upload only; the vertex array already points at this buffer, and new storage
    // under the same name leaves its pointers valid.
    glBindBuffer(GL_ARRAY_BUFFER, _batchVbo);
    // Orphan the old storage so the driver need not wait for the last draw.
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(batch.vertices.size() * sizeof(BatchVertex)),
                 batch.vertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch.vertices.size()));
    ++_drawCalls;
}

// Draws each run as one instanced call. The instances must already be in _instanceVbo, with
// texture unit 0 active and the uniforms of both mesh programs set, as DrawScene does.
void GlDevice::DrawRuns(const std::vector<MeshRun>& runs) {
    const Program* current = nullptr;
    for (const MeshRun& run : runs) {
        if (run.count <= 0) continue;
        const Program* p = run.texture ? _meshTextured.get() : _mesh.get();
        // Runs that share a program follow each other without a switch.
        if (p != current) {
            glUseProgram(p->id);
            current = p;
        }
        if (run.texture) glBindTexture(GL_TEXTURE_2D, TextureFor(run.texture));
        // A mirrored model and an upside-down target each turn the winding around, so both
        // together cancel out: mirrored on the screen is clockwise, mirrored into a target is
        // counter-clockwise again.
        glFrontFace(run.mirrored != (_drawing != nullptr) ? GL_CW : GL_CCW);
        ShapeBuffers& shape = _shapes[static_cast<size_t>(run.shape)];
        glBindVertexArray(shape.vao);
        // `first` counts instances, and the attribute pointers need bytes.
        const long offset =
            static_cast<long>(static_cast<size_t>(run.first) * sizeof(MeshInstance));
        // The vertex array keeps its pointers from frame to frame, so a run that starts where this
        // shape's last one did needs no new setup.
        if (shape.instanceOffset != offset) {
            glBindBuffer(GL_ARRAY_BUFFER, _instanceVbo);
            InstanceAttributes(static_cast<size_t>(offset));
            shape.instanceOffset = offset;
        }
        glDrawElementsInstanced(GL_TRIANGLES, shape.count, GL_UNSIGNED_INT, nullptr, run.count);
        ++_drawCalls;
    }
    // Puts back the winding of the pass, since the last run may have been a mirrored one.
    glFrontFace(_drawing ? GL_CW : GL_CCW);
}

void GlDevice::DrawScene(const SceneDraw& scene) {
    // A target is drawn upside down, so its rows lie top first as an uploaded picture's do
    // and it is sampled like one; the flip turns the winding around.
    const Mat4 flip = _drawing ? glm::scale(Mat4(1), Vec3(1, -1, 1)) : Mat4(1);
    // The flip stands leftmost and so acts last, turning y into -y after the projection.
    const Mat4 viewProj = flip * scene.projection * scene.view;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(_drawing ? GL_CW : GL_CCW);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);

    // Uniforms belong to a program, so both variants get the same camera and light before any run
    // is drawn.
    for (Program* p : {_meshTextured.get(), _mesh.get()}) {
        glUseProgram(p->id);
        glUniformMatrix4fv(p->viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform3fv(p->toLight, 1, glm::value_ptr(scene.toLight));
        glUniform3fv(p->lightColor, 1, glm::value_ptr(scene.lightColor));
        glUniform3fv(p->ambient, 1, glm::value_ptr(scene.ambient));
        glUniform1i(p->texture, 0);
    }
    glActiveTexture(GL_TEXTURE0);
    // One upload serves the opaque and the transparent runs, which both index into these
    // instances.
    if (!scene.instances.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, _instanceVbo);
        // Orphan the old storage so the driver need not wait for the last draw.
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(scene.instances.size() * sizeof(MeshInstance)),
                     scene.instances.data(), GL_STREAM_DRAW);
    }
    DrawRuns(scene.opaqueRuns);

    glUseProgram(_batch->id);
    // Only the textured batch program needs its sampler set, to unit 0.
    glUniform1i(_batch->texture, 0);
    glBindVertexArray(_batchVao);
    // Batches are drawn whichever way their triangles face.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up: half-clear over opaque gives 0.5 + 1 *
    // 0.5 = 1. With the colour factors it would be 0.25 + 0.5, and an opaque render texture would
    // turn partly see-through.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Lines still write depth, so they can hide what is drawn after them.
    DrawBatch(scene.lines, viewProj);
    // From here on depth is tested but not written: solid things still hide text, transparent
    // meshes and particles, but these do not cut holes into each other.
    glDepthMask(GL_FALSE);
    for (const Batch& text : scene.text) DrawBatch(text, viewProj);

    if (!scene.transparentRuns.empty()) {
        glEnable(GL_CULL_FACE);
        DrawRuns(scene.transparentRuns);
        glDisable(GL_CULL_FACE);
        glUseProgram(_batch->id);
        // DrawRuns left a shape's vertex array bound, and DrawBatch would read its vertices
        // through that one.
        glBindVertexArray(_batchVao);
    }
    DrawBatch(scene.particles, viewProj);
    // Leaves depth writes on, blending off and the usual winding for the next pass.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
}

void GlDevice::DrawOverlay(const std::vector<Batch>& runs, int width, int height) {
    // The overlay belongs to the window, so any render texture pass ends here.
    _drawing = nullptr;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    // Without a depth test the batches cover each other in the order of `runs`.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(_batch->id);
    glUniform1i(_batch->texture, 0);
    glBindVertexArray(_batchVao);
    // Maps window pixels to clip space with the origin at the bottom left: in a window 800 wide, x
    // = 0 goes to -1, 400 to 0 and 800 to 1.
    const Mat4 pixels = glm::orthoLH_NO(0.0f, static_cast<float>(width), 0.0f,
                                        static_cast<float>(height), -1.0f, 1.0f);
    for (const Batch& run : runs) {
        if (run.clipped) {
            glEnable(GL_SCISSOR_TEST);
            // clip holds x, y, width and height in pixels from the bottom left, the way glScissor
            // counts. The corner is rounded down and the size up: x 10.6 with width 20.2 becomes
            // 10 and 21.
            glScissor(static_cast<GLint>(std::floor(run.clip.x)),
                      static_cast<GLint>(std::floor(run.clip.y)),
                      static_cast<GLsizei>(std::ceil(run.clip.z)),
                      static_cast<GLsizei>(std::ceil(run.clip.w)));
        }
        DrawBatch(run, pixels);
        // Switched off after each clipped batch, as the scissor would also cut later batches and
        // glClear.
        if (run.clipped) glDisable(GL_SCISSOR_TEST);
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

Bitmap GlDevice::ReadScreen(int width, int height) {
    Bitmap image = Bitmap::Filled(width, height, 0, 0, 0, 255);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The back buffer holds the frame just drawn only until the buffers are swapped, so this must
    // be called before that.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    // GL hands over the bottom row first, while bitmaps here run from the top.
    FlipRows(image);
    return image;
}

Bitmap GlDevice::ReadTexture(const RenderTexture& target) {
    auto it = _targets.find(target.Id());
    // Either no camera has drawn into the target yet or Collect has given its storage back.
    if (it == _targets.end()) {
        Log::Warning("render texture read while no camera draws into it; the picture is black");
        return Bitmap::Filled(target.Width(), target.Height(), 0, 0, 0, 255);
    }
    return it->second->Read();
}

// Adds up the scene target, textures and render textures. Vertex, index and instance buffers are
// left out.
size_t GlDevice::MemoryBytes() const {
    size_t bytes = _sceneTarget.Bytes();
    for (const auto& [id, entry] : _textures) bytes += entry->bytes;
    for (const auto& [id, target] : _targets) bytes += target->Bytes();
    return bytes;
}

// Belongs outside a BeginTexture and EndTexture pair, because `_drawing` points into _targets and
// an erased target would leave it dangling.
void GlDevice::Collect() {
    // Once the last pointer to a texture is gone nobody can ask for its pixels, so the entry goes
    // without a read-back and its destructor deletes the GL texture.
    std::erase_if(_textures, [](const auto& kv) { return kv.second->owner.expired(); });
    // A target no camera drew into since the last collection gives its storage back; the
    // next camera that draws into it makes it again.
    std::erase_if(_targets,
                  [](const auto& kv) { return kv.second->Orphaned() || !kv.second->TakeDrawn(); });
}

}  // namespace engine::gl
