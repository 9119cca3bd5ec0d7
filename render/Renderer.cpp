#include "render/Renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <glm/gtc/matrix_inverse.hpp>
#include <unordered_map>
#include <vector>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "engine/Texture.h"
#include "engine/Transform.h"
#include "engine/anim/Animator.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/LineRenderer.h"
#include "engine/graphics/ParticleEmitter.h"
#include "engine/graphics/RenderWorld.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/TextMesh.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "render/Pose.h"
#include "render/Projection.h"
#include "render/TextLayout.h"
#include "render/UiGeometry.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBIW_WINDOWS_UTF8
#include <stb/stb_image_write.h>

namespace render {

using engine::Color;
using engine::Mat4;
using engine::Quat;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace {

const char* kLitVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
out vec3 vWorld;
out vec3 vNormal;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = uNormalMat * aNormal;
    gl_Position = uViewProj * w;
}
)";

const char* kLitFragment = R"(#version 300 es
precision mediump float;
in vec3 vWorld;
in vec3 vNormal;
uniform vec4 uColor;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform float uUnlit;
uniform float uTired;
uniform vec4 uRim;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    vec3 base = mix(uColor.rgb, vec3(0.86, 0.2, 0.14), uTired);
    float h = dot(n, uToLight) * 0.5 + 0.5;
    vec3 lit = base * (uAmbient + uLightColor * h * h);
    lit = mix(lit, base, uUnlit);
    vec3 toEye = uCameraPos - vWorld;
    float rim = pow(1.0 - clamp(dot(n, normalize(toEye)), 0.0, 1.0), 3.0);
    lit += uRim.rgb * uRim.a * rim;
    float f = clamp((length(toEye) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    fragColor = vec4(mix(lit, uFogColor, f), uColor.a);
}
)";

const char* kFlatVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
out vec2 vUv;
out vec4 vColor;
out float vDist;
void main() {
    vUv = aUv;
    vColor = aColor;
    vDist = length(aPos - uCameraPos);
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kFlatFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
in float vDist;
uniform sampler2D uTex;
uniform vec3 uFogColor;
uniform vec3 uFog;
out vec4 fragColor;
void main() {
    vec4 c = texture(uTex, vUv) * vColor;
    float f = uFog.z * clamp((vDist - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    fragColor = vec4(mix(c.rgb, uFogColor, f), c.a);
}
)";

struct FlatVertex {
    Vec3 pos;
    Vec2 uv;
    Vec4 color;
};

struct GpuMesh {
    std::weak_ptr<const engine::Mesh> owner;
    GLuint vao = 0, vbo = 0, ebo = 0;
    std::vector<engine::SubMesh> subMeshes;
};

struct GpuTexture {
    std::shared_ptr<engine::Texture> texture;
    GLuint id = 0;
    int version = -1;
};

struct DrawItem {
    const GpuMesh* mesh;
    const engine::Material* material;
    Mat4 model;
    engine::SubMesh range;
    float distance;
};

enum class Blend { None, Alpha, Additive };

GLuint Compile(GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        std::fprintf(stderr, "render: shader does not compile: %s\n", log);
    }
    return s;
}

GLuint Link(const char* vs, const char* fs) {
    GLuint p = glCreateProgram();
    GLuint v = Compile(GL_VERTEX_SHADER, vs);
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs);
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        std::fprintf(stderr, "render: program does not link: %s\n", log);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

GLuint MakeTexture(int w, int h, const std::uint8_t* rgba) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return id;
}

bool HasShader(const engine::Material* m, const char* name) {
    return m != nullptr && m->shader() == name;
}

Blend BlendOf(const engine::Material* m) {
    if (m == nullptr) {
        return Blend::None;
    }
    if (HasShader(m, "Particles/Additive")) {
        return Blend::Additive;
    }
    if (m->renderQueue() >= 3000 || HasShader(m, "Unlit/Transparent") || m->color().a < 0.999f) {
        return Blend::Alpha;
    }
    return Blend::None;
}

