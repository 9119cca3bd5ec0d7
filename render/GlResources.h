#pragma once
#include <GLES3/gl3.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Math.h"
#include "engine/graphics/Mesh.h"
#include "engine/ui/Rect.h"
#include "render/PagePacker.h"

namespace engine {
struct Texture;
}

namespace render {

// A GL object name that frees itself: one owner, moved, never copied.
template <void (*Free)(GLuint)>
class GlName {
public:
    GlName() = default;
    explicit GlName(GLuint id) : id_(id) {}
    ~GlName() { reset(); }
    GlName(GlName&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
    GlName& operator=(GlName&& other) noexcept {
        if (this != &other) {
            reset(std::exchange(other.id_, 0));
        }
        return *this;
    }
    GlName(const GlName&) = delete;
    GlName& operator=(const GlName&) = delete;

    GLuint get() const { return id_; }
    explicit operator bool() const { return id_ != 0; }
    void reset(GLuint id = 0) {
        if (id_ != 0) {
            Free(id_);
        }
        id_ = id;
    }

private:
    GLuint id_ = 0;
};

namespace gl_detail {
void FreeBuffer(GLuint id);
void FreeVertexArray(GLuint id);
void FreeTexture(GLuint id);
void FreeProgram(GLuint id);
// How many textures were deleted so far: a name remembered as bound from before
// a deletion may since name another texture.
int TextureDeletions();
}  // namespace gl_detail

using GlBuffer = GlName<gl_detail::FreeBuffer>;
using GlVertexArray = GlName<gl_detail::FreeVertexArray>;
using GlTexture = GlName<gl_detail::FreeTexture>;
using GlProgram = GlName<gl_detail::FreeProgram>;

GlBuffer MakeBuffer();
GlVertexArray MakeVertexArray();
// An RGBA texture, linear and clamped; rows as given.
GlTexture MakeTexture(int width, int height, const std::uint8_t* rgba);
// Compiles and links; an empty program (with the log on stderr) when either fails.
GlProgram LinkProgram(const char* vertexSource, const char* fragmentSource);

// Texture units of the textures kept bound across draws, one each, so that no
// pass disturbs another's; unit 0 is each draw's own.
inline constexpr int kSceneDepthUnit = 1;  // the soft particles' depth copy
inline constexpr int kCoverageUnit = 2;    // the font's coverage, beside unit 0's colours
inline constexpr int kCopiesUnit = 3;      // the mesh pass's copies of the frame

// A mesh on the GPU: positions and normals interleaved, 32-bit indices.
struct GpuMesh {
    std::weak_ptr<const engine::Mesh> owner;
    std::uint32_t version = 0;
    GlVertexArray vao;
    GlBuffer vbo, ebo;
    std::vector<engine::SubMesh> subMeshes;
    // A sphere around the mesh in its own space, for culling.
    engine::Vec3 center{0.0f};
    float radius = 0.0f;
};

// Where a texture's texels are: a page shared with other small textures, or a
// texture of its own. `uv` is its part of that texture, origin bottom-left like
// sprite rects; Map takes the texture's own uvs there.
struct TextureRegion {
    GLuint texture = 0;
    int width = 0, height = 0;
    engine::Rect uv{0.0f, 0.0f, 1.0f, 1.0f};

    engine::Vec2 Map(engine::Vec2 u) const {
        return {uv.x + u.x * uv.width, uv.y + u.y * uv.height};
    }
    engine::Rect Map(const engine::Rect& r) const {
        return {uv.x + r.x * uv.width, uv.y + r.y * uv.height, r.width * uv.width,
                r.height * uv.height};
    }
};

// The GL objects the passes share: meshes and textures uploaded on first use and
// kept while their owners live, and the small textures every pass draws with.
class GlCache {
public:
    bool Init();

    const GpuMesh& Mesh(const std::shared_ptr<const engine::Mesh>& mesh);
    // Pages of small textures drawn linear and clamped, edge texels repeated
    // round each so filtering never reaches a neighbour.
    static constexpr int kPageSize = 1024;
    static constexpr int kMaxPackedSize = 256;
    static constexpr int kPadding = 2;

    // The texture of a resource path (texture 0 when there is none), with its
    // size; small ones live on shared pages, so draw them through the region's uv.
    TextureRegion Texture(const std::string& path);
    // Likewise for a texture the program made, known by its name (kept while the
    // cache lives; a changed version is uploaded again).
    TextureRegion Texture(const std::shared_ptr<engine::Texture>& made);
    // A white patch on the first page, for plain blocks drawn among packed sprites.
    const TextureRegion& whiteRegion() const { return whiteRegion_; }
    // Bumped by every upload: each leaves its texture bound on the active unit.
    int uploads() const { return uploads_; }

    GLuint white() const { return white_.get(); }
    // A soft round spot, for particles.
    GLuint dot() const { return dot_.get(); }
    // A soft dark disc fading to nothing at its rim, for contact shadows.
    GLuint shadow() const { return shadow_.get(); }

    // Drops meshes whose owners are gone; call now and then.
    void Prune();

private:
    struct CachedTexture {
        std::shared_ptr<engine::Texture> texture;
        // A texture of its own, or else its place on pages_[page].
        GlTexture own;
        int page = -1;
        PagePlace place;
        int width = 0, height = 0;
        int version = -1;
        TextureRegion region;
    };
    struct Page {
        GlTexture id;
        PagePacker packer{kPageSize, kPageSize, kPadding};
    };

    // A place for a w x h image on a page, opening a new page when none has room.
    bool PlaceOnPage(int w, int h, int* page, PagePlace* place);
    // Uploads rows-from-the-top RGBA with its border into its place on a page.
    void UploadToPage(int page, PagePlace place, int w, int h, const std::uint8_t* rgba);
    TextureRegion RegionOf(int page, PagePlace place, int w, int h) const;
    // The entry's region, uploading its texture first when it is new or changed.
    TextureRegion Region(CachedTexture& t);

    // The entry last found for meshes at these addresses, so that a mesh asked for
    // every frame skips the map; cleared whenever entries leave the map.
    struct Recent {
        const engine::Mesh* key = nullptr;
        GpuMesh* entry = nullptr;
    };
    std::array<Recent, 256> recent_{};
    std::unordered_map<const engine::Mesh*, GpuMesh> meshes_;
    std::unordered_map<std::string, CachedTexture> textures_;
    std::vector<Page> pages_;
    TextureRegion whiteRegion_;
    int uploads_ = 0;
    GlTexture white_, dot_, shadow_;
};

}  // namespace render
