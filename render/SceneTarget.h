#pragma once
#include <GLES3/gl3.h>

#include "render/GlResources.h"
#include "render/RenderScale.h"

namespace render {

namespace gl_detail {
void FreeFramebuffer(GLuint id);
void FreeRenderbuffer(GLuint id);
}  // namespace gl_detail

using GlFramebuffer = GlName<gl_detail::FreeFramebuffer>;
using GlRenderbuffer = GlName<gl_detail::FreeRenderbuffer>;

// Where the 3D scene is drawn when it is not drawn straight into the frame: a
// framebuffer of a share of the frame's size, multisampled or not, that is then
// resolved and stretched over the frame before the canvas goes on top at full
// size. Buffers are made again only when the size or the sample count changes.
class SceneTarget {
public:
    // The depth (and stencil) of every buffer the scene is drawn into.
    static constexpr GLenum kDepthFormat = GL_DEPTH24_STENCIL8;

    // The most samples a scene target may use here: 4, or fewer where the
    // context allows fewer (0: no multisampling).
    static int MaxSamples();

    // Binds the scene's framebuffer for a frame of width x height at `quality`
    // and gives the scene's size; false (nothing bound, the size the frame's)
    // when the target cannot be made and the scene goes straight into the frame.
    bool Begin(int width, int height, const SceneQuality& quality, int& sceneWidth,
               int& sceneHeight);
    // Puts the scene into `out` (width x height) and leaves `out` bound.
    void End(GLuint out, int width, int height);

private:
    void Make(int width, int height, int samples);
    bool Complete();

    // Drawn into: multisampled when samples_ > 0, then resolved into `plain_`.
    GlFramebuffer multi_;
    GlRenderbuffer multiColor_;
    GlRenderbuffer multiDepth_;
    GlFramebuffer plain_;
    GlRenderbuffer plainColor_;
    GlRenderbuffer plainDepth_;
    int width_ = 0;
    int height_ = 0;
    int samples_ = -1;
    // MaxSamples, asked once: a query each frame may make a browser wait.
    int maxSamples_ = -1;
    bool broken_ = false;
    // Made, and not yet asked whether GL can draw into them.
    bool unchecked_ = false;
};

}  // namespace render
