#pragma once
#include <memory>

#include "app/FrameLoop.h"

struct GLFWwindow;

namespace render {
class Renderer;
}

// A GLFW window with an OpenGL ES 3 context and the game's renderer: the native
// host of the frame loop. The left mouse button is the first finger; C and F are
// the debug keys.
class GlfwWindow : public FrameHost {
public:
    ~GlfwWindow() override;
    GlfwWindow(const GlfwWindow&) = delete;
    GlfwWindow& operator=(const GlfwWindow&) = delete;

    // None (with a message on stderr) when there is no display or no GLES 3.
    static std::unique_ptr<GlfwWindow> Open(int width, int height, bool visible, const char* title);

    // Compiles the renderer's programs; false when the context cannot run them.
    bool InitRenderer();
    // Forwards the mouse and keys to the engine's input.
    void ConnectInput();
    void SetSwapInterval(int interval);

    void PollEvents() override;
    void DrawableSize(int& width, int& height) override;
    void Draw(engine::Runtime& runtime, int width, int height) override;
    void Present() override;
    bool CloseRequested() override;

    render::Renderer& renderer() { return *renderer_; }

private:
    explicit GlfwWindow(GLFWwindow* window);

    GLFWwindow* window_ = nullptr;
    std::unique_ptr<render::Renderer> renderer_;
};
