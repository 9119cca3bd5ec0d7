#pragma once
#include "engine/Math.h"
#include "render/GlResources.h"

namespace engine {
class Camera;
class MeshRenderer;
class PlanarReflection;
class RenderWorld;
}  // namespace engine

namespace render {

class MeshPass;
class PoseTable;
struct Frame;

// The planar reflection: the opaque scene drawn again from the camera mirrored
// in the surface's plane, into a small texture, with the near plane moved onto
// the surface so nothing below it shows; then the surface drawn over with that
// picture, stronger at grazing angles. Only the first reflection in view, and
// only while the camera is above its plane.
class ReflectionPass {
public:
    ReflectionPass() = default;
    ~ReflectionPass();
    ReflectionPass(const ReflectionPass&) = delete;
    ReflectionPass& operator=(const ReflectionPass&) = delete;

    bool Init();
    // Draws the mirrored picture (after the meshes are collected, before the frame's
    // own draws) and leaves the frame's framebuffer and viewport as they were;
    // false when no reflection is in view.
    bool Render(Frame& frame, MeshPass& meshes, GlCache& cache, const PoseTable& pose,
                const engine::Camera& camera);
    // Lays the picture over the surface; after the opaque meshes.
    void DrawSurface(Frame& frame, GlCache& cache, const PoseTable& pose);

    // The mirrored picture's size, for tests and benchmarks.
    int width() const { return width_; }
    int height() const { return height_; }

private:
    bool Allocate(int width, int height);

    GlProgram program_;
    struct {
        GLint model, viewProj, cameraPos, normal, reflection, screen, strength;
    } u_{};
    GlTexture color_;
    GLuint depth_ = 0, fbo_ = 0;
    int width_ = 0, height_ = 0;
    // What the program's uniforms hold now (the sampler is set once, to unit 0).
    struct Sent {
        engine::Mat4 model{0.0f}, viewProj{0.0f};
        engine::Vec3 cameraPos{0.0f}, normal{0.0f};
        engine::Vec2 screen{0.0f};
        float strength = 0.0f;
    } sent_;
    const engine::PlanarReflection* active_ = nullptr;
    const engine::MeshRenderer* surface_ = nullptr;
    engine::Vec4 plane_{0.0f};
};

}  // namespace render