Mat4 Trs(const Vec3& p, const Quat& r, const Vec3& s) {
    return glm::scale(glm::translate(Mat4(1.0f), p) * glm::mat4_cast(r), s);
}

// The joints of an animal swing for drawing only: the scene keeps its own pose.
Quat SwingOf(const engine::Transform* node) {
    const engine::Transform* parent = node->parent();
    if (parent == nullptr) {
        return engine::QuatIdentity();
    }
    const JointKind kind = ClassifyJoint(node->gameObject()->name());
    if (kind == JointKind::None || parent->gameObject()->name() != "Model") {
        return engine::QuatIdentity();
    }
    const auto* animator = parent->gameObject()->GetComponent<engine::Animator>();
    if (animator == nullptr) {
        return engine::QuatIdentity();
    }
    return JointSwing(kind, animator->CurrentState(), animator->Phase());
}

Mat4 DrawMatrix(const engine::Transform* t) {
    std::array<const engine::Transform*, 64> chain{};
    std::size_t n = 0;
    for (const engine::Transform* p = t; p != nullptr && n < chain.size(); p = p->parent()) {
        chain[n++] = p;
    }
    Mat4 m(1.0f);
    while (n > 0) {
        const engine::Transform* node = chain[--n];
        m = m *
            Trs(node->localPosition(), node->localRotation() * SwingOf(node), node->localScale());
    }
    return m;
}

}  // namespace

struct Renderer::Impl {
    using Rect2 = engine::Rect;
    GLuint lit = 0, flat = 0;
    struct {
        GLint model, viewProj, normalMat, color, toLight, lightColor, ambient, cameraPos, fogColor,
            fog, unlit, tired, rim;
    } lu{};
    struct {
        GLint viewProj, cameraPos, tex, fogColor, fog;
    } fu{};
    GLuint flatVao = 0, flatVbo = 0;
    std::size_t flatCapacity = 0;
    GLuint white = 0, dot = 0, fontTex = 0;
    GlyphFont font;
    bool hasFont = false;
    // The size the font atlas was last baked at (or tried at); 0 before the first frame.
    float fontBake = 0.0f;

    std::unordered_map<const engine::Mesh*, GpuMesh> meshes;
    std::unordered_map<std::string, GpuTexture> textures;
    std::vector<DrawItem> opaque, blended;
    std::vector<FlatVertex> verts;
    std::vector<UiQuad> quads, rims;
    std::vector<std::string_view> lines;
    std::vector<engine::Canvas*> canvases;
    int frame = 0;

    // Per frame.
    Mat4 viewProj{1.0f};
    Vec3 cameraPos{0.0f}, cameraRight{1.0f, 0.0f, 0.0f}, cameraUp{0.0f, 1.0f, 0.0f};
    Vec3 fogColor{0.0f};
    Vec2 fog{60.0f, 170.0f};
    GLuint boundTex = 0;

    bool Init();
    const GpuMesh& Upload(const std::shared_ptr<const engine::Mesh>& mesh);
    GLuint TextureFor(const std::string& path, int* w, int* h);
    void Collect(engine::RenderWorld& world);
    void DrawMeshes(std::vector<DrawItem>& items, bool blended);
    void BeginFlat(const Mat4& vp, bool fogOn);
    void Flush(GLuint tex);
    void PushQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Rect2& uv,
                  const Vec4& color);
    void DrawLines(engine::RenderWorld& world);
    void DrawTexts(engine::RenderWorld& world);
    void DrawParticles(engine::RenderWorld& world);
    void DrawCanvases(int width, int height);
    void SetBlend(Blend b);
    void UseFontFor(int width, int height);
};

