/*
 * Collects coloured, textured quads on the CPU and draws them in as few calls as texture changes
 * allow. Init builds the shader, the vertex layout and a shared index buffer; Begin picks a
 * program and sets its uniforms; the Push methods pack corners into verts_; Flush uploads and
 * draws them. A texture switch, a full run or the caller brings on the Flush. Begin discards what
 * is still queued, so a run must end with a Flush. During a run other code may not change the
 * program, the vertex array or the array buffer, since the batch does not bind them again.
 */
#include "render/FlatBatch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <vector>

#include "render/Frame.h"

namespace render {

namespace {

// There is no model matrix, so callers transform positions first. uFog holds the start distance,
// the full distance and a switch of 0 or 1: with 70, 190 and 1, a vertex 130 away gets (130 - 70)
// / 120 = 0.5. The max keeps equal distances from dividing by zero.
const char* kFlatVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aInk;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec3 uFog;
out vec2 vUv;
out vec4 vColor;
out float vFog;
out float vInk;
void main() {
    vUv = aUv;
    vColor = aColor;
    vInk = aInk;
    vFog = uFog.z * clamp((length(aPos - uCameraPos) - uFog.x) / max(uFog.y - uFog.x, 0.001),
                          0.0, 1.0);
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// vInk is equal on the four corners of a quad, so the mix picks one texel rather than blending
// two. Fog tints the colour and leaves alpha alone.
const char* kFlatFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
in float vFog;
in float vInk;
uniform sampler2D uTex;
uniform sampler2D uCoverage;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
    // Both read outside any branch, so the coverage's mip choice sees whole quads.
    vec4 t = texture(uTex, vUv);
    float ink = texture(uCoverage, vUv).r;
    // The coverage texture has its ink in red alone: white ink, red as alpha.
    t = mix(t, vec4(1.0, 1.0, 1.0, ink), vInk);
    vec4 c = t * vColor;
    fragColor = vec4(mix(c.rgb, uFogColor, vFog), c.a);
}
)";

}  // namespace

// Uniforms a shader does not use come back as -1, which Begin and Flush check for. After a failed
// link the empty program is what tells the caller.
FlatShader MakeFlatShader(const char* fragmentSource) {
    FlatShader s;
    s.program = LinkProgram(kFlatVertex, fragmentSource);
    if (!s.program) {
        return s;
    }
    const GLuint p = s.program.get();
    s.viewProj = glGetUniformLocation(p, "uViewProj");
    s.cameraPos = glGetUniformLocation(p, "uCameraPos");
    s.tex = glGetUniformLocation(p, "uTex");
    s.fogColor = glGetUniformLocation(p, "uFogColor");
    s.fog = glGetUniformLocation(p, "uFog");
    s.coverage = glGetUniformLocation(p, "uCoverage");
    return s;
}

bool FlatBatch::Init() {
    // A new context, or new passes in one: its switches are not known yet.
    ForgetGlState();
    own_ = MakeFlatShader(kFlatFragment);
    if (!own_.program) {
        return false;
    }
    vao_ = MakeVertexArray();
    vbo_ = MakeBuffer();
    quadIndices_ = MakeBuffer();
    // The vertex array records the buffer bound at each glVertexAttribPointer call, and the
    // element buffer bound while it is current, so the order of binds matters down to the unbind.
    glBindVertexArray(vao_.get());
    glBindBuffer(GL_ARRAY_BUFFER, vbo_.get());
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Packed),
                          reinterpret_cast<void*>(offsetof(Packed, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Packed),
                          reinterpret_cast<void*>(offsetof(Packed, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Packed),
                          reinterpret_cast<void*>(offsetof(Packed, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Packed),
                          reinterpret_cast<void*>(offsetof(Packed, ink)));
    // Every quad a b c d is drawn as a b c and a c d; the vertex array keeps it.
    std::vector<std::uint16_t> indices(kMaxQuads * 6);
    for (std::size_t q = 0; q < kMaxQuads; ++q) {
        // Quad 2 starts at vertex 8 and gives 8 9 10 and 8 10 11.
        const auto base = static_cast<std::uint16_t>(q * 4);
        const std::uint16_t quad[6] = {
            base, static_cast<std::uint16_t>(base + 1), static_cast<std::uint16_t>(base + 2),
            base, static_cast<std::uint16_t>(base + 2), static_cast<std::uint16_t>(base + 3)};
        std::copy(std::begin(quad), std::end(quad), indices.begin() + static_cast<long>(q * 6));
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndices_.get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)), indices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    verts_.reserve(8192);
    return true;
}

