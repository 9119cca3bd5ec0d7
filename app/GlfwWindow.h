#pragma once
#include <memory>
#include <string>

#include "app/FrameLoop.h"
#include "app/SceneDraw.h"

struct GLFWwindow;
class PlatformInput;

namespace render {
class Renderer;
}

// The native host of the frame loop: a GLFW window with an OpenGL ES 3 context and
// the game's renderer. Visible, it draws into the window; offscreen, into a
// framebuffer of the asked size behind a hidden window, whatever the display. The
// left mouse button is the first finger; C and F are the debug keys.
class GlfwWindow : public FrameHost {
public:
    ~GlfwWindow() override;
    GlfwWindow(const GlfwWindow&) = delete;
    GlfwWindow& operator=(const GlfwWindow&) = delete;

    // None (with a message on stderr) when there is no display or no GLES 3.
    static std::unique_ptr<GlfwWindow> Open(int width, int height, bool visible, const char* title);

    // Compiles the renderer's programs; false when the context cannot run them.
    bool InitRenderer();
    // Hands the mouse, the keys and the window's focus to `input` (none: ignore them).
    void ConnectInput(PlatformInput* input);
    void SetSwapInterval(int interval);
    // Seconds on GLFW's clock, for the frame timer.
    static double Now();
    // Ctrl-C or a terminate signal closes the window like its close button, so
    // the quit notices run and a recording ends cleanly.
    static void CloseOnSignals();

    void PollEvents() override;
    void DrawableSize(int& width, int& height) override;
    void Draw(engine::Runtime& runtime, int width, int height) override;
    void Present() override;
    bool CloseRequested() override;
    void Resize(int width, int height) override;
    bool SaveFrame(engine::Runtime& runtime, const std::string& file, std::string& error) override;

    render::Renderer& renderer() { return *renderer_; }

private:
    explicit GlfwWindow(GLFWwindow* window);
    // The offscreen target of width x height; false when GL cannot make it.
    bool MakeTarget(int width, int height);

    GLFWwindow* window_ = nullptr;
    std::unique_ptr<render::Renderer> renderer_;
    // Only a visible window adapts its scene's quality.
    SceneQualityControl quality_;
    bool offscreen_ = false;
    unsigned fbo_ = 0;
    unsigned rbo_[2] = {0, 0};
    int width_ = 0;
    int height_ = 0;
};
