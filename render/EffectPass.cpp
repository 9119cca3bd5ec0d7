/*
 * Turns line renderers and particle emitters into camera-facing quads and hands them to a
 * FlatBatch. Both functions walk the world's renderers, pick out their kind, bring the points into
 * world space and push one quad per line segment or particle. The batch must already have had its
 * Begin, which sets the shader and the frame that Flush uses. Both flush before they return, so
 * nothing of theirs stays queued. Particles set their own blending; lines draw with whatever the
 * caller left.
 */
#include "render/EffectPass.h"

#include <algorithm>

#include "engine/Transform.h"
#include "engine/graphics/LineRenderer.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/ParticleEmitter.h"
#include "engine/graphics/RenderWorld.h"
#include "render/FlatBatch.h"
#include "render/Frame.h"
#include "render/Posed.h"
#include "render/TrailPass.h"

namespace render {

using engine::Color;
using engine::Mat4;
using engine::Vec3;
using engine::Vec4;

void DrawLines(engine::RenderWorld& world, Frame& frame, FlatBatch& batch, GlCache& cache,
               const PoseTable& pose) {
    batch.UseTexture(cache.white());
    for (engine::Renderer* r : world.renderers()) {
        if (r->kind() != engine::Renderer::Kind::Line || !r->ShouldDraw()) {
            continue;
        }
        auto* line = static_cast<engine::LineRenderer*>(r);
        const auto pts = line->positions();
        if (pts.size() < 2 || TrailPass::IsTrail(*line)) {
            continue;
        }
        const Mat4 toWorld =
            line->useWorldSpace() ? Mat4(1.0f) : pose.DrawMatrix(line->transform());
        const engine::Material* m = line->DrawMaterial(0);
        const Color tint = m != nullptr ? m->color() : Color{1.0f, 1.0f, 1.0f, 1.0f};
        const Vec4 t4{tint.r, tint.g, tint.b, tint.a};
        const std::size_t n = pts.size();
        Vec3 prevL{0.0f}, prevR{0.0f};
        Vec4 prevC{0.0f};
        for (std::size_t i = 0; i < n; ++i) {
            const Vec3 p = Vec3(toWorld * Vec4(pts[i], 1.0f));
            // The neighbours on both sides give the direction at a joint, so the two segments
            // meeting there share one edge. At the ends the point itself stands in for the missing
            // neighbour.
            const Vec3 q0 = Vec3(toWorld * Vec4(pts[i > 0 ? i - 1 : 0], 1.0f));
            const Vec3 q1 = Vec3(toWorld * Vec4(pts[i + 1 < n ? i + 1 : n - 1], 1.0f));
            Vec3 tangent = q1 - q0;
            if (glm::dot(tangent, tangent) < 1e-10f) {
                tangent = Vec3(0.0f, 0.0f, 1.0f);
            }
            Vec3 side = glm::cross(tangent, frame.cameraPos - p);
            const float len = glm::length(side);
            // The cross product vanishes where the line runs straight at the camera, and dividing
            // by its length would give NaN.
            side = len > 1e-6f ? side / len : frame.cameraRight;
            // Goes from 0 to 1 by index, not by distance; n is at least 2 here. With 5 points,
            // point 1 is a quarter of the way from start to end in width and colour.
            const float k = static_cast<float>(i) / static_cast<float>(n - 1);
            const float half = 0.5f * glm::mix(line->startWidth(), line->endWidth(), k);
            const Color sc = line->startColor(), ec = line->endColor();
            const Vec4 col = Vec4(glm::mix(sc.r, ec.r, k), glm::mix(sc.g, ec.g, k),
                                  glm::mix(sc.b, ec.b, k), glm::mix(sc.a, ec.a, k)) *
                             t4;
            const Vec3 l = p - side * half, rr = p + side * half;
            if (i > 0) {
                batch.PushQuad(FlatVertex{prevL, {0.0f, 0.0f}, prevC},
                               FlatVertex{prevR, {1.0f, 0.0f}, prevC},
                               FlatVertex{rr, {1.0f, 1.0f}, col}, FlatVertex{l, {0.0f, 1.0f}, col});
            }
            prevL = l;
            prevR = rr;
            prevC = col;
        }
    }
    batch.Flush();
}

namespace {
// Metres in front of the camera under which a particle is not drawn.
constexpr float kNearest = 0.3f;
// The most of the screen's height one particle may cover.
constexpr float kMaxScreenShare = 0.2f;
}  // namespace

void DrawParticles(engine::RenderWorld& world, Frame& frame, FlatBatch& batch, GlCache& cache,
                   const PoseTable& pose) {
    const engine::Rect full{0.0f, 0.0f, 1.0f, 1.0f};
    batch.UseTexture(cache.dot());
    for (Blend pass : {Blend::Alpha, Blend::Additive}) {
        SetBlend(pass);
        for (engine::Renderer* r : world.renderers()) {
            if (r->kind() != engine::Renderer::Kind::Particles || !r->ShouldDraw()) {
                continue;
            }
            auto* pe = static_cast<engine::ParticleEmitter*>(r);
            const engine::Material* m = pe->DrawMaterial(0);
            // An emitter without a material goes with the alpha-blended ones.
            const Blend b = m != nullptr && m->kind() == engine::ShaderKind::Additive
                                ? Blend::Additive
                                : Blend::Alpha;
            if (b != pass || pe->particleCount() == 0) {
                continue;
            }
            const bool local = pe->space == engine::SimulationSpace::Local;
            const Mat4 toWorld = local ? pose.DrawMatrix(pe->transform()) : Mat4(1.0f);
            const Color tint = m != nullptr ? m->color() : Color{1.0f, 1.0f, 1.0f, 1.0f};
            for (const engine::Particle& p : pe->particles()) {
                const Vec3 c = local ? Vec3(toWorld * Vec4(p.position, 1.0f)) : p.position;
                float h = 0.5f * p.size * p.scale;
                const float depth = glm::dot(c - frame.cameraPos, frame.cameraForward);
                // The corners of the quad lie h times the square root of 2 from its centre, just
                // under 1.415 h. Dropping small and negative depths also keeps the size limit
                // below positive.
                if (depth <= kNearest || !frame.SeesSphere(c, h * 1.415f)) {
                    continue;
                }
                // A puff drifting up to the lens would cover the screen (and cost as
                // much to blend as the rest of the frame): it is kept to a share of it.
                h = std::min(h, kMaxScreenShare * 0.5f * static_cast<float>(frame.height) * depth /
                                    frame.pixelsPerMetre);
                // Example of the limit: 1000 pixels high, 1000 pixels per metre, depth 2 give 0.2
                // * 0.5 * 1000 * 2 / 1000 = 0.2 m, which shows as 200 pixels across.
                const Vec3 rx = frame.cameraRight * h, uy = frame.cameraUp * h;
                const Vec4 col{p.color.r * tint.r, p.color.g * tint.g, p.color.b * tint.b,
                               p.color.a * tint.a};
                batch.PushQuad(c - rx - uy, c + rx - uy, c + rx + uy, c - rx + uy, full, col);
            }
        }
        // Has to come before the next SetBlend: queued quads draw with the blending in force at
        // the flush.
        batch.Flush();
    }
}

}  // namespace render
