#include "render/MeshPass.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/Transform.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/RenderWorld.h"
#include "engine/graphics/Renderer.h"
#include "render/Posed.h"

namespace render {

using engine::Color;
using engine::Mat4;
using engine::Vec3;
using engine::Vec4;

namespace {

// Lighting per vertex keeps the fragment work to one colour: the screen is large
// and GL may be software.
const char* kLitVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec3 iNormal0;
layout(location = 7) in vec3 iNormal1;
layout(location = 8) in vec3 iNormal2;
layout(location = 9) in vec4 iColor;
layout(location = 10) in vec4 iRim;
layout(location = 11) in vec2 iParams;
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
    vec4 w = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPos, 1.0);
    vec3 n = normalize(mat3(iNormal0, iNormal1, iNormal2) * aNormal);
    vec3 base = mix(iColor.rgb, vec3(0.86, 0.2, 0.14), iParams.y);
    // The key light wraps a little past the side, so the shadow side is soft,
    // and the light from all round fades from the sky's above to the ground's below.
    float key = max((dot(n, uToLight) + 0.15) / 1.15, 0.0);
    vec3 around = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    vec3 lit = mix(base * (around + uLightColor * key), base, iParams.x);
    vec3 toEye = uCameraPos - w.xyz;
    float dist = length(toEye);
    float edge = 1.0 - clamp(dot(n, toEye / max(dist, 0.0001)), 0.0, 1.0);
    float rim = edge * edge * edge;
    lit += iRim.rgb * iRim.a * rim;
    float f = clamp((dist - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    vColor = vec4(mix(lit, uFogColor, f), iColor.a);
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

constexpr GLuint kFirstInstanceAttribute = 2;
constexpr float kBackdropRadius = 25.0f;
constexpr float kBackdropOrder = 1.0e4f;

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
          glGetUniformLocation(p, "uFogColor"),      glGetUniformLocation(p, "uFog")};
    instanceBuffer_ = MakeBuffer();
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
    Look& look = looks_[m->serial()];
    look.seen = frame_;
    if (look.version == m->version() + 1) {
        return look;
    }
    look.version = m->version() + 1;
    const Color c = m->color();
    look.color = {c.r, c.g, c.b, c.a};
    const engine::ShaderKind kind = m->kind();
    look.unlit = kind == engine::ShaderKind::Lit || kind == engine::ShaderKind::Skin ? 0.0f : 1.0f;
    look.tired = 0.0f;
    look.rim = Vec4(0.0f);
    if (kind == engine::ShaderKind::Skin) {
        look.tired = std::clamp(m->GetFloat("_GradualAmount") / 1.5f, 0.0f, 1.0f) * 0.75f;
        if (m->HasColor("_FresnelColor")) {
            const Color r = m->GetColor("_FresnelColor");
            look.rim = {r.r, r.g, r.b, r.a};
        }
    }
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
    staging_.clear();
    opaque_.clear();
    blended_.clear();
    for (engine::Renderer* r : world.renderers()) {
        if (r->kind() != engine::Renderer::Kind::Mesh || !r->ShouldDraw()) {
            continue;
        }
        auto* mr = static_cast<engine::MeshRenderer*>(r);
        const std::shared_ptr<const engine::Mesh>& mesh = mr->mesh();
        if (!mesh || mesh->indices.empty()) {
            continue;
        }
        const Mat4 model = pose.DrawMatrix(mr->transform());
        const GpuMesh& full = cache.Mesh(mesh);
        const Vec3 center = Vec3(model * Vec4(full.center, 1.0f));
        const float radius = full.radius * MaxScale(model);
        if (!frame.SeesSphere(center, radius)) {
            continue;
        }
        const float depth = glm::dot(center - frame.cameraPos, frame.cameraForward);
        const float pixels = radius * frame.pixelsPerMetre / std::max(depth, 0.05f);
        const GpuMesh& g = Detail(mesh, pixels, cache);
        const glm::mat3 normalMat = glm::inverseTranspose(glm::mat3(model));
        const bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
        const int slots = std::max(1, mr->materialCount());
        for (int s = 0; s < slots; ++s) {
            const Look& look = LookOf(mr->DrawMaterial(s));
            const auto sub = static_cast<std::uint32_t>(
                std::min<std::size_t>(static_cast<std::size_t>(s), g.subMeshes.size() - 1));
            Instance& in = staging_.emplace_back();
            std::memcpy(in.model, glm::value_ptr(model), sizeof in.model);
            std::memcpy(in.normal, glm::value_ptr(normalMat), sizeof in.normal);
            std::memcpy(in.color, glm::value_ptr(look.color), sizeof in.color);
            std::memcpy(in.rim, glm::value_ptr(look.rim), sizeof in.rim);
            in.params[0] = look.unlit;
            in.params[1] = look.tired;
            // Ground and backdrops, wider than anything standing on them, go
            // after the things in front of them, which then hide most of them.
            const float order = radius > kBackdropRadius ? depth + kBackdropOrder : depth;
            const Item item{&g,
                            sub,
                            mirrored,
                            order,
                            look.queue,
                            look.blend,
                            static_cast<std::uint32_t>(staging_.size() - 1)};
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
        opaque_[group.first].instance = base;
    }
    for (Item& item : blended_) {
        instances_.push_back(staging_[item.instance]);
        item.instance = static_cast<std::uint32_t>(instances_.size() - 1);
    }

    // Materials not drawn for a while are forgotten.
    if (frame_ % 600 == 0) {
        std::erase_if(looks_, [&](const auto& e) { return frame_ - e.second.seen > 600; });
    }
}

void MeshPass::Upload() {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.get());
    // Fresh storage each frame, so the last frame's draws are never waited for.
    const std::size_t bytes = instances_.size() * sizeof(Instance);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), instances_.data(),
                 GL_STREAM_DRAW);
}

