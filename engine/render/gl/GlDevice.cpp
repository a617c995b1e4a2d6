#include "engine/render/gl/GlDevice.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"

namespace engine::gl {
namespace {

constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
out vec3 vNormal;
out vec2 vUv;
void main() {
    vNormal = uNormalMatrix * aNormal;
    // Mesh uv (0, 0) is the picture's bottom-left; textures are stored top row first.
    vUv = vec2(aUv.x, 1.0 - aUv.y);
    gl_Position = uViewProj * uModel * vec4(aPosition, 1.0);
}
)";

// Compiled twice: with TEXTURED for materials with a texture, without for the rest (a
// texture fetch per pixel is not free on a software renderer).
constexpr const char* kMeshFragment = R"(
in vec3 vNormal;
in vec2 vUv;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform int uLit;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
#ifdef TEXTURED
    vec4 base = uColor * texture(uTexture, vUv);
#else
    vec4 base = uColor;
#endif
    vec3 rgb = base.rgb;
    if (uLit == 1) {
        vec3 n = normalize(vNormal);
        float diffuse = max(dot(n, uToLight), 0.0);
        rgb = base.rgb * (uAmbient + uLightColor * diffuse);
    }
    fragColor = vec4(rgb + uEmission, base.a);
}
)";

constexpr const char* kBatchVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

constexpr const char* kBatchFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    vec4 c = vColor * texture(uTexture, vUv);
    if (c.a <= 0.002) discard;
    fragColor = c;
}
)";

GLuint Compile(GLenum type, const char* source, std::string& error) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = std::string("shader compile failed: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// A float vector attribute of the bound vertex buffer.
void Attribute(GLuint index, GLint components, size_t stride, size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, components, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                          reinterpret_cast<void*>(offset));
}

}  // namespace

struct GlDevice::Program {
    GLuint id = 0;
    GLint viewProj = -1, model = -1, normalMatrix = -1, color = -1, emission = -1, lit = -1;
    GLint toLight = -1, lightColor = -1, ambient = -1, texture = -1;
    ~Program() {
        if (id) glDeleteProgram(id);
    }
    bool Build(const char* vs, const char* fs, std::string& error) {
        const GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
        if (!v) return false;
        const GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
        if (!f) {
            glDeleteShader(v);
            return false;
        }
        id = glCreateProgram();
        glAttachShader(id, v);
        glAttachShader(id, f);
        glLinkProgram(id);
        glDeleteShader(v);
        glDeleteShader(f);
        GLint ok = 0;
        glGetProgramiv(id, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[1024] = {};
            glGetProgramInfoLog(id, sizeof log, nullptr, log);
            error = std::string("shader link failed: ") + log;
            return false;
        }
        viewProj = glGetUniformLocation(id, "uViewProj");
        model = glGetUniformLocation(id, "uModel");
        normalMatrix = glGetUniformLocation(id, "uNormalMatrix");
        color = glGetUniformLocation(id, "uColor");
        emission = glGetUniformLocation(id, "uEmission");
        lit = glGetUniformLocation(id, "uLit");
        toLight = glGetUniformLocation(id, "uToLight");
        lightColor = glGetUniformLocation(id, "uLightColor");
        ambient = glGetUniformLocation(id, "uAmbient");
        texture = glGetUniformLocation(id, "uTexture");
        return true;
    }
};

struct GlDevice::TextureEntry {
    GLuint id = 0;
    uint64_t revision = 0;
    std::weak_ptr<const Texture> owner;
    ~TextureEntry() {
        if (id) glDeleteTextures(1, &id);
    }
};

struct GlDevice::TargetEntry {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    std::weak_ptr<const RenderTexture> owner;
    ~TargetEntry() {
        if (depth) glDeleteRenderbuffers(1, &depth);
        if (color) glDeleteTextures(1, &color);
        if (fbo) glDeleteFramebuffers(1, &fbo);
    }
};

bool GlDevice::ContextUsable(std::string& error) {
    if (!epoxy_is_desktop_gl() || epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is not available (found version " + FormatInt(epoxy_gl_version()) + ")";
        return false;
    }
    return true;
}

std::unique_ptr<GlDevice> GlDevice::Create(std::string& error) {
    if (!ContextUsable(error)) return nullptr;
    std::unique_ptr<GlDevice> device(new GlDevice());
    if (!device->Init(error)) return nullptr;
    return device;
}

