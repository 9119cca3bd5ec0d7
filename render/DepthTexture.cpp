/*
 * Copies the scene's depth into a texture so that particles can fade out where they come close to
 * solid surfaces. ParticleScreenRect bounds the part of the screen worth copying, Capture blits
 * that part from the bound framebuffer, and BeginSoft opens a batch whose shader compares the copy
 * with each fragment's own depth. Init has to succeed first. A failed allocation or copy clears
 * ok_, and Capture then returns false until Init is run again. BeginSoft uses the texture and size
 * that Capture left, so it belongs after a Capture that returned true.
 */
#include "render/DepthTexture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/Transform.h"
#include "engine/graphics/ParticleEmitter.h"
#include "engine/graphics/RenderWorld.h"
#include "render/Frame.h"

namespace render {

namespace {

// Linear turns a depth value into a distance from the camera: with clip planes 1 and 100, depth 0
// gives 200 / 200 = 1 and depth 1 gives 200 / 2 = 100. Alpha is scaled by the gap to the scene
// over uSoft, so a gap of 0.2 with uSoft 0.5 leaves 0.4 of it, and a fragment at or behind the
// surface vanishes.
const char* kSoftFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vColor;
in float vFog;
uniform sampler2D uTex;
uniform vec3 uFogColor;
uniform highp sampler2D uDepth;
uniform vec2 uScreen;
uniform vec2 uClip;
uniform float uSoft;
out vec4 fragColor;
float Linear(float d) {
    float z = d * 2.0 - 1.0;
    return 2.0 * uClip.x * uClip.y / (uClip.y + uClip.x - z * (uClip.y - uClip.x));
}
void main() {
    vec4 c = texture(uTex, vUv) * vColor;
    float scene = Linear(texture(uDepth, gl_FragCoord.xy / uScreen).r);
    float self = Linear(gl_FragCoord.z);
    c.a *= clamp((scene - self) / uSoft, 0.0, 1.0);
    fragColor = vec4(mix(c.rgb, uFogColor, vFog), c.a);
}
)";

struct Format {
    GLenum internal, format, type;
};

// A format not listed falls back to 24-bit depth without stencil. Allocate reads the format field
// to choose the attachment point.
Format FormatFor(GLenum internal) {
    switch (internal) {
        case GL_DEPTH24_STENCIL8:
            return {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8};
        case GL_DEPTH32F_STENCIL8:
            return {GL_DEPTH32F_STENCIL8, GL_DEPTH_STENCIL, GL_FLOAT_32_UNSIGNED_INT_24_8_REV};
        case GL_DEPTH_COMPONENT32F:
            return {GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT};
        case GL_DEPTH_COMPONENT16:
            return {GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT};
        default:
            return {GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT};
    }
}

// The sized depth format of the bound draw framebuffer, from its bits.
GLenum BoundDepthFormat() {
    GLint drawFbo = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFbo);
    // The default framebuffer names its buffers GL_DEPTH and GL_STENCIL, while a framebuffer
    // object is queried by attachment point.
    const GLenum depthPoint = drawFbo == 0 ? GL_DEPTH : GL_DEPTH_ATTACHMENT;
    const GLenum stencilPoint = drawFbo == 0 ? GL_STENCIL : GL_STENCIL_ATTACHMENT;
    GLint depthBits = 0, stencilBits = 0, type = GL_UNSIGNED_NORMALIZED;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, depthPoint,
                                          GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, depthPoint,
                                          GL_FRAMEBUFFER_ATTACHMENT_COMPONENT_TYPE, &type);
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, stencilPoint,
                                          GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE, &stencilBits);
    // Some drivers complain about a query for an attachment that is not there.
    while (glGetError() != GL_NO_ERROR) {
    }
    // Zero makes Allocate fail, as there is no depth to copy.
    if (depthBits == 0) {
        return 0;
    }
    // OpenGL ES refuses a depth blit between different formats, so the stencil bits matter here
    // although only depth is copied.
    const bool stencil = stencilBits > 0;
    if (type == GL_FLOAT) {
        return stencil ? GL_DEPTH32F_STENCIL8 : GL_DEPTH_COMPONENT32F;
    }
    if (depthBits <= 16 && !stencil) {
        return GL_DEPTH_COMPONENT16;
    }
    return stencil ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT24;
}

}  // namespace