bool Renderer::Impl::Init() {
    lit = Link(kLitVertex, kLitFragment);
    flat = Link(kFlatVertex, kFlatFragment);
    if (lit == 0 || flat == 0) {
        return false;
    }
    lu = {glGetUniformLocation(lit, "uModel"),     glGetUniformLocation(lit, "uViewProj"),
          glGetUniformLocation(lit, "uNormalMat"), glGetUniformLocation(lit, "uColor"),
          glGetUniformLocation(lit, "uToLight"),   glGetUniformLocation(lit, "uLightColor"),
          glGetUniformLocation(lit, "uAmbient"),   glGetUniformLocation(lit, "uCameraPos"),
          glGetUniformLocation(lit, "uFogColor"),  glGetUniformLocation(lit, "uFog"),
          glGetUniformLocation(lit, "uUnlit"),     glGetUniformLocation(lit, "uTired"),
          glGetUniformLocation(lit, "uRim")};
    fu = {glGetUniformLocation(flat, "uViewProj"), glGetUniformLocation(flat, "uCameraPos"),
          glGetUniformLocation(flat, "uTex"), glGetUniformLocation(flat, "uFogColor"),
          glGetUniformLocation(flat, "uFog")};

    glGenVertexArrays(1, &flatVao);
    glGenBuffers(1, &flatVbo);
    glBindVertexArray(flatVao);
    glBindBuffer(GL_ARRAY_BUFFER, flatVbo);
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

    const std::uint8_t px[4] = {255, 255, 255, 255};
    white = MakeTexture(1, 1, px);
    // A soft round spot for particles.
    constexpr int kDot = 32;
    std::vector<std::uint8_t> spot(kDot * kDot * 4, 255);
    for (int y = 0; y < kDot; ++y) {
        for (int x = 0; x < kDot; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f) / kDot * 2.0f - 1.0f;
            const float dy = (static_cast<float>(y) + 0.5f) / kDot * 2.0f - 1.0f;
            const float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            spot[static_cast<std::size_t>((y * kDot + x) * 4 + 3)] =
                static_cast<std::uint8_t>(255.0f * std::min(1.0f, a * 1.6f));
        }
    }
    dot = MakeTexture(kDot, kDot, spot.data());

    verts.reserve(4096);
    opaque.reserve(512);
    blended.reserve(128);
    return true;
}

const GpuMesh& Renderer::Impl::Upload(const std::shared_ptr<const engine::Mesh>& mesh) {
    GpuMesh& g = meshes[mesh.get()];
    if (g.vao != 0 && !g.owner.expired()) {
        return g;
    }
    // A new mesh, or another one now living where a freed one was.
    if (g.vao == 0) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ebo);
    }
    g.owner = mesh;
    const std::size_t n = mesh->positions.size();
    std::vector<float> data(n * 6, 0.0f);
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3 p = mesh->positions[i];
        const Vec3 nn = i < mesh->normals.size() ? mesh->normals[i] : Vec3(0.0f, 1.0f, 0.0f);
        std::copy_n(&p.x, 3, &data[i * 6]);
        std::copy_n(&nn.x, 3, &data[i * 6 + 3]);
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(std::uint32_t)),
                 mesh->indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    g.subMeshes = mesh->subMeshes;
    if (g.subMeshes.empty()) {
        g.subMeshes.push_back({0, static_cast<std::uint32_t>(mesh->indices.size())});
    }
    return g;
}

GLuint Renderer::Impl::TextureFor(const std::string& path, int* w, int* h) {
    auto it = textures.find(path);
    if (it == textures.end()) {
        GpuTexture entry;
        entry.texture = engine::Resources::Current().Load<engine::Texture>(path);
        it = textures.emplace(path, std::move(entry)).first;
    }
    GpuTexture& t = it->second;
    if (!t.texture || t.texture->width <= 0 || t.texture->height <= 0 ||
        t.texture->rgba.size() <
            static_cast<std::size_t>(t.texture->width) * t.texture->height * 4) {
        return 0;
    }
    if (t.version != t.texture->version || t.id == 0) {
        if (t.id != 0) {
            glDeleteTextures(1, &t.id);
        }
        t.id = MakeTexture(t.texture->width, t.texture->height, t.texture->rgba.data());
        t.version = t.texture->version;
    }
    *w = t.texture->width;
    *h = t.texture->height;
    return t.id;
}

