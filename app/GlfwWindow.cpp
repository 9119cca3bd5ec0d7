#include "app/GlfwWindow.h"

#include <cstdio>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "app/SceneDraw.h"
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
    const double sx = ww > 0 ? static_cast<double>(fw) / ww : 1.0;
    const double sy = wh > 0 ? static_cast<double>(fh) / wh : 1.0;
    return {static_cast<float>(x * sx), static_cast<float>(fh - y * sy)};
}

}  // namespace

std::unique_ptr<GlfwWindow> GlfwWindow::Open(int width, int height, bool visible,
                                             const char* title) {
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
    GLFWwindow* window = glfwCreateWindow(width, height, title, nullptr, nullptr);
    if (window == nullptr) {
        glfwTerminate();
        return nullptr;
    }
    glfwMakeContextCurrent(window);
    return std::unique_ptr<GlfwWindow>(new GlfwWindow(window));
}

GlfwWindow::GlfwWindow(GLFWwindow* window)
    : window_(window), renderer_(std::make_unique<render::Renderer>()) {}

GlfwWindow::~GlfwWindow() {
    // The renderer's GL objects go while the context is still there.
    renderer_.reset();
    glfwDestroyWindow(window_);
    glfwTerminate();
}

bool GlfwWindow::InitRenderer() {
    return renderer_->Init();
}

void GlfwWindow::ConnectInput() {
    glfwSetMouseButtonCallback(window_, [](GLFWwindow* w, int button, int action, int) {
        if (button != GLFW_MOUSE_BUTTON_LEFT) {
            return;
        }
        if (action == GLFW_PRESS) {
            engine::Input::Current().FingerDown(0, CursorOnScreen(w));
        } else if (action == GLFW_RELEASE) {
            engine::Input::Current().FingerUp(0, CursorOnScreen(w));
        }
    });
    glfwSetCursorPosCallback(window_, [](GLFWwindow* w, double, double) {
        if (glfwGetMouseButton(w, GLFW_MOUSE_BUTTON_LEFT) == GLFW_PRESS) {
            engine::Input::Current().FingerMove(0, CursorOnScreen(w));
        }
    });
    glfwSetKeyCallback(window_, [](GLFWwindow*, int key, int, int action, int) {
        if (action != GLFW_PRESS) {
            return;
        }
        if (key == GLFW_KEY_C) {
            engine::Input::Current().PressKey(engine::KeyCode::C);
        } else if (key == GLFW_KEY_F) {
            engine::Input::Current().PressKey(engine::KeyCode::F);
        }
    });
}

void GlfwWindow::SetSwapInterval(int interval) {
    glfwSwapInterval(interval);
}

void GlfwWindow::PollEvents() {
    glfwPollEvents();
}

void GlfwWindow::DrawableSize(int& width, int& height) {
    glfwGetFramebufferSize(window_, &width, &height);
}

void GlfwWindow::Draw(engine::Runtime& runtime, int width, int height) {
    DrawScene(*renderer_, runtime, width, height);
}

void GlfwWindow::Present() {
    glfwSwapBuffers(window_);
}

bool GlfwWindow::CloseRequested() {
    return glfwWindowShouldClose(window_) != 0;
}
