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

// A program for the batch's triangles: its vertex shader with a fragment shader
// of one's own (reading vUv, vColor and vFog, with uTex and uFogColor), and the
// locations the batch sets.
struct FlatShader {
    GlProgram program;
    GLint viewProj = -1, cameraPos = -1, tex = -1, fogColor = -1, fog = -1, coverage = -1;
};

// What a texture's texels hold: colours, or ink coverage in the red channel
// alone (the font atlas), drawn as white with that coverage as alpha.
enum class Texels { Color, Coverage };
// An empty program (with the log on stderr) when it does not link.
FlatShader MakeFlatShader(const char* fragmentSource);

// Textured, vertex-coloured triangles streamed each frame, flushed as one draw
// per texture change: lines, particles, 3D text, shadows and the canvas.
class FlatBatch {
public:
    bool Init();
    // Starts a run of drawing with that matrix; fog only for the world. With a
    // shader of its own the run draws with that one (its further uniforms are the
    // caller's to set after this).
    void Begin(Frame& frame, const engine::Mat4& viewProj, bool fog,
               const FlatShader* shader = nullptr);
    // Draws what is queued with the texture bound so far, then switches to `texture`.
    void UseTexture(GLuint texture, Texels texels = Texels::Color);
    void Flush();
    // a bottom-left, b bottom-right, c top-right, d top-left; uv with its origin
    // bottom-left like sprite rects.
    void PushQuad(const engine::Vec3& a, const engine::Vec3& b, const engine::Vec3& c,
                  const engine::Vec3& d, const engine::Rect& uv, const engine::Vec4& color);
    void PushTriangle(const FlatVertex& a, const FlatVertex& b, const FlatVertex& c);
    GLuint texture() const { return texture_; }

private:
    FlatShader own_;
    // The program of the run, and what its coverage switch was last set to.
    const FlatShader* shader_ = nullptr;
    Texels programTexels_ = Texels::Color;
    Texels texels_ = Texels::Color;
    GlVertexArray vao_;
    GlBuffer vbo_;
    std::vector<FlatVertex> verts_;
    GLuint texture_ = 0;
    Frame* frame_ = nullptr;
};

}  // namespace render