bool GlDevice::Init(std::string& error) {
    _mesh = std::make_unique<Program>();
    _meshTextured = std::make_unique<Program>();
    _batch = std::make_unique<Program>();
    const std::string plain = std::string("#version 330 core\n") + kMeshFragment;
    const std::string textured =
        std::string("#version 330 core\n#define TEXTURED\n") + kMeshFragment;
    if (!_mesh->Build(kMeshVertex, plain.c_str(), error) ||
        !_meshTextured->Build(kMeshVertex, textured.c_str(), error) ||
        !_batch->Build(kBatchVertex, kBatchFragment, error))
        return false;
    glGetIntegerv(GL_MAX_SAMPLES, &_maxSamples);

    for (size_t i = 0; i < _shapes.size(); ++i) {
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
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                     mesh.indices.data(), GL_STATIC_DRAW);
        Attribute(0, 3, sizeof(MeshVertex), offsetof(MeshVertex, position));
        Attribute(1, 3, sizeof(MeshVertex), offsetof(MeshVertex, normal));
        Attribute(2, 2, sizeof(MeshVertex), offsetof(MeshVertex, uv));
        s.count = static_cast<int>(mesh.indices.size());
    }

    glGenVertexArrays(1, &_batchVao);
    glBindVertexArray(_batchVao);
    glGenBuffers(1, &_batchVbo);
    glBindBuffer(GL_ARRAY_BUFFER, _batchVbo);
    Attribute(0, 3, sizeof(BatchVertex), offsetof(BatchVertex, position));
    Attribute(1, 2, sizeof(BatchVertex), offsetof(BatchVertex, uv));
    Attribute(2, 4, sizeof(BatchVertex), offsetof(BatchVertex, color));
    glBindVertexArray(0);

    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &_white);
    glBindTexture(GL_TEXTURE_2D, _white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (const GLenum e = glGetError(); e != GL_NO_ERROR) {
        error =
            "OpenGL error " + FormatInt(static_cast<int64_t>(e)) + " while preparing the renderer";
        return false;
    }
    return true;
}

GlDevice::~GlDevice() {
    _textures.clear();
    _targets.clear();
    ReleaseSceneTarget();
    for (ShapeBuffers& s : _shapes) {
        glDeleteBuffers(1, &s.vbo);
        glDeleteBuffers(1, &s.ibo);
        glDeleteVertexArrays(1, &s.vao);
    }
    glDeleteBuffers(1, &_batchVbo);
    glDeleteVertexArrays(1, &_batchVao);
    glDeleteTextures(1, &_white);
}

unsigned GlDevice::TextureFor(const TexturePtr& texture) {
    if (!texture) return _white;
    auto& entry = _textures[texture->Id()];
    if (!entry) {
        entry = std::make_unique<TextureEntry>();
        entry->owner = texture;
        glGenTextures(1, &entry->id);
    }
    if (entry->revision != texture->Revision()) {
        const Bitmap& px = texture->Pixels();
        glBindTexture(GL_TEXTURE_2D, entry->id);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, px.width, px.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     px.rgba.data());
        const bool linear = texture->Filter() == TextureFilter::Linear;
        if (linear) glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        entry->revision = texture->Revision();
    }
    return entry->id;
}

