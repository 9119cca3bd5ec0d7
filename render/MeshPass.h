#pragma once
#include <vector>

#include "engine/Math.h"
#include "engine/graphics/Mesh.h"
#include "render/GlResources.h"

namespace engine {
class Material;
class RenderWorld;
}  // namespace engine

namespace render {

struct Frame;

// The scene's meshes, lit by the sun and the sky: opaque ones first, then the
// see-through ones back to front.
class MeshPass {
public:
    bool Init();
    // Gathers this frame's meshes (culled and sorted); call before the draws.
    void Collect(engine::RenderWorld& world, const Frame& frame, GlCache& cache);
    void DrawOpaque(Frame& frame);
    void DrawBlended(Frame& frame);

private:
    struct Item {
        const GpuMesh* mesh;
        const engine::Material* material;
        engine::Mat4 model;
        engine::SubMesh range;
        float distance;
    };
    void Draw(Frame& frame, const std::vector<Item>& items, bool blended);

    GlProgram program_;
    struct {
        GLint model, viewProj, normalMat, color, toLight, lightColor, ambient, cameraPos, fogColor,
            fog, unlit, tired, rim;
    } u_{};
    std::vector<Item> opaque_, blended_;
};

}  // namespace render
