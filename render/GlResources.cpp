#include "render/GlResources.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/Resources.h"
#include "engine/Texture.h"

namespace render {

namespace gl_detail {
void FreeBuffer(GLuint id) {
    glDeleteBuffers(1, &id);
}
void FreeVertexArray(GLuint id) {
    glDeleteVertexArrays(1, &id);
}
void FreeTexture(GLuint id) {
    glDeleteTextures(1, &id);
}
void FreeProgram(GLuint id) {
    glDeleteProgram(id);
}
}  // namespace gl_detail

namespace {

// Whether a shader or program reached `status`; when not, its log goes to stderr
// after `failure`. `getiv` and `getLog` are the shader or the program queries.
template <typename GetIv, typename GetLog>
bool Reached(GLuint id, GLenum status, GetIv getiv, GetLog getLog, const char* failure) {
    GLint ok = 0;
    getiv(id, status, &ok);
    if (!ok) {
        char log[1024];
        getLog(id, sizeof log, nullptr, log);
        std::fprintf(stderr, "render: %s: %s\n", failure, log);
    }
    return ok != 0;
}

GLuint Compile(GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    return s;
}

// A soft disc: alpha falls from `core` at the centre to nothing at the rim.
std::vector<std::uint8_t> Disc(int size, float core, float falloff) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size * size * 4), 255);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx =
                (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
            const float dy =
                (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float a =
                std::clamp(core * std::pow(std::max(0.0f, 1.0f - r), falloff), 0.0f, 1.0f);
            rgba[static_cast<std::size_t>((y * size + x) * 4 + 3)] =
                static_cast<std::uint8_t>(std::lround(255.0f * a));
        }
    }
    return rgba;
}

// Fibonacci hashing: the top bits of the address times 2^64 / phi.
std::size_t RecentSlot(const void* key) {
    const auto v = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
    return static_cast<std::size_t>((v * 0x9E3779B97F4A7C15ull) >> 56);
}

}  // namespace

GlBuffer MakeBuffer() {
    GLuint id = 0;
    glGenBuffers(1, &id);
    return GlBuffer(id);
}

GlVertexArray MakeVertexArray() {
    GLuint id = 0;
    glGenVertexArrays(1, &id);
    return GlVertexArray(id);
}

GlTexture MakeTexture(int w, int h, const std::uint8_t* rgba) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return GlTexture(id);
}

GlProgram LinkProgram(const char* vs, const char* fs) {
    GLuint p = glCreateProgram();
    GLuint v = Compile(GL_VERTEX_SHADER, vs);
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs);
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Only the link is asked about: each question makes a browser wait for its GPU,
    // and a shader that does not compile fails the link, when its log is read.
    const bool linked =
        Reached(p, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog, "program does not link");
    if (!linked) {
        Reached(v, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog,
                "vertex shader does not compile");
        Reached(f, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog,
                "fragment shader does not compile");
    }
    glDeleteShader(v);
    glDeleteShader(f);
    if (!linked) {
        glDeleteProgram(p);
        return {};
    }
    return GlProgram(p);
}

bool GlCache::Init() {
    const std::uint8_t px[4] = {255, 255, 255, 255};
    white_ = MakeTexture(1, 1, px);
    const std::vector<std::uint8_t> spot = Disc(32, 1.6f, 1.0f);
    dot_ = MakeTexture(32, 32, spot.data());
    // Black, darkest under the middle and gone well before the rim.
    std::vector<std::uint8_t> soft = Disc(64, 1.0f, 1.6f);
    for (std::size_t i = 0; i < soft.size(); i += 4) {
        soft[i] = soft[i + 1] = soft[i + 2] = 0;
    }
    shadow_ = MakeTexture(64, 64, soft.data());
    return white_ && dot_ && shadow_;
}

const GpuMesh& GlCache::Mesh(const std::shared_ptr<const engine::Mesh>& mesh) {
    static_assert(std::tuple_size_v<decltype(recent_)> == 256, "RecentSlot picks one of 256");
    Recent& recent = recent_[RecentSlot(mesh.get())];
    if (recent.key != mesh.get()) {
        recent = {mesh.get(), &meshes_[mesh.get()]};
    }
    GpuMesh& g = *recent.entry;
    if (g.vao && !g.owner.expired() && g.version == mesh->version) {
        return g;
    }
    // A new mesh, or another one now living where a freed one was.
    if (!g.vao) {
        g.vao = MakeVertexArray();
        g.vbo = MakeBuffer();
        g.ebo = MakeBuffer();
    }
    g.owner = mesh;
    g.version = mesh->version;
    const std::size_t n = mesh->positions.size();
    std::vector<float> data(n * 6, 0.0f);
    for (std::size_t i = 0; i < n; ++i) {
        const engine::Vec3 p = mesh->positions[i];
        const engine::Vec3 nn =
            i < mesh->normals.size() ? mesh->normals[i] : engine::Vec3(0.0f, 1.0f, 0.0f);
        std::copy_n(&p.x, 3, &data[i * 6]);
        std::copy_n(&nn.x, 3, &data[i * 6 + 3]);
    }
    glBindVertexArray(g.vao.get());
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo.get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(std::uint32_t)),
                 mesh->indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    g.subMeshes = mesh->subMeshes;
    if (g.subMeshes.empty()) {
        g.subMeshes.push_back({0, static_cast<std::uint32_t>(mesh->indices.size())});
    }
    g.center = mesh->bounds.center;
    g.radius = glm::length(mesh->bounds.extents);
    if (g.radius <= 0.0f && n > 0) {
        // Bounds never computed: measure the vertices.
        engine::Vec3 lo = mesh->positions.front(), hi = lo;
        for (const engine::Vec3& p : mesh->positions) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        g.center = (lo + hi) * 0.5f;
        g.radius = glm::length(hi - lo) * 0.5f;
    }
    return g;
}

GLuint GlCache::Texture(const std::string& path, int* w, int* h) {
    auto it = textures_.find(path);
    if (it == textures_.end()) {
        CachedTexture entry;
        entry.texture = engine::Resources::Current().Load<engine::Texture>(path);
        it = textures_.emplace(path, std::move(entry)).first;
    }
    CachedTexture& t = it->second;
    if (!t.texture || t.texture->width <= 0 || t.texture->height <= 0 ||
        t.texture->rgba.size() <
            static_cast<std::size_t>(t.texture->width) * t.texture->height * 4) {
        return 0;
    }
    if (t.version != t.texture->version || !t.id) {
        t.id = MakeTexture(t.texture->width, t.texture->height, t.texture->rgba.data());
        t.version = t.texture->version;
    }
    *w = t.texture->width;
    *h = t.texture->height;
    return t.id.get();
}

void GlCache::Prune() {
    recent_.fill({});
    std::erase_if(meshes_, [](const auto& entry) { return entry.second.owner.expired(); });
}

}  // namespace render