GlDevice::TargetEntry* GlDevice::TargetFor(const RenderTexturePtr& target) {
    auto& entry = _targets[target->Id()];
    if (entry) return entry.get();
    entry = std::make_unique<TargetEntry>();
    entry->owner = target;
    entry->width = target->Width();
    entry->height = target->Height();
    glGenFramebuffers(1, &entry->fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, entry->fbo);
    glGenTextures(1, &entry->color);
    glBindTexture(GL_TEXTURE_2D, entry->color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, entry->width, entry->height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, entry->color, 0);
    if (target->DepthBits() > 0) {
        glGenRenderbuffers(1, &entry->depth);
        glBindRenderbuffer(GL_RENDERBUFFER, entry->depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, entry->width, entry->height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  entry->depth);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("render texture " + FormatInt(entry->width) + "x" + FormatInt(entry->height) +
                   " could not be made; it stays black");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return entry.get();
}

void GlDevice::ReleaseSceneTarget() {
    if (_sceneColor) glDeleteRenderbuffers(1, &_sceneColor);
    if (_sceneDepth) glDeleteRenderbuffers(1, &_sceneDepth);
    if (_sceneFbo) glDeleteFramebuffers(1, &_sceneFbo);
    if (_resolveColor) glDeleteRenderbuffers(1, &_resolveColor);
    if (_resolveFbo) glDeleteFramebuffers(1, &_resolveFbo);
    _sceneColor = _sceneDepth = _sceneFbo = _resolveColor = _resolveFbo = 0;
    _sceneW = _sceneH = _sceneSamples = 0;
}

void GlDevice::EnsureSceneTarget(int width, int height, int samples) {
    if (_sceneFbo && width == _sceneW && height == _sceneH && samples == _sceneSamples) return;
    ReleaseSceneTarget();
    _sceneW = width;
    _sceneH = height;
    _sceneSamples = samples;
    glGenFramebuffers(1, &_sceneFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _sceneFbo);
    glGenRenderbuffers(1, &_sceneColor);
    glBindRenderbuffer(GL_RENDERBUFFER, _sceneColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _sceneColor);
    glGenRenderbuffers(1, &_sceneDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, _sceneDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              _sceneDepth);
    if (samples > 0) {
        // A multisampled picture is resolved at its own size before it is scaled.
        glGenFramebuffers(1, &_resolveFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, _resolveFbo);
        glGenRenderbuffers(1, &_resolveColor);
        glBindRenderbuffer(GL_RENDERBUFFER, _resolveColor);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  _resolveColor);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlDevice::BeginScreenScene(int width, int height, const QualityLevelDef& quality) {
    _screenW = width;
    _screenH = height;
    const int samples = std::min(quality.msaaSamples > 1 ? quality.msaaSamples : 0, _maxSamples);
    const float scale = std::clamp(quality.resolutionScale, 0.1f, 2.0f);
    const int w = std::max(1, static_cast<int>(static_cast<float>(width) * scale + 0.5f));
    const int h = std::max(1, static_cast<int>(static_cast<float>(height) * scale + 0.5f));
    _offscreen = samples > 0 || w != width || h != height;
    if (_offscreen) {
        EnsureSceneTarget(w, h, samples);
        glBindFramebuffer(GL_FRAMEBUFFER, _sceneFbo);
        glViewport(0, 0, w, h);
    } else {
        ReleaseSceneTarget();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
    }
}

void GlDevice::EndScreenScene() {
    if (!_offscreen) return;
    GLuint source = _sceneFbo;
    if (_sceneSamples > 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, _sceneFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _resolveFbo);
        glBlitFramebuffer(0, 0, _sceneW, _sceneH, 0, 0, _sceneW, _sceneH, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        source = _resolveFbo;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const bool sameSize = _sceneW == _screenW && _sceneH == _screenH;
    glBlitFramebuffer(0, 0, _sceneW, _sceneH, 0, 0, _screenW, _screenH, GL_COLOR_BUFFER_BIT,
                      sameSize ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, _screenW, _screenH);
    _drawCalls += 1;
}

void GlDevice::BeginTexture(const RenderTexturePtr& target) {
    TargetEntry* entry = TargetFor(target);
    glBindFramebuffer(GL_FRAMEBUFFER, entry->fbo);
    glViewport(0, 0, entry->width, entry->height);
}

void GlDevice::EndTexture() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlDevice::Clear(ClearMode mode, Color color) {
    if (mode == ClearMode::Nothing) return;
    glDepthMask(GL_TRUE);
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

void GlDevice::DrawBatch(const Batch& batch, const Mat4& viewProj) {
    if (batch.vertices.empty()) return;
    glUniformMatrix4fv(_batch->viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, TextureFor(batch.texture));
    glBindBuffer(GL_ARRAY_BUFFER, _batchVbo);
    // Orphan the old storage so the driver need not wait for the last draw.
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(batch.vertices.size() * sizeof(BatchVertex)),
                 batch.vertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch.vertices.size()));
    ++_drawCalls;
}

void GlDevice::DrawScene(const SceneDraw& scene) {
    const Mat4 viewProj = scene.projection * scene.view;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);

    for (Program* p : {_meshTextured.get(), _mesh.get()}) {
        glUseProgram(p->id);
        glUniformMatrix4fv(p->viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform3fv(p->toLight, 1, glm::value_ptr(scene.toLight));
        glUniform3fv(p->lightColor, 1, glm::value_ptr(scene.lightColor));
        glUniform3fv(p->ambient, 1, glm::value_ptr(scene.ambient));
        glUniform1i(p->texture, 0);
    }
    glActiveTexture(GL_TEXTURE0);
    const auto drawMeshes = [&](const std::vector<MeshDraw>& draws) {
        int lastShape = -1;
        const Program* current = nullptr;
        for (const MeshDraw& d : draws) {
            const Material& m = *d.material;
            const Program* p = m.texture ? _meshTextured.get() : _mesh.get();
            if (p != current) {
                glUseProgram(p->id);
                current = p;
            }
            glUniformMatrix4fv(p->model, 1, GL_FALSE, glm::value_ptr(d.model));
            const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(d.model)));
            glUniformMatrix3fv(p->normalMatrix, 1, GL_FALSE, glm::value_ptr(normal));
            glUniform4f(p->color, m.color.r, m.color.g, m.color.b, m.color.a);
            glUniform3f(p->emission, m.emission.r, m.emission.g, m.emission.b);
            glUniform1i(p->lit, m.lit ? 1 : 0);
            if (m.texture) glBindTexture(GL_TEXTURE_2D, TextureFor(m.texture));
            // A mirrored transform turns the winding around.
            glFrontFace(glm::determinant(glm::mat3(d.model)) < 0 ? GL_CW : GL_CCW);
            const auto shape = static_cast<size_t>(d.shape);
            if (static_cast<int>(shape) != lastShape) {
                glBindVertexArray(_shapes[shape].vao);
                lastShape = static_cast<int>(shape);
            }
            glDrawElements(GL_TRIANGLES, _shapes[shape].count, GL_UNSIGNED_INT, nullptr);
            ++_drawCalls;
        }
        glFrontFace(GL_CCW);
    };
    drawMeshes(scene.opaque);

    glUseProgram(_batch->id);
    glUniform1i(_batch->texture, 0);
    glBindVertexArray(_batchVao);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    DrawBatch(scene.lines, viewProj);
    glDepthMask(GL_FALSE);
    for (const Batch& text : scene.text) DrawBatch(text, viewProj);

    if (!scene.transparent.empty()) {
        glEnable(GL_CULL_FACE);
        drawMeshes(scene.transparent);
        glDisable(GL_CULL_FACE);
        glUseProgram(_batch->id);
        glBindVertexArray(_batchVao);
    }
    DrawBatch(scene.particles, viewProj);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void GlDevice::DrawOverlay(const std::vector<Batch>& runs, int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(_batch->id);
    glUniform1i(_batch->texture, 0);
    glBindVertexArray(_batchVao);
    const Mat4 pixels = glm::orthoLH_NO(0.0f, static_cast<float>(width), 0.0f,
                                        static_cast<float>(height), -1.0f, 1.0f);
    for (const Batch& run : runs) {
        if (run.clipped) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(static_cast<GLint>(std::floor(run.clip.x)),
                      static_cast<GLint>(std::floor(run.clip.y)),
                      static_cast<GLsizei>(std::ceil(run.clip.z)),
                      static_cast<GLsizei>(std::ceil(run.clip.w)));
        }
        DrawBatch(run, pixels);
        if (run.clipped) glDisable(GL_SCISSOR_TEST);
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

Bitmap GlDevice::ReadScreen(int width, int height) {
    Bitmap image = Bitmap::Filled(width, height, 0, 0, 0, 255);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    FlipRows(image);
    return image;
}

Bitmap GlDevice::ReadTexture(const RenderTexture& target) {
    auto it = _targets.find(target.Id());
    if (it == _targets.end()) {
        Log::Warning("render texture read before anything was drawn into it");
        return Bitmap::Filled(target.Width(), target.Height(), 0, 0, 0, 255);
    }
    const TargetEntry& e = *it->second;
    Bitmap image = Bitmap::Filled(e.width, e.height, 0, 0, 0, 255);
    glBindFramebuffer(GL_FRAMEBUFFER, e.fbo);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glReadPixels(0, 0, e.width, e.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    FlipRows(image);
    return image;
}

void GlDevice::Collect() {
    std::erase_if(_textures, [](const auto& kv) { return kv.second->owner.expired(); });
    std::erase_if(_targets, [](const auto& kv) { return kv.second->owner.expired(); });
}

}  // namespace engine::gl
