#pragma once
#include "render/FlatBatch.h"
#include "render/GlResources.h"

namespace engine {
class RenderWorld;
}

namespace render {

struct Frame;

// Pixels of the screen a set of particles may cover: x0, y0 inclusive, x1, y1
// exclusive, origin bottom-left; empty when x1 <= x0.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};
// Where the world's particles fall on the screen, with their size around them.
PixelRect ParticleScreenRect(engine::RenderWorld& world, const Frame& frame);

// The main camera's depth texture: a copy of the depth of the framebuffer being
// drawn, taken once the opaque scene is in, and the soft-particle shader that
// reads it so puffs and smoke fade where they meet the ground instead of being
// cut by it. Off for good once GL refuses a copy (the particles then draw hard).
class DepthTexture {
public:
    DepthTexture() = default;
    ~DepthTexture();
    DepthTexture(const DepthTexture&) = delete;
    DepthTexture& operator=(const DepthTexture&) = delete;

    // Compiles the soft shader and checks a depth texture can be made; false
    // when the device cannot.
    bool Init();
    bool ok() const { return ok_; }

    // Copies the depth of the bound draw framebuffer (width x height) within
    // `rect` (the rest of the texture keeps what it had); false, and off from then
    // on, when GL refuses. `depthFormat` is that framebuffer's sized depth format
    // when the caller made it; 0 asks GL, which makes a browser wait for its GPU.
    bool Capture(int width, int height, const PixelRect& rect, GLenum depthFormat = 0);
    GLuint texture() const { return texture_.get(); }

    // Starts the batch's run with the soft shader reading the captured depth of a
    // camera with those clip planes; particles pushed after this fade within
    // `softness` metres of what lies behind them.
    void BeginSoft(FlatBatch& batch, Frame& frame, float nearPlane, float farPlane,
                   float softness = 0.35f);

private:
    // Matches the bound framebuffer's depth (and stencil) bits, as a copy requires.
    bool Allocate(int width, int height, GLenum format);

    FlatShader soft_;
    GLint uDepth_ = -1, uScreen_ = -1, uClip_ = -1, uSoft_ = -1;
    GlTexture texture_;
    GLuint fbo_ = 0;
    int width_ = 0, height_ = 0;
    GLenum format_ = 0;
    bool ok_ = false;
    // Whether a copy into the current texture has been seen to work: only that
    // first one asks for GL errors, since asking makes a browser wait for its GPU.
    bool copied_ = false;
};

}  // namespace render
