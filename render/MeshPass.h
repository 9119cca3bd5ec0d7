#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/Math.h"
#include "engine/graphics/Mesh.h"
#include "render/Frame.h"
#include "render/GlResources.h"

namespace engine {
class Material;
class Renderer;
class RenderWorld;
}  // namespace engine

namespace render {

class PoseTable;

// The scene's meshes, lit per vertex by the sun and the sky. Meshes outside the
// view are skipped; the opaque ones are drawn in one instanced call per mesh
// (nearest mesh first, each mesh's copies near to far), then the see-through ones
// back to front. Small built-in spheres, capsules, cylinders and cones are drawn
// with fewer segments.
class MeshPass {
public:
    bool Init();
    // Gathers this frame's meshes; call before the draws.
    void Collect(engine::RenderWorld& world, const Frame& frame, const PoseTable& pose,
                 GlCache& cache);
    void DrawOpaque(Frame& frame);
    // The opaque copies whose bounding spheres are on the inner side of every one
    // of `planes` (xyz inward normal, w offset), but for `except`'s: what a
    // second view that sees less (a mirror) needs.
    void DrawOpaqueWithin(Frame& frame, std::span<const engine::Vec4> planes,
                          const engine::Renderer* except);
    void DrawBlended(Frame& frame);

private:
    // Copies in one row of the copies texture, as the vertex shader finds them.
    static constexpr int kCopiesPerRow = 32;
    static constexpr int kTexelsPerCopy = 5;

    // What a material draws like, worked out again only when it changes.
    struct Look {
        std::uint32_t version = 0;
        // A copy's colours as the vertex shader reads them (see Instance).
        float copy[8] = {1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        Blend blend = Blend::None;
        int queue = 2000;
        int seen = 0;
    };
    // Per copy, as the vertex shader fetches it: five RGBA float texels.
    struct Instance {
        // The model matrix's first three rows, column after column (the fourth
        // row of a placement is always 0 0 0 1).
        float model[12];
        // The colour, tiredness mixed in, with its alpha; the rim light's colour
        // times its strength; 1 for unlit, 0 for lit.
        float look[8];
    };
    static_assert(sizeof(Instance) == kTexelsPerCopy * 4 * sizeof(float));
    struct Item {
        const GpuMesh* mesh;
        std::uint32_t sub;
        bool mirrored;
        float depth;
        int queue;
        Blend blend;
        std::uint32_t instance;
        // The copy's bounding sphere in the world, and whose copy it is.
        engine::Vec3 center;
        float radius;
        const engine::Renderer* source;
    };
    struct Group {
        std::uint32_t first;
        std::uint32_t count;
        float depth;
    };

    const Look& LookOf(const engine::Material* m);
    const GpuMesh& Detail(const std::shared_ptr<const engine::Mesh>& mesh, float pixels,
                          GlCache& cache);
    void Upload();
    // The frame's uniforms, each sent only when it differs from what the program has.
    void SetFrameUniforms(const Frame& frame);
    void DrawRun(Frame& frame, const Item& item, std::uint32_t firstInstance, std::uint32_t count);
    // Program, uniforms and state for the opaque copies; then EndOpaque.
    void BeginOpaque(Frame& frame);
    void EndOpaque();

    GlProgram program_;
    struct {
        GLint viewProj, toLight, lightColor, skyAmbient, groundAmbient, cameraPos, fogColor, fog,
            copies, first;
    } u_{};
    // What the program's uniforms hold now.
    struct Sent {
        engine::Mat4 viewProj{0.0f};
        engine::Vec3 toLight{0.0f}, lightColor{0.0f}, skyAmbient{0.0f}, groundAmbient{0.0f},
            cameraPos{0.0f}, fogColor{0.0f};
        engine::Vec2 fog{0.0f};
        GLint first = 0;
    } sent_;
    // The copies of the frame, a texture of kCopiesPerRow copies a row.
    GlTexture copies_;
    int copyRows_ = 0;
    int maxCopyRows_ = 0;
    // Whether the copies collected last are still to go into the texture: once a
    // frame, however many times the scene is drawn.
    bool pending_ = false;
    // The vertex array last bound within a run of draws.
    GLuint vao_ = 0;
    std::vector<Instance> staging_;
    std::vector<Instance> instances_;
    std::vector<Item> opaque_, blended_;
    std::vector<Group> groups_;
    std::unordered_map<std::uint64_t, Look> looks_;
    // The looks last found, by serial, so most materials skip the map; cleared
    // whenever looks leave it.
    struct Recent {
        std::uint64_t serial = 0;
        Look* look = nullptr;
    };
    std::array<Recent, 128> recentLooks_{};
    int frame_ = 0;
    // The winding last set within a run of draws (0: not known).
    GLenum frontFace_ = 0;
    // Coarser copies of the built-in round primitives: [kind][0 middle, 1 coarse].
    struct Lod {
        const engine::Mesh* full;
        std::shared_ptr<const engine::Mesh> coarser[2];
    };
    std::vector<Lod> lods_;
};

}  // namespace render
