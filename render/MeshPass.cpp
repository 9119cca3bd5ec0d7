/*
 * Draws the world's meshes with one program, many copies to a call. Collect prepares a frame: it
 * culls, turns each renderer's material slots into items, sorts them into opaque groups and a
 * see-through list, and lays the copies out in drawing order. The first draw after it uploads
 * those copies to a float texture, and later draws reuse them until the next Collect. Items point
 * at meshes inside the GlCache, so entries they use must not be erased between Collect and the
 * last draw.
 */
#include "render/MeshPass.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>

#include "engine/Transform.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/RenderWorld.h"
#include "engine/graphics/Renderer.h"
#include "render/GlState.h"
#include "render/Posed.h"

namespace render {

using engine::Color;
using engine::Mat4;
using engine::Vec3;
using engine::Vec4;

namespace {

// Lighting per vertex keeps the fragment work to one colour: the screen is large
// and GL may be software.
// Each copy's placement and colours are read from a float texture by
// instance number: WebGL has no base instance, so a run of copies starts at a
// uniform rather than at per-draw attribute pointers.
const char* kLitVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform highp sampler2D uCopies;
uniform int uFirst;
uniform mat4 uViewProj;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFog;
out vec4 vColor;
void main() {
    int copy = uFirst + gl_InstanceID;
    ivec2 at = ivec2((copy & 31) * 5, copy >> 5);
    vec4 m0 = texelFetch(uCopies, at, 0);
    vec4 m1 = texelFetch(uCopies, at + ivec2(1, 0), 0);
    vec4 m2 = texelFetch(uCopies, at + ivec2(2, 0), 0);
    vec4 base = texelFetch(uCopies, at + ivec2(3, 0), 0);
    vec4 rimUnlit = texelFetch(uCopies, at + ivec2(4, 0), 0);
    vec3 a = m0.xyz, b = vec3(m0.w, m1.xy), c = vec3(m1.zw, m2.x);
    vec4 w = mat4(vec4(a, 0.0), vec4(b, 0.0), vec4(c, 0.0), vec4(m2.yzw, 1.0)) * vec4(aPos, 1.0);
    // Normals go through the cofactors of the model's 3x3, the inverse transpose
    // but for a factor of its determinant, whose sign alone matters once normalised.
    vec3 bc = cross(b, c);
    vec3 n = normalize(mat3(bc, cross(c, a), cross(a, b)) * aNormal);
    n = dot(a, bc) < 0.0 ? -n : n;
    // The key light wraps a little past the side, so the shadow side is soft,
    // and the light from all round fades from the sky's above to the ground's below.
    float key = max((dot(n, uToLight) + 0.15) / 1.15, 0.0);
    vec3 around = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    vec3 lit = mix(base.rgb * (around + uLightColor * key), base.rgb, rimUnlit.w);
    vec3 toEye = uCameraPos - w.xyz;
    float dist = length(toEye);
    float edge = 1.0 - clamp(dot(n, toEye / max(dist, 0.0001)), 0.0, 1.0);
    float rim = edge * edge * edge;
    lit += rimUnlit.rgb * rim;
    float f = clamp((dist - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    vColor = vec4(mix(lit, uFogColor, f), base.a);
    gl_Position = uViewProj * w;
}
)";

const char* kLitFragment = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

constexpr float kBackdropRadius = 25.0f;
// Added to a backdrop's depth so that it sorts as if far away: radius 40 at depth 12 sorts at
// 10012. That puts an opaque group of backdrops after nearer groups, and a see-through backdrop
// early in its queue, since that list runs far to near. It works while real depths stay well below
// this number.
constexpr float kBackdropOrder = 1.0e4f;

// The longest of the matrix's three axis columns, by which a bounding radius is scaled: axes
// stretched by 1, 3 and 2 give 3. Lengths are compared squared, so only one root is taken.
float MaxScale(const Mat4& m) {
    return std::sqrt(std::max({glm::dot(Vec3(m[0]), Vec3(m[0])), glm::dot(Vec3(m[1]), Vec3(m[1])),
                               glm::dot(Vec3(m[2]), Vec3(m[2]))}));
}

}  // namespace

bool MeshPass::Init() {
    program_ = LinkProgram(kLitVertex, kLitFragment);
    if (!program_) {
        return false;
    }
    const GLuint p = program_.get();
    u_ = {glGetUniformLocation(p, "uViewProj"),      glGetUniformLocation(p, "uToLight"),
          glGetUniformLocation(p, "uLightColor"),    glGetUniformLocation(p, "uSkyAmbient"),
          glGetUniformLocation(p, "uGroundAmbient"), glGetUniformLocation(p, "uCameraPos"),
          glGetUniformLocation(p, "uFogColor"),      glGetUniformLocation(p, "uFog"),
          glGetUniformLocation(p, "uCopies"),        glGetUniformLocation(p, "uFirst")};
    // A program's uniforms start at zero: so does what was sent.
    sent_ = {};
    glUseProgram(p);
    // The sampler's unit is stored in the program, so setting it once is enough; Upload must bind
    // the copies texture on this same unit.
    glUniform1i(u_.copies, static_cast<GLint>(kCopiesUnit));
    glUseProgram(0);
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    maxCopyRows_ = std::max(1, static_cast<int>(maxSize));
    GLuint id = 0;
    glGenTextures(1, &id);
    copies_ = GlTexture(id);
    // Zero rows makes the first Upload with any copies allocate the texture's storage, as only its
    // name exists so far.
    copyRows_ = 0;
    pending_ = false;
    staging_.reserve(2048);
    instances_.reserve(2048);
    opaque_.reserve(2048);
    blended_.reserve(256);
    groups_.reserve(512);
    looks_.reserve(1024);
    using engine::Mesh;
    lods_ = {
        {Mesh::Sphere().get(), {Mesh::MakeSphere(0.5f, 12, 8), Mesh::MakeSphere(0.5f, 8, 5)}},
        {Mesh::Capsule().get(),
         {Mesh::MakeCapsule(0.5f, 2.0f, 12, 8), Mesh::MakeCapsule(0.5f, 2.0f, 8, 4)}},
        {Mesh::Cylinder().get(),
         {Mesh::MakeCylinder(0.5f, 2.0f, 12), Mesh::MakeCylinder(0.5f, 2.0f, 8)}},
        {Mesh::Cone().get(), {Mesh::MakeCone(0.5f, 1.0f, 12), Mesh::MakeCone(0.5f, 1.0f, 8)}},
    };
    return true;
}

const MeshPass::Look& MeshPass::LookOf(const engine::Material* m) {
    static const Look plain{};
    if (m == nullptr) {
        return plain;
    }
    // Serials are never reused, so a slot naming this serial holds its look.
    Recent& recent = recentLooks_[m->serial() % recentLooks_.size()];
    if (recent.serial != m->serial()) {
        recent = {m->serial(), &looks_[m->serial()]};
    }
    Look& look = *recent.look;
    // Marked before the version check, so that a material which never changes still counts as in
    // use and is not dropped by Collect's clean-up.
    look.seen = frame_;
    // The version is kept plus one: a material at version 0 is stored as 1, which leaves 0 free to
    // mean a look not filled in yet.
    if (look.version == m->version() + 1) {
        return look;
    }
    look.version = m->version() + 1;
    const Color c = m->color();
    const engine::ShaderKind kind = m->kind();
    float tired = 0.0f;
    Vec4 rim{0.0f};
    if (kind == engine::ShaderKind::Skin) {
        // Tiredness reddens the skin; a flash edges it.
        tired = std::clamp(m->GetFloat("_GradualAmount") / 1.5f, 0.0f, 1.0f) * 0.75f;
        if (m->HasColor("_FresnelColor")) {
            const Color r = m->GetColor("_FresnelColor");
            rim = {r.r * r.a, r.g * r.a, r.b * r.a, 0.0f};
        }
    }
    const Vec3 base = glm::mix(Vec3(c.r, c.g, c.b), Vec3(0.86f, 0.2f, 0.14f), tired);
    // The shader reads w as how unlit the copy is: 0 takes the lights, 1 shows the base colour as
    // it is. Fog and the rim colour apply to both.
    rim.w = kind == engine::ShaderKind::Lit || kind == engine::ShaderKind::Skin ? 0.0f : 1.0f;
    // These eight floats are the last two of a copy's five texels: base colour with alpha, then
    // rim with the unlit factor. Their order must match what the vertex shader fetches.
    std::memcpy(look.copy, glm::value_ptr(base), 3 * sizeof(float));
    look.copy[3] = c.a;
    std::memcpy(&look.copy[4], glm::value_ptr(rim), 4 * sizeof(float));
    // Additive is tested first, so such a material stays additive whatever its queue or alpha. For
    // the other kinds, a late queue or an alpha below 0.999 is enough to move it to the blended
    // list.
    if (kind == engine::ShaderKind::Additive) {
        look.blend = Blend::Additive;
    } else if (kind == engine::ShaderKind::Transparent || m->renderQueue() >= 3000 ||
               c.a < 0.999f) {
        look.blend = Blend::Alpha;
    } else {
        look.blend = Blend::None;
    }
    look.queue = m->renderQueue();
    return look;
}

const GpuMesh& MeshPass::Detail(const std::shared_ptr<const engine::Mesh>& mesh, float pixels,
                                GlCache& cache) {
    // Below these sizes on screen (the mesh's bounding radius in pixels) the
    // facets of a coarser copy do not show.
    constexpr float kMiddle = 600.0f, kCoarse = 110.0f;
    // The size is a radius: 300 pixels picks the first coarser mesh, 50 the second, and 600 or
    // more the full one. A mesh not in lods_ falls through to its full form.
    if (pixels < kMiddle) {
        for (const Lod& lod : lods_) {
            if (lod.full == mesh.get()) {
                return cache.Mesh(lod.coarser[pixels < kCoarse ? 1 : 0]);
            }
        }
    }
    return cache.Mesh(mesh);
}

void MeshPass::Collect(engine::RenderWorld& world, const Frame& frame, const PoseTable& pose,
                       GlCache& cache) {
    ++frame_;
    // The most copies the texture can hold at its greatest height. Stopping there keeps the row
    // count in Upload within maxCopyRows_.
    const std::size_t maxCopies = static_cast<std::size_t>(maxCopyRows_) * kCopiesPerRow;
    staging_.clear();
    opaque_.clear();
    blended_.clear();
    for (engine::Renderer* r : world.renderers()) {
        // The world lists only renderers enabled on active objects.
        if (r->kind() != engine::Renderer::Kind::Mesh || !r->visible()) {
            continue;
        }
        auto* mr = static_cast<engine::MeshRenderer*>(r);
        const std::shared_ptr<const engine::Mesh>& mesh = mr->mesh();
        if (!mesh || mesh->indices.empty()) {
            continue;
        }
        const Mat4 model = pose.DrawMatrix(mr->transform());
        // Culling uses the full mesh's sphere, so the full mesh is uploaded even when a coarser
        // one ends up being drawn.
        const GpuMesh& full = cache.Mesh(mesh);
        const Vec3 center = Vec3(model * Vec4(full.center, 1.0f));
        const float radius = full.radius * MaxScale(model);
        if (!frame.SeesSphere(center, radius)) {
            continue;
        }
        const float depth = glm::dot(center - frame.cameraPos, frame.cameraForward);
        // The floor on depth matters for a sphere that is in view while its centre is beside or
        // behind the camera: it avoids dividing by zero or a negative, and the large result picks
        // the full mesh. With 1000 pixels per metre, a radius of 0.5 at depth 10 gives 50 pixels.
        const float pixels = radius * frame.pixelsPerMetre / std::max(depth, 0.05f);
        const GpuMesh& g = Detail(mesh, pixels, cache);
        const bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
        // A renderer with no materials still gets one pass. Slots past the last submesh draw that
        // submesh again: with three slots and two submeshes, slot 2 uses submesh 1.
        const int slots = std::max(1, mr->materialCount());
        for (int s = 0; s < slots; ++s) {
            const Look& look = LookOf(mr->DrawMaterial(s));
            const auto sub = static_cast<std::uint32_t>(
                std::min<std::size_t>(static_cast<std::size_t>(s), g.subMeshes.size() - 1));
            if (staging_.size() >= maxCopies) {
                break;
            }
            Instance& in = staging_.emplace_back();
            for (int c = 0; c < 4; ++c) {
                // Only the top three rows of each column are kept, twelve floats in all, as the
                // shader puts back the constant bottom row 0, 0, 0, 1.
                std::memcpy(&in.model[c * 3], &model[c][0], 3 * sizeof(float));
            }
            std::memcpy(in.look, look.copy, sizeof in.look);
            // Ground and backdrops, wider than anything standing on them, go
            // after the things in front of them, which then hide most of them.
            const float order = radius > kBackdropRadius ? depth + kBackdropOrder : depth;
            // Here `instance` is an index into staging_; it is changed to a place in instances_
            // further down, once the order is known.
            const Item item{&g,
                            sub,
                            mirrored,
                            order,
                            look.queue,
                            look.blend,
                            static_cast<std::uint32_t>(staging_.size() - 1),
                            center,
                            radius,
                            r};
            (look.blend == Blend::None ? opaque_ : blended_).push_back(item);
        }
    }

    // Opaque: copies of one mesh together, near to far; meshes nearest first.
    std::sort(opaque_.begin(), opaque_.end(), [](const Item& a, const Item& b) {
        if (a.mesh != b.mesh) {
            return a.mesh < b.mesh;
        }
        if (a.sub != b.sub) {
            return a.sub < b.sub;
        }
        if (a.mirrored != b.mirrored) {
            return a.mirrored < b.mirrored;
        }
        return a.depth < b.depth;
    });
    groups_.clear();
    for (std::uint32_t i = 0; i < opaque_.size(); ++i) {
        const Item& it = opaque_[i];
        if (!groups_.empty()) {
            const Item& head = opaque_[groups_.back().first];
            if (head.mesh == it.mesh && head.sub == it.sub && head.mirrored == it.mirrored) {
                ++groups_.back().count;
                continue;
            }
        }
        // The run is sorted by depth, so its first item is the nearest, and that depth stands for
        // the whole group in the next sort.
        groups_.push_back({i, 1, it.depth});
    }
    std::sort(groups_.begin(), groups_.end(),
              [](const Group& a, const Group& b) { return a.depth < b.depth; });
    // See-through: by queue, then far to near.
    std::sort(blended_.begin(), blended_.end(), [](const Item& a, const Item& b) {
        return a.queue != b.queue ? a.queue < b.queue : a.depth > b.depth;
    });

    // Copies in drawing order, so each group reads one run of the buffer.
    instances_.clear();
    for (Group& group : groups_) {
        const auto base = static_cast<std::uint32_t>(instances_.size());
        for (std::uint32_t k = 0; k < group.count; ++k) {
            instances_.push_back(staging_[opaque_[group.first + k].instance]);
        }
        // Only the group's first item gets its new place; the others keep their staging_ index.
        // Copy k of a group must therefore be reached as the head's instance plus k, as
        // DrawOpaqueWithin does, never through its own item.
        opaque_[group.first].instance = base;
    }
    for (Item& item : blended_) {
        instances_.push_back(staging_[item.instance]);
        item.instance = static_cast<std::uint32_t>(instances_.size() - 1);
    }

    pending_ = true;
    // Materials not drawn for a while are forgotten.
    if (frame_ % 600 == 0) {
        // The slots hold pointers into looks_, so they are emptied before entries are erased;
        // otherwise a slot could lead to a look that is gone.
        recentLooks_.fill({});
        std::erase_if(looks_, [&](const auto& e) { return frame_ - e.second.seen > 600; });
    }
}

void MeshPass::Upload() {
    if (!pending_) {
        return;
    }
    pending_ = false;
    // Whole rows, from copies laid out in drawing order by Collect.
    const int rows = static_cast<int>((instances_.size() + kCopiesPerRow - 1) / kCopiesPerRow);
    if (rows == 0) {
        return;
    }
    instances_.resize(static_cast<std::size_t>(rows) * kCopiesPerRow);
    glActiveTexture(GL_TEXTURE0 + kCopiesUnit);
    glBindTexture(GL_TEXTURE_2D, copies_.get());
    // The shader looks for copy n at texel (n & 31) * 5 of row n >> 5, so the two constants here
    // must agree with it at 32 and 5. Copy 70 starts at texel 30 of row 2.
    const GLsizei width = kCopiesPerRow * kTexelsPerCopy;
    if (rows > copyRows_) {
        // Room for twice as many, so a growing scene reallocates now and then only.
        copyRows_ = std::min(maxCopyRows_, std::max(rows, copyRows_ * 2));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // This replaces the storage without copying old texels, which is fine because all the rows
        // in use are written straight after.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, width, copyRows_, 0, GL_RGBA, GL_FLOAT, nullptr);
    }
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, rows, GL_RGBA, GL_FLOAT, instances_.data());
    // Back to unit 0, which other drawing code binds its own textures on.
    glActiveTexture(GL_TEXTURE0);
}

void MeshPass::SetFrameUniforms(const Frame& frame) {
    // The values sent stay with the program between passes, so only changed ones go out. The
    // program must be in use when this is called, as glUniform calls act on the current one.
    if (sent_.viewProj != frame.viewProj) {
        sent_.viewProj = frame.viewProj;
        glUniformMatrix4fv(u_.viewProj, 1, GL_FALSE, &frame.viewProj[0][0]);
    }
    const auto send3 = [](GLint location, Vec3& sent, const Vec3& now) {
        if (sent != now) {
            sent = now;
            glUniform3f(location, now.x, now.y, now.z);
        }
    };
    send3(u_.toLight, sent_.toLight, frame.toLight);
    send3(u_.lightColor, sent_.lightColor, frame.lightColor);
    send3(u_.skyAmbient, sent_.skyAmbient, frame.skyAmbient);
    send3(u_.groundAmbient, sent_.groundAmbient, frame.groundAmbient);
    send3(u_.cameraPos, sent_.cameraPos, frame.cameraPos);
    send3(u_.fogColor, sent_.fogColor, frame.fogColor);
    if (sent_.fog != frame.fog) {
        sent_.fog = frame.fog;
        glUniform2f(u_.fog, frame.fog.x, frame.fog.y);
    }
}

void MeshPass::DrawRun(Frame& frame, const Item& item, std::uint32_t firstInstance,
                       std::uint32_t count) {
    const GLuint vao = item.mesh->vao.get();
    if (vao != vao_) {
        glBindVertexArray(vao);
        vao_ = vao;
    }
    const auto first = static_cast<GLint>(firstInstance);
    // gl_InstanceID starts at 0 in every call, so the run's start goes in uFirst. Like the other
    // uniforms it survives a change of program, which is why sent_.first is not reset at the start
    // of a pass.
    if (first != sent_.first) {
        glUniform1i(u_.first, first);
        sent_.first = first;
    }
    // Front faces wind clockwise on screen; a mirrored copy turns them over.
    const GLenum front = item.mirrored ? GL_CCW : GL_CW;
    if (front != frontFace_) {
        glFrontFace(front);
        frontFace_ = front;
    }
    const engine::SubMesh& range = item.mesh->subMeshes[item.sub];
    ++frame.stats.draws;
    frame.stats.triangles += static_cast<long>(range.indexCount / 3) * count;
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(range.indexCount), GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(range.firstIndex * sizeof(std::uint32_t)),
                            static_cast<GLsizei>(count));
}