namespace {

template <typename T, typename SetFn>
void SetIfChanged(GLint location, T& last, const T& value, SetFn set) {
    // The stored vectors start as NaN, which equals nothing, so the first value gets through
    // whatever it is.
    if (location >= 0 && !(last == value)) {
        last = value;
        set();
    }
}

}  // namespace

void FlatBatch::Begin(Frame& frame, const engine::Mat4& vp, bool fogOn, FlatShader* shader) {
    // A shader with an empty program gives way to the batch's own. Flush uses the shader and the
    // frame through pointers kept here, so both must outlive the run.
    FlatShader& u = shader != nullptr && shader->program ? *shader : own_;
    frame_ = &frame;
    // Other passes use programs of their own between runs.
    glUseProgram(u.program.get());
    FlatShader::Set& set = u.set;
    if (!set.samplers) {
        set.samplers = true;
        if (u.tex >= 0) {
            glUniform1i(u.tex, 0);
        }
        if (u.coverage >= 0) {
            glUniform1i(u.coverage, kCoverageUnit);
        }
    }
    if (u.viewProj >= 0 && (!set.matrix || set.viewProj != vp)) {
        set.matrix = true;
        set.viewProj = vp;
        glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, &vp[0][0]);
    }
    const engine::Vec3 fog{frame.fog.x, frame.fog.y, fogOn ? 1.0f : 0.0f};
    SetIfChanged(u.fog, set.fog, fog, [&] { glUniform3f(u.fog, fog.x, fog.y, fog.z); });
    // Without fog the camera and the fog colour do not show.
    if (fogOn) {
        const engine::Vec3 cam = frame.cameraPos, fc = frame.fogColor;
        SetIfChanged(u.cameraPos, set.cameraPos, cam,
                     [&] { glUniform3f(u.cameraPos, cam.x, cam.y, cam.z); });
        SetIfChanged(u.fogColor, set.fogColor, fc,
                     [&] { glUniform3f(u.fogColor, fc.x, fc.y, fc.z); });
    }
    verts_.clear();
    triangles_ = 0;
    colorQueued_ = inkQueued_ = false;
    shader_ = &u;
    // Zero is no texture: a run that draws colour texels calls UseTexture after Begin. The
    // coverage texture, by contrast, carries over from the run before.
    texture_ = 0;
    bound_ = kUnknown;
    arraysBound_ = false;
}

void FlatBatch::UseTexture(GLuint texture) {
    if (texture != texture_) {
        if (colorQueued_) {
            Flush();
        }
        texture_ = texture;
    }
}

void FlatBatch::UseCoverage(GLuint texture) {
    if (texture != coverage_) {
        if (inkQueued_) {
            Flush();
        }
        coverage_ = texture;
    }
}

void FlatBatch::Flush() {
    if (verts_.empty()) {
        return;
    }
    // The counter starts at -1 here and at 0 in gl_detail, so the first draw also treats the
    // coverage binding as unknown.
    if (coverageDeletions_ != gl_detail::TextureDeletions()) {
        coverageDeletions_ = gl_detail::TextureDeletions();
        boundCoverage_ = kUnknown;
    }
    if (inkQueued_ && shader_->coverage >= 0 && boundCoverage_ != coverage_) {
        // Unit 0 is left active, as every pass expects.
        glActiveTexture(GL_TEXTURE0 + kCoverageUnit);
        glBindTexture(GL_TEXTURE_2D, coverage_);
        glActiveTexture(GL_TEXTURE0);
        boundCoverage_ = coverage_;
    }
    if (colorQueued_ && bound_ != texture_) {
        glBindTexture(GL_TEXTURE_2D, texture_);
        bound_ = texture_;
    }
    if (!arraysBound_) {
        // Left bound after the run: every user of a vertex array binds its own first.
        glBindVertexArray(vao_.get());
        glBindBuffer(GL_ARRAY_BUFFER, vbo_.get());
        arraysBound_ = true;
    }
    // Fresh storage for every batch: rewriting the storage an earlier draw still
    // reads would make GL wait for that draw to finish.
    const std::size_t bytes = verts_.size() * sizeof(Packed);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), verts_.data(), GL_STREAM_DRAW);
    ++frame_->stats.draws;
    frame_->stats.triangles += triangles_;
    // Four vertices make six indices: 3 quads are 12 vertices and 18 indices. The null pointer is
    // offset zero in the index buffer that the vertex array holds.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(verts_.size() / 4 * 6), GL_UNSIGNED_SHORT,
                   nullptr);
    verts_.clear();
    triangles_ = 0;
    colorQueued_ = inkQueued_ = false;
}