void MeshPass::DrawRun(Frame& frame, const Item& item, std::uint32_t firstInstance,
                       std::uint32_t count) {
    glBindVertexArray(item.mesh->vao.get());
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.get());
    const std::size_t base = static_cast<std::size_t>(firstInstance) * sizeof(Instance);
    struct Field {
        GLint size;
        std::size_t offset;
    };
    const Field fields[] = {
        {4, offsetof(Instance, model)},
        {4, offsetof(Instance, model) + 4 * sizeof(float)},
        {4, offsetof(Instance, model) + 8 * sizeof(float)},
        {4, offsetof(Instance, model) + 12 * sizeof(float)},
        {3, offsetof(Instance, normal)},
        {3, offsetof(Instance, normal) + 3 * sizeof(float)},
        {3, offsetof(Instance, normal) + 6 * sizeof(float)},
        {4, offsetof(Instance, color)},
        {4, offsetof(Instance, rim)},
        {2, offsetof(Instance, params)},
    };
    // Each GL call costs a browser's main thread: what the array keeps is set once,
    // and only where this run starts in the buffer changes from draw to draw.
    const bool first = !item.mesh->instanceAttributes;
    item.mesh->instanceAttributes = true;
    GLuint location = kFirstInstanceAttribute;
    for (const Field& f : fields) {
        if (first) {
            glEnableVertexAttribArray(location);
            glVertexAttribDivisor(location, 1);
        }
        glVertexAttribPointer(location, f.size, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(base + f.offset));
        ++location;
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

void MeshPass::DrawOpaque(Frame& frame) {
    Upload();
    glUseProgram(program_.get());
    glUniformMatrix4fv(u_.viewProj, 1, GL_FALSE, &frame.viewProj[0][0]);
    glUniform3f(u_.toLight, frame.toLight.x, frame.toLight.y, frame.toLight.z);
    glUniform3f(u_.lightColor, frame.lightColor.x, frame.lightColor.y, frame.lightColor.z);
    glUniform3f(u_.skyAmbient, frame.skyAmbient.x, frame.skyAmbient.y, frame.skyAmbient.z);
    glUniform3f(u_.groundAmbient, frame.groundAmbient.x, frame.groundAmbient.y,
                frame.groundAmbient.z);
    glUniform3f(u_.cameraPos, frame.cameraPos.x, frame.cameraPos.y, frame.cameraPos.z);
    glUniform3f(u_.fogColor, frame.fogColor.x, frame.fogColor.y, frame.fogColor.z);
    glUniform2f(u_.fog, frame.fog.x, frame.fog.y);
    SetBlend(Blend::None);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    frontFace_ = 0;
    for (const Group& group : groups_) {
        const Item& head = opaque_[group.first];
        DrawRun(frame, head, head.instance, group.count);
    }
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
}

void MeshPass::DrawBlended(Frame& frame) {
    if (blended_.empty()) {
        return;
    }
    glUseProgram(program_.get());
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    frontFace_ = 0;
    for (const Item& item : blended_) {
        SetBlend(item.blend);
        DrawRun(frame, item, item.instance, 1);
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
}

}  // namespace render
