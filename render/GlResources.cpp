/*
 * Makes and frees GL objects, and keeps GPU copies of the engine's meshes and textures. Mesh looks
 * in a 256-slot table, then in a map, and uploads when the copy is new or stale. Both Texture
 * overloads find or create an entry and leave the rest to Region, which uploads on a version
 * change: small pictures to shared pages through PlaceOnPage and UploadToPage, the others to a
 * texture of their own. An upload leaves its texture bound, so a FlatBatch run under way needs
 * ForgetTextureBinding after it.
 */
#include "render/GlResources.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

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
namespace {
int textureDeletions = 0;
}
void FreeTexture(GLuint id) {
    glDeleteTextures(1, &id);
    // Lets holders of a bare name, such as FlatBatch with its coverage texture, notice that GL may
    // have handed the name out again.
    ++textureDeletions;
}
int TextureDeletions() {
    return textureDeletions;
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
            // r passes 1 in the corners, where the max keeps pow from a negative base. For the
            // dot, with core 1.6 and falloff 1, r = 0.5 gives 0.8, stored as 204, and the clamp
            // makes it solid within r = 0.375.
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
    // The shift keeps 8 of 64 bits, so the slot is 0 to 255. The address is widened first so that
    // the shift also holds with 32-bit pointers.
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

// Null pixels reserve storage without filling it, as for a new page. The minifying filter has to
// be set: GL's default wants mip levels, and without them the texture would be incomplete. The
// first row of rgba lands at v = 0.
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
    // GL keeps an attached shader until its program is deleted, so a linked program is not harmed
    // by this.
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
    // The alpha from Disc stays. Halfway out it is 0.5 to the power 1.6, about 0.33, stored as 84.
    for (std::size_t i = 0; i < soft.size(); i += 4) {
        soft[i] = soft[i + 1] = soft[i + 2] = 0;
    }
    shadow_ = MakeTexture(64, 64, soft.data());
    // A white patch on a page lets plain quads share a texture with the sprites there, so the
    // batch need not flush between them.
    const std::vector<std::uint8_t> patch(4 * 4 * 4, 255);
    int page = -1;
    PagePlace place;
    if (!PlaceOnPage(4, 4, &page, &place)) {
        return false;
    }
    UploadToPage(page, place, 4, 4, patch.data());
    whiteRegion_ = RegionOf(page, place, 4, 4);
    return white_ && dot_ && shadow_ && pages_[0].id;
}

// The mesh must not be null. The reference points into meshes_ and holds until Prune drops the
// entry.
const GpuMesh& GlCache::Mesh(const std::shared_ptr<const engine::Mesh>& mesh) {
    static_assert(std::tuple_size_v<decltype(recent_)> == 256, "RecentSlot picks one of 256");
    Recent& recent = recent_[RecentSlot(mesh.get())];
    // Two meshes may fall on one slot; the later takes it over, and the other is looked up in
    // meshes_ at its next call.
    if (recent.key != mesh.get()) {
        recent = {mesh.get(), &meshes_[mesh.get()]};
    }
    GpuMesh& g = *recent.entry;
    // The key is a bare address, so a match is not enough: once the owner has expired, a different
    // mesh may live there. A different version asks for a new upload into the same buffers.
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
    // Unbound so that later element buffer binds do not end up in this mesh's vertex array.
    glBindVertexArray(0);
    g.subMeshes = mesh->subMeshes;
    // Without submeshes the whole index list counts as one, so subMeshes is not empty for the
    // caller.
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
        // Corners (0, 0, 0) and (2, 4, 4) give centre (1, 2, 2) and, from a diagonal of 6, radius
        // 3.
        g.center = (lo + hi) * 0.5f;
        g.radius = glm::length(hi - lo) * 0.5f;
    }
    return g;
}

TextureRegion GlCache::Texture(const std::string& path) {
    auto it = textures_.find(path);
    // A load that gives null is stored too, so the next call with that path does not load again.
    if (it == textures_.end()) {
        CachedTexture entry;
        entry.texture = engine::Resources::Current().Load<engine::Texture>(path);
        it = textures_.emplace(path, std::move(entry)).first;
    }
    return Region(it->second);
}

TextureRegion GlCache::Texture(const std::shared_ptr<engine::Texture>& made) {
    if (made == nullptr) {
        return {};
    }
    // Names and paths share one map: a texture whose name is already present gets the region of
    // the entry there.
    auto it = textures_.find(made->name);
    if (it == textures_.end()) {
        CachedTexture entry;
        entry.texture = made;
        it = textures_.emplace(made->name, std::move(entry)).first;
    }
    return Region(it->second);
}

