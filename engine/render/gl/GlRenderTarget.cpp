/*
 * Creates, binds, reads back and frees the framebuffers for off-screen drawing. A TextureTarget is
 * bound, drawn into and then sampled or read; Bind marks its smaller levels stale and Sample
 * rebuilds them on demand. A SceneTarget goes through Ensure, Bind, the draws and CopyToScreen, in
 * that order. Creation, Read and CopyToScreen end with framebuffer 0 bound, so a target must be
 * bound again before more draws go into it.
 */
#include "engine/render/gl/GlRenderTarget.h"

#include <epoxy/gl.h>

#include "engine/core/Log.h"
#include "engine/core/NumberText.h"

namespace engine::gl {

TextureTarget::TextureTarget(const RenderTexturePtr& texture)
    : _width(texture->Width()), _height(texture->Height()), _owner(texture) {
    glGenFramebuffers(1, &_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glGenTextures(1, &_color);
    glBindTexture(GL_TEXTURE_2D, _color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, _width, _height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    // The default minifying filter expects smaller levels, which don't exist until Sample makes
    // them; without this the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _color, 0);
    // Any depth request gets the same 24-bit depth and 8-bit stencil, four bytes a pixel, which
    // Bytes relies on.
    if (texture->DepthBits() > 0) {
        glGenRenderbuffers(1, &_depth);
        glBindRenderbuffer(GL_RENDERBUFFER, _depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, _width, _height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  _depth);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("render texture " + FormatInt(_width) + "x" + FormatInt(_height) +
                   " could not be made; it stays black");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

TextureTarget::~TextureTarget() {
    if (_depth) glDeleteRenderbuffers(1, &_depth);
    if (_color) glDeleteTextures(1, &_color);
    if (_fbo) glDeleteFramebuffers(1, &_fbo);
}

// Binding alone sets both flags, whether or not a draw follows. The viewport stays at this
// target's size until someone else sets it.
void TextureTarget::Bind() {
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glViewport(0, 0, _width, _height);
    _drawn = _mipsStale = true;
}

// If the framebuffer is incomplete, the read writes nothing and the opaque black fill is returned.
Bitmap TextureTarget::Read() const {
    Bitmap image = Bitmap::Filled(_width, _height, 0, 0, 0, 255);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return image;
}

// Call it once the drawing is finished: it clears the stale flag, so draws made afterwards without
// a new Bind would not reach the smaller levels.
unsigned TextureTarget::Sample() {
    glBindTexture(GL_TEXTURE_2D, _color);
    if (_mipsStale) {
        // Filtered like an uploaded picture, so a target shown smaller looks the same as
        // its copy did.
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        _mipsStale = false;
        _mipmapped = true;
    }
    return _color;
}

// Zeroing the names makes a second call harmless and forces the next Ensure to rebuild, whatever
// size it asks for.
void SceneTarget::Release() {
    if (_color) glDeleteRenderbuffers(1, &_color);
    if (_depth) glDeleteRenderbuffers(1, &_depth);
    if (_fbo) glDeleteFramebuffers(1, &_fbo);
    if (_resolveColor) glDeleteRenderbuffers(1, &_resolveColor);
    if (_resolveFbo) glDeleteFramebuffers(1, &_resolveFbo);
    _color = _depth = _fbo = _resolveColor = _resolveFbo = 0;
    _width = _height = _samples = 0;
}

void SceneTarget::Ensure(int width, int height, int samples, bool scaled) {
    // `scaled` is compared too, because it decides whether the resolve framebuffer exists.
    if (_fbo && width == _width && height == _height && samples == _samples && scaled == _scaled)
        return;
    Release();
    _width = width;
    _height = height;
    _samples = samples;
    _scaled = scaled;
    glGenFramebuffers(1, &_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glGenRenderbuffers(1, &_color);
    glBindRenderbuffer(GL_RENDERBUFFER, _color);
    // With 0 samples this allocates ordinary storage, so one path serves both cases. Colour and
    // depth must use the same count or the framebuffer is incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _color);
    glGenRenderbuffers(1, &_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, _depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depth);
    if (samples > 0 && scaled) {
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

void SceneTarget::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glViewport(0, 0, _width, _height);
}

void SceneTarget::CopyToScreen(int screenWidth, int screenHeight) const {
    GLuint source = _fbo;
    // At the window's size the resolve goes straight to the window.
    if (_samples > 0 && _resolveFbo) {
        // A multisampled blit can't change size: 1280x720 with 4 samples is first resolved to
        // 1280x720, then stretched to a 1920x1080 window.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, _fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _resolveFbo);
        glBlitFramebuffer(0, 0, _width, _height, 0, 0, _width, _height, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        source = _resolveFbo;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const bool sameSize = _width == screenWidth && _height == screenHeight;
    glBlitFramebuffer(0, 0, _width, _height, 0, 0, screenWidth, screenHeight, GL_COLOR_BUFFER_BIT,
                      sameSize ? GL_NEAREST : GL_LINEAR);
    // Resets the read and draw bindings together; the viewport is left as it was.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace engine::gl