void Renderer::Impl::Collect(engine::RenderWorld& world) {
    opaque.clear();
    blended.clear();
    for (engine::Renderer* r : world.renderers()) {
        if (r->kind() != engine::Renderer::Kind::Mesh || !r->ShouldDraw()) {
            continue;
        }
        auto* mr = static_cast<engine::MeshRenderer*>(r);
        if (!mr->mesh() || mr->mesh()->indices.empty()) {
            continue;
        }
        const GpuMesh& g = Upload(mr->mesh());
        const Mat4 model = DrawMatrix(mr->transform());
        const float distance = glm::length(Vec3(model[3]) - cameraPos);
        const int slots = std::max(1, mr->materialCount());
        for (int s = 0; s < slots; ++s) {
            const engine::Material* m = mr->DrawMaterial(s);
            const std::size_t sub =
                std::min<std::size_t>(static_cast<std::size_t>(s), g.subMeshes.size() - 1);
            DrawItem item{&g, m, model, g.subMeshes[sub], distance};
            (BlendOf(m) == Blend::None ? opaque : blended).push_back(item);
        }
    }
    std::sort(blended.begin(), blended.end(), [](const DrawItem& a, const DrawItem& b) {
        const int qa = a.material ? a.material->renderQueue() : 2000;
        const int qb = b.material ? b.material->renderQueue() : 2000;
        return qa != qb ? qa < qb : a.distance > b.distance;
    });
}

// The game's own font from the resource folder (no system font is read), baked
// for the screen's size and baked again when a resize calls for another size.
void Renderer::Impl::UseFontFor(int width, int height) {
    const float bake = FontBakeSize(TextScaleFor(width, height, canvases));
    if (bake == fontBake) {
        return;
    }
    const bool first = fontBake == 0.0f;
    fontBake = bake;
    GlyphFont baked;
    engine::Runtime* rt = engine::Runtime::Current();
    if (rt == nullptr || !LoadGameFont(rt->GetService<engine::Resources>(), bake, baked)) {
        if (first) {
            std::fprintf(stderr, "render: no game font; texts will not show\n");
        }
        return;
    }
    font = std::move(baked);
    std::vector<std::uint8_t> rgba(font.coverage.size() * 4, 255);
    for (std::size_t i = 0; i < font.coverage.size(); ++i) {
        rgba[i * 4 + 3] = font.coverage[i];
    }
    if (fontTex != 0) {
        glDeleteTextures(1, &fontTex);
    }
    fontTex = MakeTexture(font.atlasWidth, font.atlasHeight, rgba.data());
    // Small text and far world text sample a smaller copy instead of skipping texels.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, kGlyphMipLevels);
    hasFont = true;
}