// Projects the centres of the particles to be drawn, grows a box around them and cuts it to the
// frame. Without such particles the result is a default PixelRect.
PixelRect ParticleScreenRect(engine::RenderWorld& world, const Frame& frame) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (engine::Renderer* r : world.renderers()) {
        if (r->kind() != engine::Renderer::Kind::Particles || !r->ShouldDraw()) {
            continue;
        }
        auto* pe = static_cast<engine::ParticleEmitter*>(r);
        if (pe->particleCount() == 0) {
            continue;
        }
        const bool local = pe->space == engine::SimulationSpace::Local;
        const engine::Mat4 toWorld =
            local ? pe->transform()->localToWorldMatrix() : engine::Mat4(1.0f);
        for (const engine::Particle& p : pe->particles()) {
            const engine::Vec3 c =
                local ? engine::Vec3(toWorld * engine::Vec4(p.position, 1.0f)) : p.position;
            const engine::Vec4 clip = frame.viewProj * engine::Vec4(c, 1.0f);
            // At or behind the camera, dividing by w would blow the position up or mirror it.
            if (clip.w <= 0.05f) {
                continue;
            }
            // From -1..1 to pixels: a quotient of 0.5 in a frame 1000 wide gives 0.75 * 1000 =
            // 750.
            const float sx = (clip.x / clip.w * 0.5f + 0.5f) * static_cast<float>(frame.width);
            const float sy = (clip.y / clip.w * 0.5f + 0.5f) * static_cast<float>(frame.height);
            // Half the particle's size on screen, and a little for its sway this frame.
            const float h = 0.75f * p.size * p.scale * frame.pixelsPerMetre / clip.w + 4.0f;
            // With size and scale 1, 800 pixels per metre and w = 10, h is 0.75 * 800 / 10 + 4 =
            // 64 pixels.
            x0 = std::min(x0, sx - h);
            y0 = std::min(y0, sy - h);
            x1 = std::max(x1, sx + h);
            y1 = std::max(y1, sy + h);
        }
    }
    PixelRect rect;
    // A box that no particle has touched still runs from 1e9 to -1e9.
    if (x1 <= x0) {
        return rect;
    }
    // Low edges round down and high edges up, so partly covered pixels are included.
    rect.x0 = std::max(0, static_cast<int>(std::floor(x0)));
    rect.y0 = std::max(0, static_cast<int>(std::floor(y0)));
    rect.x1 = std::min(frame.width, static_cast<int>(std::ceil(x1)));
    rect.y1 = std::min(frame.height, static_cast<int>(std::ceil(y1)));
    return rect;
}

DepthTexture::~DepthTexture() {
    if (fbo_ != 0) {
        glDeleteFramebuffers(1, &fbo_);
    }
}

// Prepares the shader and an empty framebuffer. The texture waits for the first Capture, when size
// and format are known.
bool DepthTexture::Init() {
    soft_ = MakeFlatShader(kSoftFragment);
    if (!soft_.program) {
        return false;
    }
    const GLuint p = soft_.program.get();
    uDepth_ = glGetUniformLocation(p, "uDepth");
    uScreen_ = glGetUniformLocation(p, "uScreen");
    uClip_ = glGetUniformLocation(p, "uClip");
    uSoft_ = glGetUniformLocation(p, "uSoft");
    glGenFramebuffers(1, &fbo_);
    ok_ = fbo_ != 0;
    return ok_;
}