TextureRegion GlCache::Region(CachedTexture& t) {
    const engine::Texture* src = t.texture.get();
    // With fewer bytes than the size calls for, an upload would read past the end of rgba. The
    // product is taken in size_t so that it does not overflow an int.
    if (src == nullptr || src->width <= 0 || src->height <= 0 ||
        src->rgba.size() < static_cast<std::size_t>(src->width) * src->height * 4) {
        return {};
    }
    // A matching version counts once there is storage; a new entry has neither a page nor a
    // texture yet.
    if (t.version == src->version && (t.own || t.page >= 0)) {
        return t.region;
    }
    t.version = src->version;
    const int w = src->width, h = src->height;
    const bool small = w <= kMaxPackedSize && h <= kMaxPackedSize;
    // Changed pixels go back into the same place; a changed size needs another.
    if (t.page >= 0 && (w != t.width || h != t.height)) {
        t.page = -1;
    }
    // A failed placement leaves t.page at -1, and the picture gets a texture of its own below.
    if (small && t.page < 0 && PlaceOnPage(w, h, &t.page, &t.place)) {
        t.own.reset();
    }
    t.width = w;
    t.height = h;
    if (t.page >= 0) {
        UploadToPage(t.page, t.place, w, h, src->rgba.data());
        t.region = RegionOf(t.page, t.place, w, h);
    } else {
        t.own = MakeTexture(w, h, src->rgba.data());
        ++uploads_;
        t.region = {t.own.get(), w, h, {0.0f, 0.0f, 1.0f, 1.0f}};
    }
    return t.region;
}

bool GlCache::PlaceOnPage(int w, int h, int* page, PagePlace* place) {
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        if (const auto at = pages_[i].packer.Place(w, h)) {
            *page = static_cast<int>(i);
            *place = *at;
            return true;
        }
    }
    // No page has room. The fresh one joins pages_ once the picture has a place on it; on failure
    // the caller's page and place stay as they were.
    Page fresh;
    fresh.id = MakeTexture(kPageSize, kPageSize, nullptr);
    ++uploads_;
    const auto at = fresh.packer.Place(w, h);
    if (!fresh.id || !at) {
        return false;
    }
    pages_.push_back(std::move(fresh));
    *page = static_cast<int>(pages_.size() - 1);
    *place = *at;
    return true;
}

void GlCache::UploadToPage(int page, PagePlace place, int w, int h, const std::uint8_t* rgba) {
    if (w <= 0 || h <= 0) {
        return;
    }
    const int pw = w + 2 * kPadding, ph = h + 2 * kPadding;
    const std::size_t row = static_cast<std::size_t>(pw) * 4;
    // The edge pixels repeated into the padding. A row at a time, so the copies
    // are block copies: a sprite's upload is at the start, when a browser's code
    // runs in its slow first-pass compile.
    std::unique_ptr<std::uint8_t[]> padded(new std::uint8_t[row * ph]);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* from = rgba + static_cast<std::size_t>(y) * w * 4;
        std::uint8_t* to = padded.get() + static_cast<std::size_t>(y + kPadding) * row;
        for (int x = 0; x < kPadding; ++x) {
            std::memcpy(to + x * 4, from, 4);
            std::memcpy(to + (kPadding + w + x) * 4, from + (w - 1) * 4, 4);
        }
        std::memcpy(to + kPadding * 4, from, static_cast<std::size_t>(w) * 4);
    }
    // Needs the rows above finished: it copies whole padded rows, corners included. The repeated
    // pixels keep linear filtering at a picture's edge from mixing in its neighbour on the page.
    for (int y = 0; y < kPadding; ++y) {
        std::memcpy(padded.get() + y * row, padded.get() + kPadding * row, row);
        std::memcpy(padded.get() + (kPadding + h + y) * row,
                    padded.get() + (kPadding + h - 1) * row, row);
    }
    glBindTexture(GL_TEXTURE_2D, pages_[static_cast<std::size_t>(page)].id.get());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The place is the corner of the picture itself, so the write starts kPadding before it both
    // ways.
    glTexSubImage2D(GL_TEXTURE_2D, 0, place.x - kPadding, place.y - kPadding, pw, ph, GL_RGBA,
                    GL_UNSIGNED_BYTE, padded.get());
    ++uploads_;
}

TextureRegion GlCache::RegionOf(int page, PagePlace place, int w, int h) const {
    // On a page of 1024, say, a picture 128 high at y 256 ends at row 384, so its uv y is 1 - 384
    // / 1024 = 0.625 and its height 0.125. FlatBatch's PushQuad turns the 0.625 back into 0.375,
    // which is row 384.
    const float s = 1.0f / static_cast<float>(kPageSize);
    // Page rows run down from the top while uv y runs up.
    return {pages_[static_cast<std::size_t>(page)].id.get(),
            w,
            h,
            {static_cast<float>(place.x) * s, 1.0f - static_cast<float>(place.y + h) * s,
             static_cast<float>(w) * s, static_cast<float>(h) * s}};
}

void GlCache::Prune() {
    // Cleared first, since these slots point at entries of meshes_ that the next line may erase.
    recent_.fill({});
    std::erase_if(meshes_, [](const auto& entry) { return entry.second.owner.expired(); });
}

}  // namespace render
