/*
 * Draws one planar mirror a frame, in two steps. Render picks the first active reflection whose
 * surface is in view, draws the opaque meshes as seen by the mirrored camera into a texture, and
 * puts the caller's framebuffer and viewport back. DrawSurface then blends that texture over the
 * surface, looked up by screen position. The steps share the chosen surface, its plane and the
 * texture, so Render comes first in each frame; when it returns false, DrawSurface draws nothing.
 * Init must have succeeded before either.
 */
#include "render/ReflectionPass.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/Camera.h"
#include "engine/Transform.h"
#include "engine/decor/PlanarReflection.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/Renderer.h"
#include "render/Frame.h"
#include "render/MeshPass.h"
#include "render/Posed.h"
#include "render/Projection.h"

namespace render {

using engine::Mat4;
using engine::PlanarReflection;
using engine::Vec3;
using engine::Vec4;

namespace {

// The face test passes normals within about 26 degrees of the plane's. Seen straight on, f is 0
// and the mirror factor 0.55; at a grazing angle f nears 1 and so does the factor.
const char* kSurfaceVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec3 uNormal;
out float vMirror;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vec3 n = normalize(mat3(uModel) * aNormal);
    // Only the face that is the surface mirrors; at grazing angles it mirrors more.
    float facing = step(0.9, dot(n, uNormal));
    float c = clamp(dot(normalize(uCameraPos - w.xyz), uNormal), 0.0, 1.0);
    float f = 1.0 - c;
    vMirror = facing * (0.55 + 0.45 * f * f);
    gl_Position = uViewProj * w;
}
)";

// The mirrored picture is framed like the screen, so a pixel's place on the screen is also its
// place in the texture, whatever the texture's resolution.
const char* kSurfaceFragment = R"(#version 300 es
precision mediump float;
in float vMirror;
uniform sampler2D uReflection;
uniform vec2 uScreen;
uniform float uStrength;
out vec4 fragColor;
void main() {
    vec3 c = texture(uReflection, gl_FragCoord.xy / uScreen).rgb;
    fragColor = vec4(c, uStrength * vMirror);
}
)";