// Keeps the present texture while size and format match. Otherwise it makes a new one, because
// glTexStorage2D storage cannot be resized, and attaches it to fbo_. False means no format or an
// incomplete framebuffer.
bool DepthTexture::Allocate(int width, int height, GLenum format) {
    if (format == 0) {
        return false;
    }
    if (texture_ && format == format_ && width == width_ && height == height_) {
        return true;
    }
    // Makes Capture check the first copy into the new texture for errors.
    copied_ = false;
    GLint drawFbo = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFbo);
    const Format f = FormatFor(format);
    GLuint id = 0;
    glGenTextures(1, &id);
    texture_ = GlTexture(id);
    glBindTexture(GL_TEXTURE_2D, id);
    // In OpenGL ES 3 a depth texture read without a compare mode needs nearest filters; with
    // linear ones it counts as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexStorage2D(GL_TEXTURE_2D, 1, f.internal, width, height);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(
        GL_DRAW_FRAMEBUFFER,
        f.format == GL_DEPTH_STENCIL ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
        GL_TEXTURE_2D, id, 0);
    // No colour here: only depth is copied.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    const bool complete = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFbo));
    format_ = format;
    width_ = width;
    height_ = height;
    return complete;
}

// Copies rect from the bound draw framebuffer's depth to the same place in texture_, then restores
// both bindings. An empty rect or size returns false but leaves ok_ alone, so a later frame can
// still succeed.
bool DepthTexture::Capture(int width, int height, const PixelRect& rect, GLenum depthFormat) {
    if (!ok_ || width <= 0 || height <= 0 || rect.empty()) {
        return false;
    }
    GLint drawFbo = 0, readFbo = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFbo);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFbo);
    // A nonzero depthFormat spares the queries that BoundDepthFormat would make on each call.
    if (!Allocate(width, height, depthFormat != 0 ? depthFormat : BoundDepthFormat())) {
        std::fprintf(stderr, "render: no depth texture on this device; soft edges are off\n");
        ok_ = false;
        return false;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(drawFbo));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
    // Only where particles are: a full screen's depth costs a software GL a lot.
    const int x0 = std::clamp(rect.x0, 0, width), x1 = std::clamp(rect.x1, 0, width);
    const int y0 = std::clamp(rect.y0, 0, height), y1 = std::clamp(rect.y1, 0, height);
    // Errors are read only until one copy into this texture has gone through, since glGetError can
    // make the CPU wait for the driver. Old errors are drained first, so the one read after the
    // blit belongs to it.
    const bool check = !copied_;
    if (check) {
        while (glGetError() != GL_NO_ERROR) {
        }
    }
    // Source and destination rects are equal, so a fragment finds its scene depth at its own
    // window position. GL allows only nearest filtering for depth.
    glBlitFramebuffer(x0, y0, x1, y1, x0, y0, x1, y1, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    const GLenum error = check ? glGetError() : GL_NO_ERROR;
    copied_ = error == GL_NO_ERROR;
    // Restored before the error is acted on, so the failing path leaves the caller's bindings
    // intact too.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFbo));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFbo));
    if (error != GL_NO_ERROR) {
        std::fprintf(stderr, "render: the depth copy is refused (0x%x); soft edges are off\n",
                     error);
        ok_ = false;
        return false;
    }
    return true;
}

void DepthTexture::BeginSoft(FlatBatch& batch, Frame& frame, float nearPlane, float farPlane,
                             float softness) {
    // Comes first because the uniform calls below act on the program in use, which has to be soft_
    // by then.
    batch.Begin(frame, frame.viewProj, true, &soft_);
    glActiveTexture(GL_TEXTURE0 + kSceneDepthUnit);
    glBindTexture(GL_TEXTURE_2D, texture_.get());
    // Back to unit 0, so that a later bind there does not replace the depth texture.
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(uDepth_, kSceneDepthUnit);
    // The size of the whole texture, not of the copied rect, since the shader divides window
    // coordinates by it.
    glUniform2f(uScreen_, static_cast<float>(width_), static_cast<float>(height_));
    glUniform2f(uClip_, nearPlane, farPlane);
    // The shader divides by this, so softness must be above zero.
    glUniform1f(uSoft_, softness);
}

}  // namespace render