void MeshPass::BeginOpaque(Frame& frame) {
    glUseProgram(program_.get());
    SetFrameUniforms(frame);
    SetBlend(Blend::None);
    SetEnabled(GL_CULL_FACE, true);
    SetDepthWrite(true);
    // Other code may have changed both since the last pass. Zero is neither a winding nor the name
    // of a mesh's vertex array, so the first DrawRun sets them afresh.
    frontFace_ = 0;
    vao_ = 0;
}

void MeshPass::EndOpaque() {
    glBindVertexArray(0);
    SetEnabled(GL_CULL_FACE, false);
    glFrontFace(GL_CCW);
}

void MeshPass::DrawOpaque(Frame& frame) {
    Upload();
    if (groups_.empty()) {
        return;
    }
    BeginOpaque(frame);
    for (const Group& group : groups_) {
        const Item& head = opaque_[group.first];
        DrawRun(frame, head, head.instance, group.count);
    }
    EndOpaque();
}

void MeshPass::DrawOpaqueWithin(Frame& frame, std::span<const engine::Vec4> planes,
                                const engine::Renderer* except) {
    Upload();
    if (groups_.empty()) {
        return;
    }
    auto within = [&](const Item& item) {
        // `source` is only compared, never followed. With a null `except` no item is left out
        // here.
        if (item.source == except) {
            return false;
        }
        for (const engine::Vec4& p : planes) {
            // A sphere is dropped when it lies wholly behind one plane, so normals must point
            // inwards and have length 1. With radius 2, a centre 1.5 behind the plane is kept and
            // one 2.5 behind is not.
            if (glm::dot(Vec3(p), item.center) + p.w < -item.radius) {
                return false;
            }
        }
        return true;
    };
    BeginOpaque(frame);
    // A group's copies are one run of the copies texture: the ones kept are
    // drawn in as few runs as their gaps allow.
    for (const Group& group : groups_) {
        const std::uint32_t base = opaque_[group.first].instance;
        std::uint32_t start = 0, count = 0;
        // The extra step at k == count closes a run that reaches the group's end. With base 40 and
        // copies 0, 1 and 3 kept out of five, the draws are 40 for 2 and 43 for 1.
        for (std::uint32_t k = 0; k <= group.count; ++k) {
            if (k < group.count && within(opaque_[group.first + k])) {
                if (count++ == 0) {
                    start = k;
                }
                continue;
            }
            if (count > 0) {
                // The head serves even when it was itself left out, since only its mesh, submesh
                // and winding are used, and the whole group shares those.
                DrawRun(frame, opaque_[group.first], base + start, count);
                count = 0;
            }
        }
    }
    EndOpaque();
}

void MeshPass::DrawBlended(Frame& frame) {
    Upload();
    if (blended_.empty()) {
        return;
    }
    glUseProgram(program_.get());
    SetFrameUniforms(frame);
    SetEnabled(GL_CULL_FACE, true);
    // Without depth writes a see-through surface cannot hide one drawn after it. The mask is put
    // back on below, as a depth clear also obeys it.
    SetDepthWrite(false);
    frontFace_ = 0;
    vao_ = 0;
    Blend blend = blended_.front().blend;
    SetBlend(blend);
    for (const Item& item : blended_) {
        if (item.blend != blend) {
            SetBlend(item.blend);
            blend = item.blend;
        }
        // One call per item: joining copies of a mesh would break the far to near order wherever
        // other meshes lie between them.
        DrawRun(frame, item, item.instance, 1);
    }
    glBindVertexArray(0);
    SetDepthWrite(true);
    SetEnabled(GL_CULL_FACE, false);
    glFrontFace(GL_CCW);
}

}  // namespace render
