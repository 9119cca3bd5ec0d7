/*
 * Shows the game through GLFW and OpenGL ES 3.0, in a visible window or, when opened hidden, in an
 * offscreen framebuffer. Open makes the context current before anything touches GL; InitRenderer
 * has to succeed before the first Draw. After ConnectInput, the GLFW callbacks that run inside
 * PollEvents pass touches, keys, scrolling and focus to the PlatformInput. offscreen_ chooses
 * where sizes come from and how a frame ends, while fbo_ names the framebuffer to draw into and
 * stays 0, GL's default one, for a visible window.
 */
#include "app/GlfwWindow.h"

#include <algorithm>
#include <csignal>
#include <cstdio>

#include <GLES3/gl3.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "app/PlatformInput.h"
#include "app/SceneDraw.h"
#include "engine/DeveloperTools.h"
#include "engine/Input.h"
#include "render/Renderer.h"

namespace {

// Window pixels to screen pixels, origin bottom-left.
engine::Vec2 CursorOnScreen(GLFWwindow* window) {
    double x = 0.0, y = 0.0;
    glfwGetCursorPos(window, &x, &y);
    int ww = 1, wh = 1, fw = 1, fh = 1;
    glfwGetWindowSize(window, &ww, &wh);
    glfwGetFramebufferSize(window, &fw, &fh);
    // The cursor comes in window units from the top left. With an 800 x 1600 framebuffer behind a
    // 400 x 800 window both scales are 2, so (100, 200) becomes (200, 1600 - 400) = (200, 1200). A
    // zero-sized window falls back to scale 1 to avoid dividing by zero.
    const double sx = ww > 0 ? static_cast<double>(fw) / ww : 1.0;
    const double sy = wh > 0 ? static_cast<double>(fh) / wh : 1.0;
    return {static_cast<float>(x * sx), static_cast<float>(fh - y * sy)};
}

// A signal handler may do very little, so it only sets this flag, of the type the standard allows
// for it; CloseRequested reads it on the normal path.
volatile std::sig_atomic_t g_closeSignal = 0;

PlatformInput* InputOf(GLFWwindow* window) {
    return static_cast<PlatformInput*>(glfwGetWindowUserPointer(window));
}

// Keys held down to steer the developer's tools (test movement, model viewer).
engine::KeyCode HeldKey(int key) {
    switch (key) {
        case GLFW_KEY_LEFT:
            return engine::KeyCode::LeftArrow;
        case GLFW_KEY_RIGHT:
            return engine::KeyCode::RightArrow;
        case GLFW_KEY_UP:
            return engine::KeyCode::UpArrow;
        case GLFW_KEY_DOWN:
            return engine::KeyCode::DownArrow;
        case GLFW_KEY_W:
            return engine::KeyCode::W;
        case GLFW_KEY_A:
            return engine::KeyCode::A;
        case GLFW_KEY_S:
            return engine::KeyCode::S;
        case GLFW_KEY_D:
            return engine::KeyCode::D;
        case GLFW_KEY_N:
            return engine::KeyCode::N;
        case GLFW_KEY_P:
            return engine::KeyCode::P;
        case GLFW_KEY_SPACE:
            return engine::KeyCode::Space;
        default:
            return engine::KeyCode::None;
    }
}

}  // namespace

std::unique_ptr<GlfwWindow> GlfwWindow::Open(int width, int height, bool visible,
                                             const char* title) {
    // Set before glfwInit, which GLFW permits, so that a failing start is reported too.
    glfwSetErrorCallback(
        [](int, const char* message) { std::fprintf(stderr, "pullrun: %s\n", message); });
    if (!glfwInit()) {
        return nullptr;
    }
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_VISIBLE, visible ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    // A hidden window is needed only for its context, so 64 x 64 is asked for and MakeTarget gets
    // the requested size.
    GLFWwindow* window = visible ? glfwCreateWindow(width, height, title, nullptr, nullptr)
                                 : glfwCreateWindow(64, 64, title, nullptr, nullptr);
    if (window == nullptr) {
        // No GlfwWindow exists yet, so its destructor cannot do this.
        glfwTerminate();
        return nullptr;
    }
    glfwMakeContextCurrent(window);
    // From here the destructor cleans up, including when the offscreen target fails and out is
    // dropped.
    std::unique_ptr<GlfwWindow> out(new GlfwWindow(window));
    if (!visible) {
        out->offscreen_ = true;
        if (!out->MakeTarget(width, height)) {
            std::fprintf(stderr, "pullrun: the offscreen framebuffer is incomplete\n");
            return nullptr;
        }
    }
    return out;
}

GlfwWindow::GlfwWindow(GLFWwindow* window)
    : window_(window), renderer_(std::make_unique<render::Renderer>()) {}

GlfwWindow::~GlfwWindow() {
    // GL objects go while the context is still there.
    renderer_.reset();
    if (fbo_ != 0) {
        glDeleteFramebuffers(1, &fbo_);
        glDeleteRenderbuffers(2, rbo_);
    }
    glfwDestroyWindow(window_);
    // This shuts down GLFW as a whole and with it any other window, so the lifetimes of two
    // GlfwWindow objects must not overlap.
    glfwTerminate();
}