// The planes through `apex` and each edge of the outline that a box (a mesh's
// bounds, placed by `model`) casts straight down on `plane`, facing in. With the
// apex the eye mirrored in the plane, nothing outside them shows in the surface:
// a mirrored ray meets the plane where the plain one does. Returns how many it
// wrote; none for an outline with no area.
int OutlinePlanes(const Mat4& model, const engine::Bounds& box, const Vec4& plane, const Vec3& apex,
                  std::array<Vec4, 8>& out) {
    const Vec3 n(plane);
    // u and v span the plane, so the outline can be found in two dimensions. The helper axis
    // changes for a nearly vertical normal, because the cross product of parallel vectors is zero
    // and cannot be normalized.
    const Vec3 u =
        glm::normalize(glm::cross(n, std::abs(n.y) < 0.9f ? engine::kUp : engine::kRight));
    const Vec3 v = glm::cross(n, u);
    struct Point {
        float x, y;
        Vec3 at;
    };
    std::array<Point, 8> corners;
    for (int i = 0; i < 8; ++i) {
        const Vec3 local =
            box.center +
            box.extents * Vec3(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f);
        Vec3 p = Vec3(model * Vec4(local, 1.0f));
        // Drops the corner along the normal, which must have unit length: with normal (0, 1, 0)
        // and w = -2, a corner at height 5 is 3 above the plane and lands at height 2.
        p -= n * (glm::dot(n, p) + plane.w);
        corners[static_cast<std::size_t>(i)] = {glm::dot(p, u), glm::dot(p, v), p};
    }
    // The convex hull, anticlockwise (a monotone chain over the corners by x).
    std::sort(corners.begin(), corners.end(),
              [](const Point& a, const Point& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    auto turn = [](const Point& o, const Point& a, const Point& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    // The first sweep pushes eight points and the second seven, so 16 places are enough even if
    // none is dropped.
    std::array<Point, 16> hull;
    int k = 0;
    // Points that turn right or lie on a straight line are dropped, and so are repeats: a box
    // standing upright on the plane casts its eight corners on four spots.
    auto add = [&](const Point& c, int floor) {
        while (k >= floor && turn(hull[static_cast<std::size_t>(k - 2)],
                                  hull[static_cast<std::size_t>(k - 1)], c) <= 0.0f) {
            --k;
        }
        hull[static_cast<std::size_t>(k++)] = c;
    };
    for (const Point& c : corners) {
        add(c, 2);
    }
    // Keeps the second sweep from dropping the end of the first chain. It starts at corner 6
    // because corner 7 already ends that chain.
    const int lower = k + 1;
    for (int j = 6; j >= 0; --j) {
        add(corners[static_cast<std::size_t>(j)], lower);
    }
    --k;  // the last point is the first again
    // Sums twice the area, as a fan of triangles from the first point: a unit square gives 2.
    float area = 0.0f;
    Vec3 middle{0.0f};
    for (int i = 0; i < k; ++i) {
        area += turn(hull[0], hull[static_cast<std::size_t>(i)],
                     hull[static_cast<std::size_t>((i + 1) % k)]);
        middle += hull[static_cast<std::size_t>(i)].at;
    }
    if (k < 3 || area <= 1e-6f) {
        return 0;
    }
    middle /= static_cast<float>(k);
    int written = 0;
    for (int i = 0; i < k; ++i) {
        const Vec3 a = hull[static_cast<std::size_t>(i)].at;
        const Vec3 b = hull[static_cast<std::size_t>((i + 1) % k)].at;
        Vec3 m = glm::cross(b - a, apex - a);
        const float len = glm::length(m);
        // An edge that points at the apex spans no plane with it. Leaving that side out only lets
        // more be drawn.
        if (len <= 1e-9f) {
            continue;
        }
        m /= len;
        Vec4 side{m, -glm::dot(m, a)};
        // Which way the cross product faces depends on the side of the plane the apex is on, so
        // the sign is settled by the middle of the outline, which must be inside.
        if (glm::dot(m, middle) + side.w < 0.0f) {
            side = -side;
        }
        out[static_cast<std::size_t>(written++)] = side;
    }
    return written;
}

}  // namespace

// Needs the GL context current if Init made the names; the zero tests skip GL when it did not get
// that far.
ReflectionPass::~ReflectionPass() {
    if (fbo_ != 0) {
        glDeleteFramebuffers(1, &fbo_);
    }
    if (depth_ != 0) {
        glDeleteRenderbuffers(1, &depth_);
    }
}

bool ReflectionPass::Init() {
    program_ = LinkProgram(kSurfaceVertex, kSurfaceFragment);
    if (!program_) {
        return false;
    }
    const GLuint p = program_.get();
    u_ = {glGetUniformLocation(p, "uModel"),      glGetUniformLocation(p, "uViewProj"),
          glGetUniformLocation(p, "uCameraPos"),  glGetUniformLocation(p, "uNormal"),
          glGetUniformLocation(p, "uReflection"), glGetUniformLocation(p, "uScreen"),
          glGetUniformLocation(p, "uStrength")};
    // A program's uniforms start at zero: so does what was sent.
    sent_ = {};
    glUseProgram(p);
    // Set once: DrawSurface binds the picture to texture unit 0.
    glUniform1i(u_.reflection, 0);
    glUseProgram(0);
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &depth_);
    return fbo_ != 0 && depth_ != 0;
}

// Makes new storage only when the size changes, by a resized frame or a surface with another
// resolution scale. It can leave fbo_ bound, so Render saves the caller's binding beforehand.
bool ReflectionPass::Allocate(int width, int height) {
    if (color_ && width == width_ && height == height_) {
        return true;
    }
    color_ = MakeTexture(width, height, nullptr);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_.get(), 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    width_ = width;
    height_ = height;
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

bool ReflectionPass::Render(Frame& frame, MeshPass& meshes, GlCache& cache, const PoseTable& pose,
                            const engine::Camera& camera) {
    // Forgets the last frame's choice first, so that an early return leaves DrawSurface nothing to
    // draw.
    active_ = nullptr;
    surface_ = nullptr;
    for (const auto& ref : PlanarReflection::Active()) {
        const PlanarReflection* r = ref.Get();
        if (r == nullptr || !r->isActiveAndEnabled()) {
            continue;
        }
        const auto* mr = r->GetComponent<engine::MeshRenderer>();
        if (mr == nullptr || !mr->ShouldDraw() || !mr->mesh()) {
            continue;
        }
        const Vec4 plane = r->WorldPlane();
        // Seen from below, a surface mirrors nothing we could see.
        if (glm::dot(Vec3(plane), frame.cameraPos) + plane.w <= 0.0f) {
            continue;
        }
        const Mat4 model = pose.DrawMatrix(mr->transform());
        const GpuMesh& g = cache.Mesh(mr->mesh());
        const Vec3 center = Vec3(model * Vec4(g.center, 1.0f));
        // The longest column is the largest scale along an axis, which keeps the sphere round an
        // unevenly scaled mesh: scales 1, 2, 1 turn radius 0.5 into 1.
        const float scale = std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])),
                                      glm::length(Vec3(model[2]))});
        if (frame.SeesSphere(center, g.radius * scale)) {
            active_ = r;
            surface_ = mr;
            plane_ = plane;
            break;
        }
    }
    if (active_ == nullptr) {
        return false;
    }
    // The lower limit keeps a tiny frame or scale from asking for an empty texture: 1280 at scale
    // 0.5 gives 640, but 20 gives 16.
    const int w =
        std::max(16, static_cast<int>(std::lround(frame.width * active_->resolutionScale)));
    const int h =
        std::max(16, static_cast<int>(std::lround(frame.height * active_->resolutionScale)));
    GLint drawFbo = 0, viewport[4] = {0, 0, 0, 0};
    // Asked for rather than taken to be the window's, since the frame may itself be going into a
    // framebuffer object.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFbo);
    glGetIntegerv(GL_VIEWPORT, viewport);
    auto restore = [&] {
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(drawFbo));
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    };
    if (!Allocate(w, h)) {
        restore();
        active_ = nullptr;
        surface_ = nullptr;
        return false;
    }

    // The camera mirrored in the plane sees the scene upside down from below; its
    // near plane lies on the surface (a little above), so nothing under it shows.
    const engine::Transform* ct = camera.transform();
    // Taken from the frame, not from w and h, which rounding and the lower limit can put out of
    // proportion; the picture has to line up with the screen.
    const float aspect =
        static_cast<float>(frame.width) / static_cast<float>(std::max(1, frame.height));
    const Mat4 proj = PerspectiveMatrix(camera.fieldOfView(), aspect, camera.nearClipPlane(),
                                        camera.farClipPlane());
    const Mat4 mirror = PlanarReflection::MirrorMatrix(plane_);
    // The mirror acts first: each world point is reflected and then seen by the plain camera, so
    // it appears on the screen just where the surface should show it.
    const Mat4 view = ViewMatrix(ct->position(), ct->rotation()) * mirror;
    // Taking the offset from w lifts the plane along its normal: for the ground y = 0 and an
    // offset of 0.05, points count as above from y = 0.05 on.
    const Vec4 cut{Vec3(plane_), plane_.w - active_->clipOffset};
    // Planes go through the inverse transpose of the matrix that moves points.
    const Vec4 viewCut = glm::transpose(glm::inverse(view)) * cut;
    Frame mirrored = frame;
    mirrored.viewProj = PlanarReflection::ClipNearToPlane(proj, viewCut) * view;
    mirrored.cameraPos = Vec3(mirror * Vec4(frame.cameraPos, 1.0f));
    // The copy counts from zero because its counts are added to the frame's below; 10 draws before
    // and 4 mirrored must make 14, not 24.
    mirrored.stats = {};

    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, w, h);
    // Where no mesh is drawn the mirror shows this one colour, 35% of the way from the horizon's
    // to the sky's.
    const Vec3 sky = glm::mix(frame.horizonColor, frame.skyColor, 0.35f);
    glClearColor(sky.r, sky.g, sky.b, 1.0f);
    // glClear obeys the depth mask, so with writes off the last picture's depths would stay.
    SetDepthWrite(true);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SetEnabled(GL_DEPTH_TEST, true);
    // Only what can show in the surface is drawn: what the mirrored camera sees,
    // above the surface, and through the surface's outline.
    std::array<Vec4, 6 + 8> cull;
    // Taken from the clipped projection, so the near plane here is the lifted surface and culls
    // what lies below it.
    ViewPlanes(mirrored.viewProj, mirrored.planes);
    std::copy(std::begin(mirrored.planes), std::end(mirrored.planes), cull.begin());
    std::array<Vec4, 8> outline;
    const int sides = OutlinePlanes(pose.DrawMatrix(surface_->transform()),
                                    surface_->mesh()->bounds, plane_, mirrored.cameraPos, outline);
    // With no outline the span below ends after the six view planes, and those alone cull.
    std::copy_n(outline.begin(), sides, cull.begin() + 6);
    // Mirrored, every face turns over.
    glCullFace(GL_FRONT);
    meshes.DrawOpaqueWithin(mirrored, std::span(cull.data(), static_cast<std::size_t>(6 + sides)),
                            surface_);
    // Culling outlasts this call: left on front faces, it would turn later meshes inside out.
    glCullFace(GL_BACK);
    frame.stats.draws += mirrored.stats.draws;
    frame.stats.triangles += mirrored.stats.triangles;
    restore();
    return true;
}

