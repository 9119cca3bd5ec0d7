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

namespace engine {
class Texture;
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

// The GL objects the passes share: meshes and textures uploaded on first use and
// kept while their owners live, and the small textures every pass draws with.
class GlCache {
public:
    bool Init();

    const GpuMesh& Mesh(const std::shared_ptr<const engine::Mesh>& mesh);
    // The texture of a resource path (0 when there is none), with its size.
    GLuint Texture(const std::string& path, int* width, int* height);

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
        GlTexture id;
        int version = -1;
    };

    // The entry last found for meshes at these addresses, so that a mesh asked for
    // every frame skips the map; cleared whenever entries leave the map.
    struct Recent {
        const engine::Mesh* key = nullptr;
        GpuMesh* entry = nullptr;
    };
    std::array<Recent, 256> recent_{};
    std::unordered_map<const engine::Mesh*, GpuMesh> meshes_;
    std::unordered_map<std::string, CachedTexture> textures_;
    GlTexture white_, dot_, shadow_;
};

}  // namespace render