bool GlfwWindow::MakeTarget(int width, int height) {
    // The names are made once and only the storage is replaced on later calls, so Resize can come
    // back here. rbo_[0] holds colour and rbo_[1] depth.
    if (fbo_ == 0) {
        glGenFramebuffers(1, &fbo_);
        glGenRenderbuffers(2, rbo_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, rbo_[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, rbo_[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rbo_[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rbo_[1]);
    width_ = width;
    height_ = height;
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

bool GlfwWindow::InitRenderer() {
    if (!renderer_->Init()) {
        return false;
    }
    quality_.Start();
    return true;
}

void GlfwWindow::ConnectInput(PlatformInput* input) {
    // GLFW callbacks are plain functions without captures, so they find the input through the
    // window's user pointer. It is not owned here and must outlive the callbacks or be replaced;
    // null makes them do nothing.
    glfwSetWindowUserPointer(window_, input);
    glfwSetMouseButtonCallback(window_, [](GLFWwindow* w, int button, int action, int) {
        PlatformInput* in = InputOf(w);
        if (in == nullptr || button != GLFW_MOUSE_BUTTON_LEFT) {
            return;
        }
        if (action == GLFW_PRESS) {
            in->FingerDown(CursorOnScreen(w));
        } else if (action == GLFW_RELEASE) {
            in->FingerUp(CursorOnScreen(w));
        }
    });
    glfwSetCursorPosCallback(window_, [](GLFWwindow* w, double, double) {
        PlatformInput* in = InputOf(w);
        // A finger has no hover: movement counts only while the left button is down.
        if (in != nullptr && glfwGetMouseButton(w, GLFW_MOUSE_BUTTON_LEFT) == GLFW_PRESS) {
            in->FingerMove(CursorOnScreen(w));
        }
    });
    glfwSetKeyCallback(window_, [](GLFWwindow* w, int key, int, int action, int) {
        PlatformInput* in = InputOf(w);
        // The debug keys and the tools' keys reach the game only in the developer's window.
        if (in == nullptr || !engine::DeveloperTools::Enabled()) {
            return;
        }
        if (action == GLFW_PRESS && key == GLFW_KEY_C) {
            in->PressKey(engine::KeyCode::C);
        } else if (action == GLFW_PRESS && key == GLFW_KEY_F) {
            in->PressKey(engine::KeyCode::F);
        } else if (action == GLFW_PRESS && key == GLFW_KEY_R) {
            // Reloads edited tables while they are watched; nothing otherwise.
            in->PressKey(engine::KeyCode::R);
        } else if (const engine::KeyCode held = HeldKey(key); held != engine::KeyCode::None) {
            // GLFW's repeat action matches neither branch, so a key held down is one press and one
            // release.
            if (action == GLFW_PRESS) {
                in->PressKey(held);
            } else if (action == GLFW_RELEASE) {
                in->ReleaseKey(held);
            }
        }
    });
    glfwSetScrollCallback(window_, [](GLFWwindow* w, double, double y) {
        if (PlatformInput* in = InputOf(w)) {
            in->Scroll(static_cast<float>(y));
        }
    });
    glfwSetWindowFocusCallback(window_, [](GLFWwindow* w, int focused) {
        if (PlatformInput* in = InputOf(w)) {
            in->Focus(focused == GLFW_TRUE);
        }
    });
}

void GlfwWindow::SetSwapInterval(int interval) {
    glfwSwapInterval(interval);
}

void GlfwWindow::CloseOnSignals() {
    auto onSignal = [](int) { g_closeSignal = 1; };
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
}

double GlfwWindow::Now() {
    return glfwGetTime();
}

void GlfwWindow::PollEvents() {
    glfwPollEvents();
}

void GlfwWindow::DrawableSize(int& width, int& height) {
    if (offscreen_) {
        width = width_;
        height = height_;
    } else {
        glfwGetFramebufferSize(window_, &width, &height);
        // The touch slop is in the desktop's logical pixels: framebuffer pixels per
        // window unit where the system scales windows, else the monitor's scale.
        int ww = 0, wh = 0;
        glfwGetWindowSize(window_, &ww, &wh);
        float sx = 1.0f, sy = 1.0f;
        glfwGetWindowContentScale(window_, &sx, &sy);
        // The guard avoids dividing by zero. A 1600 pixel framebuffer over 800 window units gives
        // 2 if the monitor's scale is no larger; where both are 1600 and that scale is 1.5, the
        // ratio 1 loses and 1.5 is used.
        if (ww > 0) {
            engine::Input::Current().SetPixelsPerDp(
                std::max(static_cast<float>(width) / static_cast<float>(ww), sx));
        }
    }
}

void GlfwWindow::Draw(engine::Runtime& runtime, int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    // The window's quality control is fed real time, so offscreen frames are left out of it.
    if (!offscreen_) {
        quality_.BeforeDraw(*renderer_, Now(), height);
    }
    DrawScene(*renderer_, runtime, width, height);
}

void GlfwWindow::Present() {
    if (offscreen_) {
        // Nobody sees it; finishing keeps the driver from queueing frames without end.
        glFinish();
    } else {
        glfwSwapBuffers(window_);
    }
}

bool GlfwWindow::CloseRequested() {
    // Nothing here clears either mark, so once a signal has come this stays true.
    return glfwWindowShouldClose(window_) != 0 || g_closeSignal != 0;
}

void GlfwWindow::Resize(int width, int height) {
    if (width <= 0 || height <= 0) {
        return;
    }
    if (offscreen_) {
        // The storage is replaced at once and its contents are undefined until the next Draw.
        MakeTarget(width, height);
    } else {
        glfwSetWindowSize(window_, width, height);
    }
}

bool GlfwWindow::SaveFrame(engine::Runtime& runtime, const std::string& file, std::string& error) {
    int width = 0, height = 0;
    DrawableSize(width, height);
    if (width <= 0 || height <= 0) {
        error = "there is no frame to write (the window is minimised)";
        return false;
    }
    // Drawn again from the same state, at full size, and read before it would be
    // shown; the next frame takes up the window's own quality again.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    renderer_->SetSceneQuality({1.0f, false});
    DrawScene(*renderer_, runtime, width, height);
    if (!render::SaveFramebufferPng(file, width, height)) {
        error = "cannot write " + file;
        return false;
    }
    return true;
}