void Renderer::Impl::SetBlend(Blend b) {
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

void Renderer::Impl::DrawMeshes(std::vector<DrawItem>& items, bool isBlended) {
    glUseProgram(lit);
    glDepthMask(isBlended ? GL_FALSE : GL_TRUE);
    for (const DrawItem& item : items) {
        const engine::Material* m = item.material;
        const Color c = m != nullptr ? m->color() : Color{1.0f, 1.0f, 1.0f, 1.0f};
        const bool skin = HasShader(m, "ASE/HalfLambert");
        const bool unlit = (m != nullptr && m->shader().starts_with("Unlit")) ||
                           HasShader(m, "Particles/Additive");
        if (isBlended) {
            SetBlend(BlendOf(m));
        }
        glUniformMatrix4fv(lu.model, 1, GL_FALSE, &item.model[0][0]);
        const glm::mat3 normalMat = glm::inverseTranspose(glm::mat3(item.model));
        glUniformMatrix3fv(lu.normalMat, 1, GL_FALSE, &normalMat[0][0]);
        glUniform4f(lu.color, c.r, c.g, c.b, c.a);
        glUniform1f(lu.unlit, unlit ? 1.0f : 0.0f);
        const float tired =
            skin ? std::clamp(m->GetFloat("_GradualAmount") / 1.5f, 0.0f, 1.0f) : 0.0f;
        glUniform1f(lu.tired, tired * 0.75f);
        const Color rim = skin && m->HasColor("_FresnelColor") ? m->GetColor("_FresnelColor")
                                                               : Color{0.0f, 0.0f, 0.0f, 0.0f};
        glUniform4f(lu.rim, rim.r, rim.g, rim.b, rim.a);
        glBindVertexArray(item.mesh->vao);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(item.range.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(item.range.firstIndex * sizeof(std::uint32_t)));
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

void Renderer::Impl::BeginFlat(const Mat4& vp, bool fogOn) {
    glUseProgram(flat);
    glUniformMatrix4fv(fu.viewProj, 1, GL_FALSE, &vp[0][0]);
    glUniform3f(fu.cameraPos, cameraPos.x, cameraPos.y, cameraPos.z);
    glUniform1i(fu.tex, 0);
    glUniform3f(fu.fogColor, fogColor.x, fogColor.y, fogColor.z);
    glUniform3f(fu.fog, fog.x, fog.y, fogOn ? 1.0f : 0.0f);
    glActiveTexture(GL_TEXTURE0);
    verts.clear();
    boundTex = 0;
}

void Renderer::Impl::Flush(GLuint tex) {
    if (verts.empty()) {
        return;
    }
    glBindTexture(GL_TEXTURE_2D, tex != 0 ? tex : white);
    glBindVertexArray(flatVao);
    glBindBuffer(GL_ARRAY_BUFFER, flatVbo);
    const std::size_t bytes = verts.size() * sizeof(FlatVertex);
    if (bytes > flatCapacity) {
        flatCapacity = std::max(bytes, flatCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(flatCapacity), nullptr,
                     GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), verts.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts.size()));
    glBindVertexArray(0);
    verts.clear();
}

void Renderer::Impl::PushQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d,
                              const Rect2& uv, const Vec4& color) {
    // a bottom-left, b bottom-right, c top-right, d top-left; uv y runs up while
    // texture rows run down.
    const Vec2 ua{uv.x, 1.0f - uv.y}, ub{uv.xMax(), 1.0f - uv.y};
    const Vec2 uc{uv.xMax(), 1.0f - uv.yMax()}, ud{uv.x, 1.0f - uv.yMax()};
    verts.push_back({a, ua, color});
    verts.push_back({b, ub, color});
    verts.push_back({c, uc, color});
    verts.push_back({a, ua, color});
    verts.push_back({c, uc, color});
    verts.push_back({d, ud, color});
}

void Renderer::Impl::DrawLines(engine::RenderWorld& world) {
    for (engine::Renderer* r : world.renderers()) {
        if (r->kind() != engine::Renderer::Kind::Line || !r->ShouldDraw()) {
            continue;
        }
        auto* line = static_cast<engine::LineRenderer*>(r);
        const auto pts = line->positions();
        if (pts.size() < 2) {
            continue;
        }
        const Mat4 toWorld = line->useWorldSpace() ? Mat4(1.0f) : DrawMatrix(line->transform());
        const engine::Material* m = line->DrawMaterial(0);
        const Color tint = m != nullptr ? m->color() : Color{1.0f, 1.0f, 1.0f, 1.0f};
        const Vec4 t4{tint.r, tint.g, tint.b, tint.a};
        const std::size_t n = pts.size();
        Vec3 prevL{0.0f}, prevR{0.0f};
        Vec4 prevC{0.0f};
        for (std::size_t i = 0; i < n; ++i) {
            const Vec3 p = Vec3(toWorld * Vec4(pts[i], 1.0f));
            const Vec3 q0 = Vec3(toWorld * Vec4(pts[i > 0 ? i - 1 : 0], 1.0f));
            const Vec3 q1 = Vec3(toWorld * Vec4(pts[i + 1 < n ? i + 1 : n - 1], 1.0f));
            Vec3 tangent = q1 - q0;
            if (glm::dot(tangent, tangent) < 1e-10f) {
                tangent = Vec3(0.0f, 0.0f, 1.0f);
            }
            Vec3 side = glm::cross(tangent, cameraPos - p);
            const float len = glm::length(side);
            side = len > 1e-6f ? side / len : cameraRight;
            const float k = static_cast<float>(i) / static_cast<float>(n - 1);
            const float half = 0.5f * glm::mix(line->startWidth(), line->endWidth(), k);
            const Color sc = line->startColor(), ec = line->endColor();
            const Vec4 col = Vec4(glm::mix(sc.r, ec.r, k), glm::mix(sc.g, ec.g, k),
                                  glm::mix(sc.b, ec.b, k), glm::mix(sc.a, ec.a, k)) *
                             t4;
            const Vec3 l = p - side * half, rr = p + side * half;
            if (i > 0) {
                verts.push_back({prevL, {0.0f, 0.0f}, prevC});
                verts.push_back({prevR, {1.0f, 0.0f}, prevC});
                verts.push_back({rr, {1.0f, 1.0f}, col});
                verts.push_back({prevL, {0.0f, 0.0f}, prevC});
                verts.push_back({rr, {1.0f, 1.0f}, col});
                verts.push_back({l, {0.0f, 1.0f}, col});
            }
            prevL = l;
            prevR = rr;
            prevC = col;
        }
    }
    Flush(white);
}

void Renderer::Impl::DrawTexts(engine::RenderWorld& world) {
    if (!hasFont) {
        return;
    }
    for (engine::Renderer* r : world.renderers()) {
        if (r->kind() != engine::Renderer::Kind::Text || !r->ShouldDraw()) {
            continue;
        }
        auto* tm = static_cast<engine::TextMesh*>(r);
        quads.clear();
        // Laid out in the object's xy plane, metres per em as the glyph height.
        const float size = tm->characterSize() * static_cast<float>(tm->fontSize()) * 0.1f;
        LayoutText(font, tm->text(), size, {0.0f, 0.0f, 0.0f, 0.0f}, tm->anchor(), false, quads,
                   lines);
        Mat4 m = DrawMatrix(tm->transform());
        // Seen from behind, the text is mirrored back so it still reads left to right.
        if (glm::dot(-Vec3(m[2]), cameraPos - Vec3(m[3])) < 0.0f) {
            m[0] = -m[0];
        }
        const Color c = tm->color();
        const Vec4 col{c.r, c.g, c.b, c.a};
        for (const UiQuad& q : quads) {
            auto at = [&](float x, float y) { return Vec3(m * Vec4(x, y, 0.0f, 1.0f)); };
            PushQuad(at(q.screen.x, q.screen.y), at(q.screen.xMax(), q.screen.y),
                     at(q.screen.xMax(), q.screen.yMax()), at(q.screen.x, q.screen.yMax()), q.uv,
                     col);
        }
    }
    Flush(fontTex);
}

void Renderer::Impl::DrawParticles(engine::RenderWorld& world) {
    const Rect2 full{0.0f, 0.0f, 1.0f, 1.0f};
    for (Blend pass : {Blend::Alpha, Blend::Additive}) {
        SetBlend(pass);
        for (engine::Renderer* r : world.renderers()) {
            if (r->kind() != engine::Renderer::Kind::Particles || !r->ShouldDraw()) {
                continue;
            }
            auto* pe = static_cast<engine::ParticleEmitter*>(r);
            const engine::Material* m = pe->DrawMaterial(0);
            const Blend b = HasShader(m, "Particles/Additive") ? Blend::Additive : Blend::Alpha;
            if (b != pass || pe->particleCount() == 0) {
                continue;
            }
            const bool local = pe->space == engine::SimulationSpace::Local;
            const Mat4 toWorld = local ? DrawMatrix(pe->transform()) : Mat4(1.0f);
            const Color tint = m != nullptr ? m->color() : Color{1.0f, 1.0f, 1.0f, 1.0f};
            for (const engine::Particle& p : pe->particles()) {
                const Vec3 c = local ? Vec3(toWorld * Vec4(p.position, 1.0f)) : p.position;
                const float h = 0.5f * p.size * p.scale;
                const Vec3 rx = cameraRight * h, uy = cameraUp * h;
                const Vec4 col{p.color.r * tint.r, p.color.g * tint.g, p.color.b * tint.b,
                               p.color.a * tint.a};
                PushQuad(c - rx - uy, c + rx - uy, c + rx + uy, c - rx + uy, full, col);
            }
        }
        Flush(dot);
    }
}

void Renderer::Impl::DrawCanvases(int width, int height) {
    BeginFlat(PixelOrthoMatrix(static_cast<float>(width), static_cast<float>(height)), false);
    SetBlend(Blend::Alpha);
    glDisable(GL_DEPTH_TEST);
    canvases.clear();
    engine::Canvas::GetRootCanvases(canvases);
    bool scissor = false;
    engine::Rect clip;
    std::array<UiQuad, 9> pieces;
    auto setClip = [&](bool on, const engine::Rect& r) {
        if (on == scissor && (!on || r == clip)) {
            return;
        }
        Flush(boundTex);
        scissor = on;
        clip = r;
        if (on) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(static_cast<GLint>(std::floor(r.x)), static_cast<GLint>(std::floor(r.y)),
                      static_cast<GLsizei>(std::max(0.0f, std::ceil(r.width))),
                      static_cast<GLsizei>(std::max(0.0f, std::ceil(r.height))));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
    };
    auto useTex = [&](GLuint tex) {
        if (tex != boundTex) {
            Flush(boundTex);
            boundTex = tex;
        }
    };
    auto flatQuad = [&](const engine::Rect& s, const engine::Rect& uv, const Vec4& col) {
        PushQuad({s.x, s.y, 0.0f}, {s.xMax(), s.y, 0.0f}, {s.xMax(), s.yMax(), 0.0f},
                 {s.x, s.yMax(), 0.0f}, uv, col);
    };
    for (engine::Canvas* canvas : canvases) {
        canvas->Rebuild();
        for (const engine::CanvasElement& e : canvas->elements()) {
            const engine::Graphic* g = e.graphic;
            if (g == nullptr) {
                continue;
            }
            const Color c = g->color();
            const Vec4 col{c.r, c.g, c.b, c.a * e.alpha};
            if (col.a <= 0.002f || e.rect.width <= 0.0f || e.rect.height <= 0.0f) {
                continue;
            }
            setClip(e.clipped, e.clip);
            if (g->graphicKind() == engine::GraphicKind::Image) {
                const auto* image = static_cast<const engine::Image*>(g);
                int tw = 0, th = 0;
                GLuint tex = 0;
                if (image->sprite() && !image->sprite()->texture.empty()) {
                    tex = TextureFor(image->sprite()->texture, &tw, &th);
                }
                useTex(tex != 0 ? tex : white);
                const ImageShape shape = ShapeOf(*image, e.rect, e.pixelScale, tw, th);
                const int n = BuildImageQuads(shape, pieces);
                for (int i = 0; i < n; ++i) {
                    flatQuad(pieces[static_cast<std::size_t>(i)].screen,
                             pieces[static_cast<std::size_t>(i)].uv, col);
                }
            } else if (g->graphicKind() == engine::GraphicKind::Text && hasFont) {
                const auto* text = static_cast<const engine::Text*>(g);
                useTex(fontTex);
                quads.clear();
                LayoutText(font, text->text(),
                           static_cast<float>(text->fontSize()) * e.pixelScale.y, e.rect,
                           text->alignment(), true, quads, lines);
                if (text->outlineWidth() > 0.0f) {
                    const Color oc = text->outlineColor();
                    rims.clear();
                    OutlineQuads(quads, text->outlineWidth() * e.pixelScale.y, rims);
                    for (const UiQuad& q : rims) {
                        flatQuad(q.screen, q.uv, {oc.r, oc.g, oc.b, oc.a * col.a});
                    }
                }
                for (const UiQuad& q : quads) {
                    flatQuad(q.screen, q.uv, col);
                }
            }
        }
    }
    Flush(boundTex);
    setClip(false, {});
    glEnable(GL_DEPTH_TEST);
}

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

bool Renderer::Init() {
    return impl_->Init();
}

void Renderer::Render(engine::Runtime& runtime, int width, int height, const FrameLook& look) {
    Impl& d = *impl_;
    d.UseFontFor(width, height);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(look.sky.r, look.sky.g, look.sky.b, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Content mirrors parts with negative scales, so both windings are drawn.
    glDisable(GL_CULL_FACE);

    engine::RenderWorld& world = runtime.GetService<engine::RenderWorld>();
    const engine::Camera* camera = engine::Camera::Main();
    if (camera != nullptr) {
        const engine::Transform* ct = camera->transform();
        const Quat rot = ct->rotation();
        d.cameraPos = ct->position();
        d.cameraRight = rot * engine::kRight;
        d.cameraUp = rot * engine::kUp;
        const float aspect = static_cast<float>(width) / static_cast<float>(std::max(1, height));
        d.viewProj = PerspectiveMatrix(camera->fieldOfView(), aspect, camera->nearClipPlane(),
                                       camera->farClipPlane()) *
                     ViewMatrix(d.cameraPos, rot);
        d.fogColor = {look.sky.r, look.sky.g, look.sky.b};
        d.fog = world.fog ? Vec2(world.fogStart, world.fogEnd) : Vec2(70.0f, 190.0f);

        Vec3 toLight{0.3f, 0.8f, -0.5f};
        Vec3 lightColor{1.0f, 0.96f, 0.9f};
        for (const engine::Light* l : world.lights()) {
            if (l->type() == engine::LightType::Directional && l->isActiveAndEnabled()) {
                toLight = -l->direction();
                const Color lc = l->color();
                lightColor = Vec3(lc.r, lc.g, lc.b) * l->intensity();
                break;
            }
        }
        toLight = glm::normalize(toLight);
        const Color amb = world.ambientColor;
        const Vec3 ambient = Vec3(amb.r, amb.g, amb.b) * world.ambientIntensity;

        d.Collect(world);
        glUseProgram(d.lit);
        glUniformMatrix4fv(d.lu.viewProj, 1, GL_FALSE, &d.viewProj[0][0]);
        glUniform3f(d.lu.toLight, toLight.x, toLight.y, toLight.z);
        glUniform3f(d.lu.lightColor, lightColor.x, lightColor.y, lightColor.z);
        glUniform3f(d.lu.ambient, ambient.x, ambient.y, ambient.z);
        glUniform3f(d.lu.cameraPos, d.cameraPos.x, d.cameraPos.y, d.cameraPos.z);
        glUniform3f(d.lu.fogColor, d.fogColor.x, d.fogColor.y, d.fogColor.z);
        glUniform2f(d.lu.fog, d.fog.x, d.fog.y);
        d.SetBlend(Blend::None);
        d.DrawMeshes(d.opaque, false);

        d.BeginFlat(d.viewProj, true);
        d.SetBlend(Blend::Alpha);
        d.DrawLines(world);
        d.DrawMeshes(d.blended, true);

        d.BeginFlat(d.viewProj, true);
        d.SetBlend(Blend::Alpha);
        glDepthMask(GL_FALSE);
        d.DrawTexts(world);
        d.DrawParticles(world);
        glDepthMask(GL_TRUE);
    }
    d.DrawCanvases(width, height);
    d.SetBlend(Blend::None);

    // Meshes freed since drop out of the cache now and then.
    if (++d.frame % 600 == 0) {
        for (auto it = d.meshes.begin(); it != d.meshes.end();) {
            if (it->second.owner.expired()) {
                glDeleteVertexArrays(1, &it->second.vao);
                glDeleteBuffers(1, &it->second.vbo);
                glDeleteBuffers(1, &it->second.ebo);
                it = d.meshes.erase(it);
            } else {
                ++it;
            }
        }
    }
}

bool SaveFramebufferPng(const std::string& path, int width, int height) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    for (std::size_t i = 3; i < pixels.size(); i += 4) {
        pixels[i] = 255;
    }
    // GL rows run bottom-up; PNG rows top-down.
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> flipped(pixels.size());
    for (int y = 0; y < height; ++y) {
        std::copy_n(&pixels[static_cast<std::size_t>(height - 1 - y) * stride], stride,
                    &flipped[static_cast<std::size_t>(y) * stride]);
    }
    return stbi_write_png(path.c_str(), width, height, 4, flipped.data(),
                          static_cast<int>(stride)) != 0;
}

}  // namespace render
