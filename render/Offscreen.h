#pragma once
#include <string>

struct GLFWwindow;

namespace render {

// A GL ES 3 context without a visible window, drawing into a framebuffer of its
// own (colour, depth and stencil) of a fixed size: for screenshots, tests and
// benchmarks. Needs a display (a real one or Xvfb).
class OffscreenTarget {
public:
    OffscreenTarget(int width, int height);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    // False, with the reason in error(), when there is no display or no context.
    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Makes the context current and binds the framebuffer.
    void Bind();

private:
    GLFWwindow* window_ = nullptr;
    unsigned fbo_ = 0;
    unsigned color_ = 0;
    unsigned depthStencil_ = 0;
    int width_;
    int height_;
    bool ok_ = false;
    std::string error_;
};

}  // namespace render
