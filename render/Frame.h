#pragma once
#include "engine/Math.h"
#include "render/GlState.h"
#include "render/Projection.h"
#include "render/Renderer.h"

namespace render {

// Everything a pass needs to know about the frame being drawn; filled once by
// the renderer before the passes run.
struct Frame {
    int width = 0;
    int height = 0;
    engine::Mat4 viewProj{1.0f};
    engine::Vec3 cameraPos{0.0f};
    engine::Vec3 cameraRight{1.0f, 0.0f, 0.0f};
    engine::Vec3 cameraUp{0.0f, 1.0f, 0.0f};
    engine::Vec3 cameraForward{0.0f, 0.0f, 1.0f};
    // Planes of the view volume (xyz inward normal, w offset): a point p is inside
    // when dot(n, p) + w >= 0 for all six.
    engine::Vec4 planes[6];
    // Screen pixels that one metre covers one metre in front of the camera.
    float pixelsPerMetre = 1.0f;
    engine::Vec3 toLight{0.0f, 1.0f, 0.0f};
    engine::Vec3 lightColor{1.0f};
    // Light from all round: from the sky on what faces up, bounced off the ground
    // on what faces down.
    engine::Vec3 skyAmbient{0.5f};
    engine::Vec3 groundAmbient{0.3f};
    engine::Vec3 skyColor{0.53f, 0.77f, 0.95f};
    engine::Vec3 horizonColor{0.8f, 0.88f, 0.95f};
    engine::Vec3 fogColor{0.8f, 0.88f, 0.95f};
    // Distance where the fog starts and where it is full.
    engine::Vec2 fog{70.0f, 190.0f};
    Renderer::FrameStats stats;

    // Whether a sphere touches the view volume.
    bool SeesSphere(const engine::Vec3& center, float radius) const {
        return SphereInView(planes, center, radius);
    }
};

}  // namespace render
