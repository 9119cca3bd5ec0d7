/*
 * Opens a hidden window just for its GL ES 3 context and draws into renderbuffers of the requested
 * size, whatever the window's own size. The constructor stops at the first failure and leaves the
 * reason in error_. From then on window_ tells Bind and the destructor whether there is a context
 * to work with.
 */
#include "render/Offscreen.h"

#define GLFW_INCLUDE_NONE
#include <GLES3/gl3.h>
#include <GLFW/glfw3.h>

#include <cstdlib>

namespace render {

OffscreenTarget::OffscreenTarget(int width, int height) : width_(width), height_(height) {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    if ((display == nullptr || *display == '\0') && (wayland == nullptr || *wayland == '\0')) {
        error_ = "no display (run under xvfb-run -a)";
        return;
    }
    if (!glfwInit()) {
        error_ = "the window library cannot start";
        return;
    }
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    window_ = glfwCreateWindow(64, 64, "pullrun offscreen", nullptr, nullptr);
    if (window_ == nullptr) {
        error_ = "no OpenGL ES 3 context";
        // Shut down here, because the destructor returns early when there is no window.
        glfwTerminate();
        return;
    }
    glfwMakeContextCurrent(window_);
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &color_);
    glGenRenderbuffers(1, &depthStencil_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depthStencil_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              depthStencil_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error_ = "the offscreen framebuffer is incomplete";
        // The window stays, so the destructor still releases the GL objects made above.
        return;
    }
    ok_ = true;
}

OffscreenTarget::~OffscreenTarget() {
    if (window_ == nullptr) {
        return;
    }
    // GL deletes names in the current context, which may be another one by now; this has to come
    // before the window and its context go.
    glfwMakeContextCurrent(window_);
    glDeleteFramebuffers(1, &fbo_);
    glDeleteRenderbuffers(1, &color_);
    glDeleteRenderbuffers(1, &depthStencil_);
    glfwDestroyWindow(window_);
    glfwTerminate();
}

void OffscreenTarget::Bind() {
    if (window_ == nullptr) {
        return;
    }
    glfwMakeContextCurrent(window_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
}

}  // namespace render
