#include "render/FlatBatch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "render/Frame.h"

namespace render {

namespace {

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

void SetBlend(Blend b) {
    if (b == Blend::None) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    if (b == Blend::Additive) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    } else {
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
}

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
    own_ = MakeFlatShader(kFlatFragment);
    if (!own_.program) {
        return false;
    }
    vao_ = MakeVertexArray();
    vbo_ = MakeBuffer();
    glBindVertexArray(vao_.get());
    glBindBuffer(GL_ARRAY_BUFFER, vbo_.get());
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                          reinterpret_cast<void*>(offsetof(FlatVertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                          reinterpret_cast<void*>(offsetof(FlatVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                          reinterpret_cast<void*>(offsetof(FlatVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                          reinterpret_cast<void*>(offsetof(FlatVertex, ink)));
    glBindVertexArray(0);
    verts_.reserve(8192);
    return true;
}

namespace {

template <typename T, typename SetFn>
void SetIfChanged(GLint location, T& last, const T& value, SetFn set) {
    if (location >= 0 && !(last == value)) {
        last = value;
        set();
    }
}

}  // namespace

void FlatBatch::Begin(Frame& frame, const engine::Mat4& vp, bool fogOn, FlatShader* shader) {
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
    colorQueued_ = inkQueued_ = false;
    shader_ = &u;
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
    const std::size_t bytes = verts_.size() * sizeof(FlatVertex);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), verts_.data(), GL_STREAM_DRAW);
    ++frame_->stats.draws;
    frame_->stats.triangles += static_cast<long>(verts_.size() / 3);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts_.size()));
    verts_.clear();
    colorQueued_ = inkQueued_ = false;
}

void FlatBatch::PushQuad(const engine::Vec3& a, const engine::Vec3& b, const engine::Vec3& c,
                         const engine::Vec3& d, const engine::Rect& uv, const engine::Vec4& color,
                         Texels texels) {
    // Texture rows run down while uv y runs up.
    const engine::Vec2 ua{uv.x, 1.0f - uv.y}, ub{uv.xMax(), 1.0f - uv.y};
    const engine::Vec2 uc{uv.xMax(), 1.0f - uv.yMax()}, ud{uv.x, 1.0f - uv.yMax()};
    const bool inked = texels == Texels::Coverage;
    const float ink = inked ? 1.0f : 0.0f;
    inkQueued_ = inkQueued_ || inked;
    colorQueued_ = colorQueued_ || !inked;
    // Written in place: six push_backs each check the capacity again.
    const std::size_t n = verts_.size();
    verts_.resize(n + 6);
    FlatVertex* v = verts_.data() + n;
    v[0] = {a, ua, color, ink};
    v[1] = {b, ub, color, ink};
    v[2] = {c, uc, color, ink};
    v[3] = v[0];
    v[4] = v[2];
    v[5] = {d, ud, color, ink};
}

void FlatBatch::PushTriangle(const FlatVertex& a, const FlatVertex& b, const FlatVertex& c) {
    // A triangle reads one kind of texel throughout.
    inkQueued_ = inkQueued_ || a.ink > 0.0f;
    colorQueued_ = colorQueued_ || a.ink < 1.0f;
    verts_.push_back(a);
    verts_.push_back(b);
    verts_.push_back(c);
}

}  // namespace render
