#pragma once
#include <cmath>
#include <cstdint>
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
    // 1 reads the coverage texture (white ink, its red as alpha), 0 the colour one.
    float ink = 0.0f;
};

// A program for the batch's triangles: its vertex shader with a fragment shader
// of one's own (reading vUv, vColor, vFog and vInk, with uTex, uCoverage and
// uFogColor), and the locations the batch sets.
struct FlatShader {
    GlProgram program;
    GLint viewProj = -1, cameraPos = -1, tex = -1, fogColor = -1, fog = -1, coverage = -1;
    // What the uniforms were last set to. Uniforms belong to the program, so this
    // lives and dies with it: a program made again under a reused name starts unset.
    struct Set {
        bool samplers = false, matrix = false;
        engine::Mat4 viewProj{0.0f};
        engine::Vec3 cameraPos{NAN}, fogColor{NAN}, fog{NAN};
    };
    Set set;
};

// What a texture's texels hold: colours, or ink coverage in the red channel
// alone (the font atlas), drawn as white with that coverage as alpha.
enum class Texels { Color, Coverage };

// An empty program (with the log on stderr) when it does not link.
FlatShader MakeFlatShader(const char* fragmentSource);

// Textured, vertex-coloured quads streamed each frame, flushed as one draw per
// texture change: lines, particles, 3D text, shadows and the canvas. Each vertex
// reads either the colour texture or the coverage texture, so texts and sprites
// on one page draw together. Colours go to GL as bytes (clamped to 0..1), and a
// quad is four vertices indexed by a buffer made once.
//
// Between runs other passes bind what they like, except that every pass leaves
// texture unit 0 active and unit kCoverageUnit alone.
class FlatBatch {
public:
    bool Init();
    // Starts a run of drawing with that matrix; fog only for the world. With a
    // shader of its own the run draws with that one (its further uniforms are the
    // caller's to set after this). Uniforms are set only where they changed.
    void Begin(Frame& frame, const engine::Mat4& viewProj, bool fog, FlatShader* shader = nullptr);
    // Draws what is queued with the textures so far, then switches to `texture`
    // for colour texels.
    void UseTexture(GLuint texture);
    // Likewise for coverage texels.
    void UseCoverage(GLuint texture);
    // Something else bound textures on unit 0 during the run (an upload): bind
    // again before the next draw.
    void ForgetTextureBinding() { bound_ = kUnknown; }
    void Flush();
    // a bottom-left, b bottom-right, c top-right, d top-left; uv with its origin
    // bottom-left like sprite rects.
    void PushQuad(const engine::Vec3& a, const engine::Vec3& b, const engine::Vec3& c,
                  const engine::Vec3& d, const engine::Rect& uv, const engine::Vec4& color,
                  Texels texels = Texels::Color);
    // A quad of its own corners, in order round it (drawn as a b c and a c d).
    void PushQuad(const FlatVertex& a, const FlatVertex& b, const FlatVertex& c,
                  const FlatVertex& d);
    void PushTriangle(const FlatVertex& a, const FlatVertex& b, const FlatVertex& c);
    GLuint texture() const { return texture_; }

private:
    static constexpr GLuint kUnknown = ~GLuint{0};
    // A run's indices are 16-bit: at most this many quads a draw.
    static constexpr std::size_t kMaxQuads = 65536 / 4;

    // A vertex as GL reads it.
    struct Packed {
        engine::Vec3 pos;
        engine::Vec2 uv;
        std::uint8_t color[4];
        // 255 for coverage texels; the rest pads the vertex to four bytes.
        std::uint8_t ink[4];
    };
    static_assert(sizeof(Packed) == 28);
    static void Pack(Packed& out, const engine::Vec3& pos, const engine::Vec2& uv,
                     const std::uint8_t (&color)[4], std::uint8_t ink);
    // Room for one more quad, flushing first when the run is full.
    Packed* NextQuad(bool inked);

    FlatShader own_;
    FlatShader* shader_ = nullptr;
    GlVertexArray vao_;
    GlBuffer vbo_, quadIndices_;
    std::vector<Packed> verts_;
    long triangles_ = 0;
    GLuint texture_ = 0, coverage_ = 0;
    // Whether what is queued reads colour texels, coverage texels: a texture that
    // no queued vertex reads can change without a draw.
    bool colorQueued_ = false, inkQueued_ = false;
    // What the batch knows to be bound: unit 0 and the arrays only within a run,
    // the coverage unit until a texture is deleted (its name may come back).
    GLuint bound_ = kUnknown, boundCoverage_ = kUnknown;
    int coverageDeletions_ = -1;
    bool arraysBound_ = false;
    Frame* frame_ = nullptr;
};

}  // namespace render