namespace {

void PackColor(const engine::Vec4& c, std::uint8_t (&out)[4]) {
    for (int i = 0; i < 4; ++i) {
        // Adding a half before the cast rounds to the nearest byte: 0.5 becomes 127.5 + 0.5 = 128.
        // The clamp comes first because casting a float outside a byte's range is undefined.
        out[i] = static_cast<std::uint8_t>(std::clamp(c[i], 0.0f, 1.0f) * 255.0f + 0.5f);
    }
}

}  // namespace

void FlatBatch::Pack(Packed& out, const engine::Vec3& pos, const engine::Vec2& uv,
                     const std::uint8_t (&color)[4], std::uint8_t ink) {
    out.pos = pos;
    out.uv = uv;
    std::copy(std::begin(color), std::end(color), out.color);
    out.ink[0] = ink;
    out.ink[1] = out.ink[2] = out.ink[3] = 0;
}

FlatBatch::Packed* FlatBatch::NextQuad(bool inked) {
    if (verts_.size() >= kMaxQuads * 4) {
        Flush();
    }
    // Set after the possible Flush, which clears both flags.
    inkQueued_ = inkQueued_ || inked;
    colorQueued_ = colorQueued_ || !inked;
    // Written in place: four push_backs each check the capacity again.
    const std::size_t n = verts_.size();
    verts_.resize(n + 4);
    // Valid until the next push, whose resize may move the storage.
    return verts_.data() + n;
}

void FlatBatch::PushQuad(const engine::Vec3& a, const engine::Vec3& b, const engine::Vec3& c,
                         const engine::Vec3& d, const engine::Rect& uv, const engine::Vec4& color,
                         Texels texels) {
    // Texture rows run down while uv y runs up.
    const engine::Vec2 ua{uv.x, 1.0f - uv.y}, ub{uv.xMax(), 1.0f - uv.y};
    // With the full rect, a and b get v = 1, the picture's last row, and c and d get v = 0, its
    // first. The FlatVertex overload takes its coordinates as they are, without this flip.
    const engine::Vec2 uc{uv.xMax(), 1.0f - uv.yMax()}, ud{uv.x, 1.0f - uv.yMax()};
    const bool inked = texels == Texels::Coverage;
    const std::uint8_t ink = inked ? 255 : 0;
    std::uint8_t col[4];
    PackColor(color, col);
    Packed* v = NextQuad(inked);
    Pack(v[0], a, ua, col, ink);
    Pack(v[1], b, ub, col, ink);
    Pack(v[2], c, uc, col, ink);
    Pack(v[3], d, ud, col, ink);
    triangles_ += 2;
}

void FlatBatch::PushQuad(const FlatVertex& a, const FlatVertex& b, const FlatVertex& c,
                         const FlatVertex& d) {
    // A quad reads one kind of texel throughout.
    const bool inked = a.ink > 0.0f;
    const std::uint8_t ink = inked ? 255 : 0;
    Packed* v = NextQuad(inked);
    const FlatVertex* corners[4] = {&a, &b, &c, &d};
    for (int i = 0; i < 4; ++i) {
        std::uint8_t col[4];
        PackColor(corners[i]->color, col);
        Pack(v[i], corners[i]->pos, corners[i]->uv, col, ink);
    }
    triangles_ += 2;
}

void FlatBatch::PushTriangle(const FlatVertex& a, const FlatVertex& b, const FlatVertex& c) {
    // Drawn as a quad whose second half has no area.
    PushQuad(a, b, c, c);
    // PushQuad counted two. If it had to flush a full run, it did so before counting, so this
    // takes one off the run the triangle is in.
    --triangles_;
}

}  // namespace render
