#pragma once
#include <vector>

#include "engine/Math.h"
#include "engine/ui/Rect.h"
#include "render/GlResources.h"

namespace render {

struct Frame;

struct FlatVertex {
    engine::Vec3 pos;
    engine::Vec2 uv;
    engine::Vec4 color;
};

// Textured, vertex-coloured triangles streamed each frame, flushed as one draw
// per texture change: lines, particles, 3D text, shadows and the canvas.
class FlatBatch {
public:
    bool Init();
    // Starts a run of drawing with that matrix; fog only for the world.
    void Begin(Frame& frame, const engine::Mat4& viewProj, bool fog);
    // Draws what is queued with the texture bound so far, then switches to `texture`.
    void UseTexture(GLuint texture);
    void Flush();
    // a bottom-left, b bottom-right, c top-right, d top-left; uv with its origin
    // bottom-left like sprite rects.
    void PushQuad(const engine::Vec3& a, const engine::Vec3& b, const engine::Vec3& c,
                  const engine::Vec3& d, const engine::Rect& uv, const engine::Vec4& color);
    void PushTriangle(const FlatVertex& a, const FlatVertex& b, const FlatVertex& c);
    GLuint texture() const { return texture_; }

private:
    GlProgram program_;
    GlVertexArray vao_;
    GlBuffer vbo_;
    struct {
        GLint viewProj, cameraPos, tex, fogColor, fog;
    } u_{};
    std::vector<FlatVertex> verts_;
    GLuint texture_ = 0;
    Frame* frame_ = nullptr;
};

}  // namespace render
