#include "render/ShadowPass.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>

#include "engine/Transform.h"
#include "engine/graphics/ContactShadow.h"
#include "engine/graphics/RenderWorld.h"
#include "render/FlatBatch.h"
#include "render/Frame.h"

namespace render {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

void DrawContactShadows(engine::RenderWorld& world, Frame& frame, FlatBatch& batch,
                        GlCache& cache) {
    if (world.shadows().empty()) {
        return;
    }
    batch.Begin(frame, frame.viewProj, true);
    SetBlend(Blend::Alpha);
    SetDepthWrite(false);
    // The patch lies on the ground; pulled towards the camera so it never fights it.
    SetEnabled(GL_POLYGON_OFFSET_FILL, true);
    glPolygonOffset(-2.0f, -2.0f);
    batch.UseTexture(cache.shadow());
    const engine::Rect full{0.0f, 0.0f, 1.0f, 1.0f};
    // The world lists only the shadows enabled on active objects.
    for (const engine::ContactShadow* s : world.shadows()) {
        const engine::Transform* t = s->transform();
        const engine::Mat4& m = t->localToWorldMatrix();
        // The object's own x and z, flattened onto the ground.
        Vec3 ax = Vec3(m[0]), az = Vec3(m[2]);
        ax.y = 0.0f;
        az.y = 0.0f;
        const Vec3 o = Vec3(m * Vec4(s->center.x, 0.0f, s->center.y, 1.0f));
        const float height = Vec3(m[3]).y - s->groundHeight;
        const float scaleY = glm::length(Vec3(m[1]));
        const float fade =
            1.0f - std::clamp(height / std::max(0.01f, s->fadeHeight * scaleY), 0.0f, 1.0f);
        const float alpha = s->strength * fade;
        const Vec3 hx = ax * (0.5f * s->size.x), hz = az * (0.5f * s->size.y);
        const float radius = glm::length(hx) + glm::length(hz);
        const Vec3 c{o.x, s->groundHeight + 0.01f, o.z};
        if (alpha <= 0.01f || !frame.SeesSphere(c, radius)) {
            continue;
        }
        const Vec4 col{0.0f, 0.0f, 0.0f, alpha};
        batch.PushQuad(c - hx - hz, c + hx - hz, c + hx + hz, c - hx + hz, full, col);
    }
    batch.Flush();
    SetEnabled(GL_POLYGON_OFFSET_FILL, false);
    SetDepthWrite(true);
}

void DrawSky(Frame& frame, FlatBatch& batch, GlCache& cache) {
    // A plain fill before the scene, which then draws over it: cheaper than
    // testing depth for it afterwards.
    batch.Begin(frame, engine::Mat4(1.0f), false);
    SetBlend(Blend::None);
    SetDepthWrite(false);
    SetEnabled(GL_DEPTH_TEST, false);
    batch.UseTexture(cache.white());
    const float tanHalf = 0.5f * static_cast<float>(frame.height) / frame.pixelsPerMetre;
    auto colourAt = [&](float ndcY) {
        const Vec3 dir = glm::normalize(frame.cameraForward + frame.cameraUp * (ndcY * tanHalf));
        const float k = std::clamp(dir.y / 0.45f, 0.0f, 1.0f);
        const Vec3 c = glm::mix(frame.horizonColor, frame.skyColor, std::sqrt(k));
        return Vec4(c, 1.0f);
    };
    // Below the horizon the clear colour is the horizon's already; only the band
    // above it is drawn.
    float bottom = -1.0f;
    if (frame.cameraUp.y > 1e-4f) {
        bottom = std::max(bottom, -frame.cameraForward.y / (frame.cameraUp.y * tanHalf));
    }
    if (bottom >= 1.0f) {
        SetDepthWrite(true);
        SetEnabled(GL_DEPTH_TEST, true);
        return;
    }
    constexpr int kRows = 10;
    for (int i = 0; i < kRows; ++i) {
        const float y0 = bottom + (1.0f - bottom) * static_cast<float>(i) / kRows;
        const float y1 = bottom + (1.0f - bottom) * static_cast<float>(i + 1) / kRows;
        const Vec4 c0 = colourAt(y0), c1 = colourAt(y1);
        batch.PushQuad(FlatVertex{{-1.0f, y0, 1.0f}, {0.0f, 0.0f}, c0},
                       FlatVertex{{1.0f, y0, 1.0f}, {1.0f, 0.0f}, c0},
                       FlatVertex{{1.0f, y1, 1.0f}, {1.0f, 1.0f}, c1},
                       FlatVertex{{-1.0f, y1, 1.0f}, {0.0f, 1.0f}, c1});
    }
    batch.Flush();
    SetDepthWrite(true);
    SetEnabled(GL_DEPTH_TEST, true);
}

}  // namespace render
