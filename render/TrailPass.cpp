/*
 * Makes two pattern textures on the CPU and draws the lines whose material asks for a pattern as
 * textured strips. Init has to run before Draw, which binds the textures it made. Draw goes
 * through the renderers once for alpha blending and once for additive, and turns each matching
 * polyline into one quad per segment. The texture's v coordinate follows the world length of the
 * strip less the material's offset, so a changing offset makes the pattern flow.
 */
#include "render/TrailPass.h"

#include <algorithm>
#include <cmath>

#include "engine/Transform.h"
#include "engine/decor/TrailScroller.h"
#include "engine/graphics/LineRenderer.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/RenderWorld.h"
#include "render/FlatBatch.h"
#include "render/Frame.h"
#include "render/Posed.h"

namespace render {

using engine::Color;
using engine::Mat4;
using engine::TrailScroller;
using engine::Vec3;
using engine::Vec4;

namespace {

// Eases from 0 at e0 to 1 at e1 and stays flat outside; halfway, t = 0.5 gives 0.25 * 2 = 0.5. The
// two edges must differ, as their distance is the divisor.
float Smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Repeats in both directions; mipmapped so a far strip does not shimmer.
GlTexture MakeRepeating(const std::vector<std::uint8_t>& rgba) {
    GlTexture t = MakeTexture(TrailPass::kSize, TrailPass::kSize, rgba.data());
    // These calls act on the bound texture, so they rely on MakeTexture leaving the new one bound.
    // Across the strip u is clamped, which keeps filtering from mixing one edge with the other;
    // along it v repeats.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    return t;
}

}  // namespace

std::vector<std::uint8_t> TrailPass::PatternPixels(int pattern) {
    constexpr int n = kSize;
    // Colour stays white and the pattern goes into alpha alone, so the vertex colour decides the
    // tint.
    std::vector<std::uint8_t> px(static_cast<std::size_t>(n * n * 4), 255);
    for (int row = 0; row < n; ++row) {
        // u across the strip, v along it (rows).
        const float v = (static_cast<float>(row) + 0.5f) / n;
        for (int col = 0; col < n; ++col) {
            const float u = (static_cast<float>(col) + 0.5f) / n;
            // 0 at both edges of the strip and 1 in its middle; u = 0.25 gives 0.5.
            const float across = 1.0f - std::abs(2.0f * u - 1.0f);
            float a = 0.0f;
            if (pattern == static_cast<int>(TrailScroller::Pattern::Chevrons)) {
                // An arrow pointing along +v: its tip in the middle of the strip.
                const float centre = 0.3f + 0.4f * across;
                // The arrow's centre line runs from v = 0.3 at the edges to 0.7 in the middle.
                // With the fade ending 0.17 away, the shape stays within 0.13 to 0.87 and never
                // touches the seam where the texture repeats.
                const float d = std::abs(v - centre);
                a = (1.0f - Smooth(0.12f, 0.17f, d)) * Smooth(0.0f, 0.12f, across);
            } else {
                // Dashes in five lanes, each lane's dash at its own place.
                const float lane = u * 5.0f;
                const float inLane = 1.0f - std::abs(2.0f * (lane - std::floor(lane)) - 1.0f);
                // Lanes 0 to 4 are shifted by 0, 0.37, 0.74, 0.11 and 0.48, so neighbouring dashes
                // do not line up.
                const float shift = std::fmod(std::floor(lane) * 0.37f, 1.0f);
                // Wrapping here lets a dash run over the end of the texture and go on at its start
                // without a visible cut.
                const float along = std::fmod(v + shift, 1.0f);
                const float dash = Smooth(0.0f, 0.15f, along) * (1.0f - Smooth(0.45f, 0.7f, along));
                // A faint sheet of up to 0.12 alpha fills the gaps between dashes, and the last
                // factor fades the outer 15 percent of the width on either side.
                a = std::max(0.12f * across, Smooth(0.35f, 0.8f, inLane) * dash) *
                    Smooth(0.0f, 0.3f, across);
            }
            px[static_cast<std::size_t>((row * n + col) * 4 + 3)] =
                static_cast<std::uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255.0f));
        }
    }
    return px;
}

bool TrailPass::Init() {
    streaks_ = MakeRepeating(PatternPixels(static_cast<int>(TrailScroller::Pattern::Streaks)));
    chevrons_ = MakeRepeating(PatternPixels(static_cast<int>(TrailScroller::Pattern::Chevrons)));
    return streaks_ && chevrons_;
}

// A missing material or a pattern value of zero or less means an ordinary line.
bool TrailPass::IsTrail(const engine::LineRenderer& line) {
    const engine::Material* m = line.DrawMaterial(0);
    return m != nullptr && m->GetFloat(TrailScroller::kPatternProperty) > 0.0f;
}

