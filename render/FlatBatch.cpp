#include "render/FlatBatch.h"

#include <algorithm>
#include <cstddef>

#include "render/Frame.h"

namespace render {

namespace {

const char* kFlatVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec3 uFog;
out vec2 vUv;
out vec4 vColor;
out float vFog;
void main() {
    vUv = aUv;
    vColor = aColor;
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
uniform sampler2D uTex;
uniform vec3 uFogColor;
uniform float uCoverage;
out vec4 fragColor;
void main() {
    vec4 t = texture(uTex, vUv);
    // A coverage texture has its ink in red alone: white ink, red as alpha.
    t = mix(t, vec4(1.0, 1.0, 1.0, t.r), uCoverage);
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
    glBindVertexArray(0);
    verts_.reserve(8192);
    return true;
}

void FlatBatch::Begin(Frame& frame, const engine::Mat4& vp, bool fogOn, const FlatShader* shader) {
    const FlatShader& u = shader != nullptr && shader->program ? *shader : own_;
    frame_ = &frame;
    glUseProgram(u.program.get());
    glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, &vp[0][0]);
    glUniform3f(u.cameraPos, frame.cameraPos.x, frame.cameraPos.y, frame.cameraPos.z);
    glUniform1i(u.tex, 0);
    glUniform3f(u.fogColor, frame.fogColor.x, frame.fogColor.y, frame.fogColor.z);
    glUniform3f(u.fog, frame.fog.x, frame.fog.y, fogOn ? 1.0f : 0.0f);
    glUniform1f(u.coverage, 0.0f);
    glActiveTexture(GL_TEXTURE0);
    verts_.clear();
    shader_ = &u;
    programTexels_ = texels_ = Texels::Color;
    texture_ = 0;
}

void FlatBatch::UseTexture(GLuint texture, Texels texels) {
    if (texture != texture_ || texels != texels_) {
        Flush();
        texture_ = texture;
        texels_ = texels;
    }
}

void FlatBatch::Flush() {
    if (verts_.empty()) {
        return;
    }
    glBindTexture(GL_TEXTURE_2D, texture_);
    if (texels_ != programTexels_) {
        glUniform1f(shader_->coverage, texels_ == Texels::Coverage ? 1.0f : 0.0f);
        programTexels_ = texels_;
    }
    glBindVertexArray(vao_.get());
    glBindBuffer(GL_ARRAY_BUFFER, vbo_.get());
    // Fresh storage for every batch: rewriting the storage an earlier draw still
    // reads would make GL wait for that draw to finish.
    const std::size_t bytes = verts_.size() * sizeof(FlatVertex);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), verts_.data(), GL_STREAM_DRAW);
    ++frame_->stats.draws;
    frame_->stats.triangles += static_cast<long>(verts_.size() / 3);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts_.size()));
    // Left bound: every user of a vertex array binds its own first, and a call
    // less per batch counts on a browser's main thread.
    verts_.clear();
}

void FlatBatch::PushQuad(const engine::Vec3& a, const engine::Vec3& b, const engine::Vec3& c,
                         const engine::Vec3& d, const engine::Rect& uv, const engine::Vec4& color) {
    // Texture rows run down while uv y runs up.
    const engine::Vec2 ua{uv.x, 1.0f - uv.y}, ub{uv.xMax(), 1.0f - uv.y};
    const engine::Vec2 uc{uv.xMax(), 1.0f - uv.yMax()}, ud{uv.x, 1.0f - uv.yMax()};
    verts_.push_back({a, ua, color});
    verts_.push_back({b, ub, color});
    verts_.push_back({c, uc, color});
    verts_.push_back({a, ua, color});
    verts_.push_back({c, uc, color});
    verts_.push_back({d, ud, color});
}

void FlatBatch::PushTriangle(const FlatVertex& a, const FlatVertex& b, const FlatVertex& c) {
    verts_.push_back(a);
    verts_.push_back(b);
    verts_.push_back(c);
}

}  // namespace render
