#include "render/MeshPass.h"

#include <algorithm>
#include <glm/gtc/matrix_inverse.hpp>

#include "engine/graphics/Material.h"
#include "engine/graphics/RenderWorld.h"
#include "engine/graphics/Renderer.h"
#include "render/Frame.h"
#include "render/Posed.h"

namespace render {

using engine::Color;
using engine::Mat4;
using engine::Vec3;

namespace {

const char* kLitVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
out vec3 vWorld;
out vec3 vNormal;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = uNormalMat * aNormal;
    gl_Position = uViewProj * w;
}
)";

const char* kLitFragment = R"(#version 300 es
precision mediump float;
in vec3 vWorld;
in vec3 vNormal;
uniform vec4 uColor;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform float uUnlit;
uniform float uTired;
uniform vec4 uRim;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    vec3 base = mix(uColor.rgb, vec3(0.86, 0.2, 0.14), uTired);
    float h = dot(n, uToLight) * 0.5 + 0.5;
    vec3 lit = base * (uAmbient + uLightColor * h * h);
    lit = mix(lit, base, uUnlit);
    vec3 toEye = uCameraPos - vWorld;
    float rim = pow(1.0 - clamp(dot(n, normalize(toEye)), 0.0, 1.0), 3.0);
    lit += uRim.rgb * uRim.a * rim;
    float f = clamp((length(toEye) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    fragColor = vec4(mix(lit, uFogColor, f), uColor.a);
}
)";

bool HasShader(const engine::Material* m, const char* name) {
    return m != nullptr && m->shader() == name;
}

Blend BlendOf(const engine::Material* m) {
    if (m == nullptr) {
        return Blend::None;
    }
    if (HasShader(m, "Particles/Additive")) {
        return Blend::Additive;
    }
    if (m->renderQueue() >= 3000 || HasShader(m, "Unlit/Transparent") || m->color().a < 0.999f) {
        return Blend::Alpha;
    }
    return Blend::None;
}

}  // namespace

bool MeshPass::Init() {
    program_ = LinkProgram(kLitVertex, kLitFragment);
    if (!program_) {
        return false;
    }
    const GLuint lit = program_.get();
    u_ = {glGetUniformLocation(lit, "uModel"),     glGetUniformLocation(lit, "uViewProj"),
          glGetUniformLocation(lit, "uNormalMat"), glGetUniformLocation(lit, "uColor"),
          glGetUniformLocation(lit, "uToLight"),   glGetUniformLocation(lit, "uLightColor"),
          glGetUniformLocation(lit, "uAmbient"),   glGetUniformLocation(lit, "uCameraPos"),
          glGetUniformLocation(lit, "uFogColor"),  glGetUniformLocation(lit, "uFog"),
          glGetUniformLocation(lit, "uUnlit"),     glGetUniformLocation(lit, "uTired"),
          glGetUniformLocation(lit, "uRim")};
    opaque_.reserve(512);
    blended_.reserve(128);
    return true;
}

void MeshPass::Collect(engine::RenderWorld& world, const Frame& frame, GlCache& cache) {
    opaque_.clear();
    blended_.clear();
    for (engine::Renderer* r : world.renderers()) {
        if (r->kind() != engine::Renderer::Kind::Mesh || !r->ShouldDraw()) {
            continue;
        }
        auto* mr = static_cast<engine::MeshRenderer*>(r);
        if (!mr->mesh() || mr->mesh()->indices.empty()) {
            continue;
        }
        const GpuMesh& g = cache.Mesh(mr->mesh());
        const Mat4 model = DrawMatrix(mr->transform());
        const float distance = glm::length(Vec3(model[3]) - frame.cameraPos);
        const int slots = std::max(1, mr->materialCount());
        for (int s = 0; s < slots; ++s) {
            const engine::Material* m = mr->DrawMaterial(s);
            const std::size_t sub =
                std::min<std::size_t>(static_cast<std::size_t>(s), g.subMeshes.size() - 1);
            Item item{&g, m, model, g.subMeshes[sub], distance};
            (BlendOf(m) == Blend::None ? opaque_ : blended_).push_back(item);
        }
    }
    std::sort(blended_.begin(), blended_.end(), [](const Item& a, const Item& b) {
        const int qa = a.material ? a.material->renderQueue() : 2000;
        const int qb = b.material ? b.material->renderQueue() : 2000;
        return qa != qb ? qa < qb : a.distance > b.distance;
    });
}

void MeshPass::DrawOpaque(Frame& frame) {
    SetBlend(Blend::None);
    Draw(frame, opaque_, false);
}

void MeshPass::DrawBlended(Frame& frame) {
    Draw(frame, blended_, true);
}

void MeshPass::Draw(Frame& frame, const std::vector<Item>& items, bool isBlended) {
    glUseProgram(program_.get());
    glUniformMatrix4fv(u_.viewProj, 1, GL_FALSE, &frame.viewProj[0][0]);
    glUniform3f(u_.toLight, frame.toLight.x, frame.toLight.y, frame.toLight.z);
    glUniform3f(u_.lightColor, frame.lightColor.x, frame.lightColor.y, frame.lightColor.z);
    glUniform3f(u_.ambient, frame.ambient.x, frame.ambient.y, frame.ambient.z);
    glUniform3f(u_.cameraPos, frame.cameraPos.x, frame.cameraPos.y, frame.cameraPos.z);
    glUniform3f(u_.fogColor, frame.fogColor.x, frame.fogColor.y, frame.fogColor.z);
    glUniform2f(u_.fog, frame.fog.x, frame.fog.y);
    glDepthMask(isBlended ? GL_FALSE : GL_TRUE);
    for (const Item& item : items) {
        const engine::Material* m = item.material;
        const Color c = m != nullptr ? m->color() : Color{1.0f, 1.0f, 1.0f, 1.0f};
        const bool skin = HasShader(m, "ASE/HalfLambert");
        const bool unlit = (m != nullptr && m->shader().starts_with("Unlit")) ||
                           HasShader(m, "Particles/Additive");
        if (isBlended) {
            SetBlend(BlendOf(m));
        }
        glUniformMatrix4fv(u_.model, 1, GL_FALSE, &item.model[0][0]);
        const glm::mat3 normalMat = glm::inverseTranspose(glm::mat3(item.model));
        glUniformMatrix3fv(u_.normalMat, 1, GL_FALSE, &normalMat[0][0]);
        glUniform4f(u_.color, c.r, c.g, c.b, c.a);
        glUniform1f(u_.unlit, unlit ? 1.0f : 0.0f);
        const float tired =
            skin ? std::clamp(m->GetFloat("_GradualAmount") / 1.5f, 0.0f, 1.0f) : 0.0f;
        glUniform1f(u_.tired, tired * 0.75f);
        const Color rim = skin && m->HasColor("_FresnelColor") ? m->GetColor("_FresnelColor")
                                                               : Color{0.0f, 0.0f, 0.0f, 0.0f};
        glUniform4f(u_.rim, rim.r, rim.g, rim.b, rim.a);
        glBindVertexArray(item.mesh->vao.get());
        ++frame.stats.draws;
        frame.stats.triangles += static_cast<long>(item.range.indexCount / 3);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(item.range.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(item.range.firstIndex * sizeof(std::uint32_t)));
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

}  // namespace render