void TrailPass::Draw(engine::RenderWorld& world, Frame& frame, FlatBatch& batch,
                     const PoseTable& pose) {
    // Depth writing is switched off at the first trail found and restored at the end only if that
    // happened, so a frame without trails leaves it alone.
    bool any = false;
    for (Blend pass : {Blend::Alpha, Blend::Additive}) {
        for (engine::Renderer* r : world.renderers()) {
            if (r->kind() != engine::Renderer::Kind::Line || !r->ShouldDraw()) {
                continue;
            }
            auto* line = static_cast<engine::LineRenderer*>(r);
            const engine::Material* m = line->DrawMaterial(0);
            const auto pts = line->positions();
            // A single point has no segment, and it would make the divisor n - 1 below zero in
            // value.
            if (m == nullptr || pts.size() < 2 || !IsTrail(*line)) {
                continue;
            }
            const Blend blend =
                m->kind() == engine::ShaderKind::Additive ? Blend::Additive : Blend::Alpha;
            if (blend != pass) {
                continue;
            }
            if (!any) {
                any = true;
                SetDepthWrite(false);
            }
            SetBlend(pass);
            // A positive pattern value other than Chevrons is drawn as streaks.
            const bool chevrons = m->GetFloat(TrailScroller::kPatternProperty) ==
                                  static_cast<float>(TrailScroller::Pattern::Chevrons);
            batch.UseTexture(chevrons ? chevrons_.get() : streaks_.get());
            const bool flat = m->GetFloat(TrailScroller::kFlatProperty) > 0.0f;
            const float tiling = m->GetFloat(TrailScroller::kTilingProperty);
            const float offset = m->GetFloat(TrailScroller::kOffsetProperty);
            const Mat4 toWorld =
                line->useWorldSpace() ? Mat4(1.0f) : pose.DrawMatrix(line->transform());
            const Color tint = m->color();
            const std::size_t n = pts.size();
            float along = 0.0f;
            Vec3 prevP{0.0f}, prevL{0.0f}, prevR{0.0f};
            Vec4 prevC{0.0f};
            float prevV = 0.0f;
            for (std::size_t i = 0; i < n; ++i) {
                const Vec3 p = Vec3(toWorld * Vec4(pts[i], 1.0f));
                // The direction at a point comes from its two neighbours, which gives adjoining
                // quads a shared edge at bends. At the ends the missing neighbour is replaced by
                // the point itself.
                const Vec3 q0 = Vec3(toWorld * Vec4(pts[i > 0 ? i - 1 : 0], 1.0f));
                const Vec3 q1 = Vec3(toWorld * Vec4(pts[i + 1 < n ? i + 1 : n - 1], 1.0f));
                Vec3 tangent = q1 - q0;
                // Coinciding neighbours give no direction, so a fixed one stands in.
                if (glm::dot(tangent, tangent) < 1e-10f) {
                    tangent = Vec3(0.0f, 0.0f, 1.0f);
                }
                // A flat strip widens horizontally, at right angles to the up axis; the other kind
                // widens at right angles to the line of sight and so faces the camera.
                Vec3 side = flat ? glm::cross(engine::kUp, tangent)
                                 : glm::cross(tangent, frame.cameraPos - p);
                const float len = glm::length(side);
                // The cross product vanishes when a flat strip runs straight up or the camera
                // looks along the line; dividing by that length would give invalid corners.
                side = len > 1e-6f ? side / len : frame.cameraRight;
                if (i > 0) {
                    // Measured in world space, after the transform. With points 4 apart, tiling
                    // 0.5 and offset 0.25, v runs from -0.25 to 1.75, which is two repeats.
                    along += glm::length(p - prevP);
                }
                // Width and colour blend by point index, not by distance, so unevenly spaced
                // points change them unevenly along the strip.
                const float k = static_cast<float>(i) / static_cast<float>(n - 1);
                const float half = 0.5f * glm::mix(line->startWidth(), line->endWidth(), k);
                const Color sc = line->startColor(), ec = line->endColor();
                const Vec4 col =
                    Vec4(glm::mix(sc.r, ec.r, k) * tint.r, glm::mix(sc.g, ec.g, k) * tint.g,
                         glm::mix(sc.b, ec.b, k) * tint.b, glm::mix(sc.a, ec.a, k) * tint.a);
                // The pattern moves on towards the last point as the offset grows.
                const float v = along * tiling - offset;
                const Vec3 l = p - side * half, rr = p + side * half;
                // The first point only stores its corners; from the second on, a quad joins the
                // stored pair to the new one.
                if (i > 0) {
                    batch.PushQuad(FlatVertex{prevL, {0.0f, prevV}, prevC},
                                   FlatVertex{prevR, {1.0f, prevV}, prevC},
                                   FlatVertex{rr, {1.0f, v}, col}, FlatVertex{l, {0.0f, v}, col});
                }
                prevP = p;
                prevL = l;
                prevR = rr;
                prevC = col;
                prevV = v;
            }
        }
        // Submits this pass's strips before the next pass changes the blend mode, and before depth
        // writing comes back on.
        batch.Flush();
    }
    if (any) {
        SetDepthWrite(true);
    }
}

}  // namespace render
