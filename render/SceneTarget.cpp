#include "render/SceneTarget.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "render/GlState.h"

namespace render {

namespace gl_detail {
void FreeFramebuffer(GLuint id) {
    glDeleteFramebuffers(1, &id);
}
void FreeRenderbuffer(GLuint id) {
    glDeleteRenderbuffers(1, &id);
}
}  // namespace gl_detail

namespace {

GLuint NewFramebuffer() {
    GLuint id = 0;
    glGenFramebuffers(1, &id);
    return id;
}

// A renderbuffer of `format`, multisampled when `samples` > 0.
GLuint NewRenderbuffer(GLenum format, int width, int height, int samples) {
    GLuint id = 0;
    glGenRenderbuffers(1, &id);
    glBindRenderbuffer(GL_RENDERBUFFER, id);
    if (samples > 0) {
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
    } else {
        glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
    }
    return id;
}

// To both points, not the combined one: a query of the depth attachment (the
// depth texture's copy asks for its format) then answers in every browser.
void AttachDepthStencil(GLuint renderbuffer) {
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, renderbuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, renderbuffer);
}

}  // namespace

int SceneTarget::MaxSamples() {
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    return std::clamp(static_cast<int>(most), 0, 4);
}

void SceneTarget::Make(int width, int height, int samples) {
    width_ = width;
    height_ = height;
    samples_ = samples;
    plain_.reset(NewFramebuffer());
    plainColor_.reset(NewRenderbuffer(GL_RGBA8, width, height, 0));
    glBindFramebuffer(GL_FRAMEBUFFER, plain_.get());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              plainColor_.get());
    if (samples > 0) {
        // Drawn into the multisampled one only, so this one needs no depth.
        plainDepth_.reset();
        multi_.reset(NewFramebuffer());
        multiColor_.reset(NewRenderbuffer(GL_RGBA8, width, height, samples));
        multiDepth_.reset(NewRenderbuffer(kDepthFormat, width, height, samples));
        glBindFramebuffer(GL_FRAMEBUFFER, multi_.get());
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  multiColor_.get());
        AttachDepthStencil(multiDepth_.get());
    } else {
        multi_.reset();
        multiColor_.reset();
        multiDepth_.reset();
        plainDepth_.reset(NewRenderbuffer(kDepthFormat, width, height, 0));
        AttachDepthStencil(plainDepth_.get());
    }
    // Asked a frame later: asking now would make a browser wait for its GPU to
    // make the buffers, which on the first frame holds up the first picture.
    unchecked_ = true;
}

bool SceneTarget::Complete() {
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    const auto complete = [](GLuint fbo) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    };
    const bool ok = complete(plain_.get()) && (samples_ <= 0 || complete(multi_.get()));
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    return ok;
}

bool SceneTarget::Begin(int width, int height, const SceneQuality& quality, int& sceneWidth,
                        int& sceneHeight) {
    sceneWidth = width;
    sceneHeight = height;
    if (quality.multisample && maxSamples_ < 0) {
        maxSamples_ = MaxSamples();
    }
    const int samples = quality.multisample ? maxSamples_ : 0;
    const float scale = std::clamp(quality.scale, 0.25f, 1.0f);
    // Full size without multisampling still goes through the target: the scene's
    // buffers keep one format whatever the quality, so nothing that reads them
    // (the depth copy) meets another kind of framebuffer from one frame to the next.
    if (broken_ || width <= 0 || height <= 0) {
        return false;
    }
    const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
    if (unchecked_) {
        unchecked_ = false;
        if (!Complete()) {
            // Drawn straight into the frame from now on, as without a target.
            std::fprintf(stderr,
                         "render: the scene's framebuffer is incomplete; drawing at full size\n");
            broken_ = true;
            multi_.reset();
            plain_.reset();
            return false;
        }
    }
    if (w != width_ || h != height_ || samples != samples_) {
        Make(w, h, samples);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, samples_ > 0 ? multi_.get() : plain_.get());
    sceneWidth = w;
    sceneHeight = h;
    return true;
}

void SceneTarget::End(GLuint out, int width, int height) {
    // Blits are clipped by the scissor box.
    SetEnabled(GL_SCISSOR_TEST, false);
    if (samples_ > 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, multi_.get());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, plain_.get());
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, plain_.get());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, out);
    const bool same = width_ == width && height_ == height;
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                      same ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, out);
}

}  // namespace render