// Adds a see-through layer to the surface, so the surface's own opaque drawing has to come first.
// With strength 0.5, a surface seen straight on gets alpha 0.5 * 0.55 = 0.275.
void ReflectionPass::DrawSurface(Frame& frame, GlCache& cache, const PoseTable& pose) {
    // The renderer found in view this frame, between the mirrored drawing and now.
    const engine::MeshRenderer* mr = surface_;
    if (active_ == nullptr || mr == nullptr || !mr->mesh()) {
        return;
    }
    const GpuMesh& g = cache.Mesh(mr->mesh());
    const Mat4 model = pose.DrawMatrix(mr->transform());
    glUseProgram(program_.get());
    // Each sent only when it changes.
    if (sent_.model != model) {
        // Uniforms stay with their program while others are in use, so sent_ holds from frame to
        // frame as long as each upload is noted in it.
        sent_.model = model;
        glUniformMatrix4fv(u_.model, 1, GL_FALSE, &model[0][0]);
    }
    if (sent_.viewProj != frame.viewProj) {
        sent_.viewProj = frame.viewProj;
        glUniformMatrix4fv(u_.viewProj, 1, GL_FALSE, &frame.viewProj[0][0]);
    }
    if (sent_.cameraPos != frame.cameraPos) {
        sent_.cameraPos = frame.cameraPos;
        glUniform3f(u_.cameraPos, frame.cameraPos.x, frame.cameraPos.y, frame.cameraPos.z);
    }
    const Vec3 normal{plane_};
    if (sent_.normal != normal) {
        sent_.normal = normal;
        glUniform3f(u_.normal, normal.x, normal.y, normal.z);
    }
    // The size of the frame, not of the mirrored picture, because the shader divides pixel
    // positions in the frame by it.
    const engine::Vec2 screen{static_cast<float>(frame.width), static_cast<float>(frame.height)};
    if (sent_.screen != screen) {
        sent_.screen = screen;
        glUniform2f(u_.screen, screen.x, screen.y);
    }
    if (sent_.strength != active_->strength) {
        sent_.strength = active_->strength;
        glUniform1f(u_.strength, active_->strength);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, color_.get());
    SetBlend(Blend::Alpha);
    // Keeps the pulled-forward depths out of the buffer, which already holds the surface's own.
    SetDepthWrite(false);
    // The same triangles as the surface already drawn: pulled forward to win the tie.
    SetEnabled(GL_POLYGON_OFFSET_FILL, true);
    glPolygonOffset(-1.0f, -1.0f);
    glBindVertexArray(g.vao.get());
    for (const engine::SubMesh& s : g.subMeshes) {
        ++frame.stats.draws;
        frame.stats.triangles += static_cast<long>(s.indexCount / 3);
        // The last argument is an offset in bytes into the bound index buffer: first index 6 is
        // byte 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(s.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(s.firstIndex * sizeof(std::uint32_t)));
    }
    glBindVertexArray(0);
    SetEnabled(GL_POLYGON_OFFSET_FILL, false);
    SetDepthWrite(true);
    SetBlend(Blend::None);
}

}  // namespace render
