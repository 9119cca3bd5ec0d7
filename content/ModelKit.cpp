/*
 * Helpers that assemble models from named children, primitives and materials, then finish them
 * off. Child and Part build the hierarchy; MarkSwingJoints and AddContactShadow read what is there
 * when they are called, so they belong after the parts are in place.
 */
#include "content/ModelKit.h"

#include "content/ContentNames.h"
#include "engine/GameObject.h"
#include "engine/graphics/ContactShadow.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/SwingJoint.h"

namespace content::kit {

engine::ShaderKind KindOfShader(std::string_view shader) {
    if (shader == names::kSkinShader) {
        return engine::ShaderKind::Skin;
    }
    if (shader == names::kUnlitShader) {
        return engine::ShaderKind::Unlit;
    }
    if (shader == names::kTransparentShader) {
        return engine::ShaderKind::Transparent;
    }
    if (shader == names::kParticleShader) {
        return engine::ShaderKind::Additive;
    }
    return engine::ShaderKind::Lit;
}

// The shader name is kept on the material, while the kind derived from it tells the renderer how
// to draw.
std::shared_ptr<engine::Material> MaterialOf(std::string_view shader, const engine::Color& color) {
    auto m = std::make_shared<engine::Material>(std::string(shader), KindOfShader(shader));
    m->SetColor(color);
    if (shader == names::kTransparentShader || shader == names::kParticleShader) {
        m->SetRenderQueue(3000);
    }
    return m;
}

void MarkSwingJoints(engine::Transform* model) {
    for (int i = 0; i < model->childCount(); ++i) {
        engine::GameObject* joint = model->GetChild(i)->gameObject();
        // The name is read once, here, so renaming a joint later does not change its kind. Deeper
        // descendants are not visited.
        const engine::JointKind kind = engine::ClassifyJoint(joint->name());
        if (kind != engine::JointKind::None) {
            joint->AddComponent<engine::SwingJoint>()->kind = kind;
        }
    }
}

void AddContactShadow(engine::GameObject& root, float strength) {
    std::vector<engine::MeshRenderer*> renderers;
    root.GetComponentsInChildren<engine::MeshRenderer>(renderers, true);
    const engine::Mat4& toRoot = root.transform()->worldToLocalMatrix();
    engine::Vec2 lo{0.0f}, hi{0.0f};
    bool any = false;
    for (const engine::MeshRenderer* r : renderers) {
        if (!r->mesh()) {
            continue;
        }
        // Takes mesh space through world space into root's space, so the root's own position and
        // rotation do not affect the measurement.
        const engine::Mat4 m = toRoot * r->transform()->localToWorldMatrix();
        const engine::Bounds& b = r->mesh()->bounds;
        // The three bits of corner pick the signs of x, y and z: 5 is binary 101, giving +x, -y,
        // +z. All eight are needed because a rotated part can have any of them outermost.
        for (int corner = 0; corner < 8; ++corner) {
            const engine::Vec3 s{corner & 1 ? 1.0f : -1.0f, corner & 2 ? 1.0f : -1.0f,
                                 corner & 4 ? 1.0f : -1.0f};
            const engine::Vec3 p = engine::Vec3(m * engine::Vec4(b.center + b.extents * s, 1.0f));
            const engine::Vec2 xz{p.x, p.z};
            // The first corner sets both limits. Starting from zero would stretch a body spanning
            // x 2 to 4 into 0 to 4.
            lo = any ? glm::min(lo, xz) : xz;
            hi = any ? glm::max(hi, xz) : xz;
            any = true;
        }
    }
    // Without a single mesh there is nothing to measure, so no shadow is added.
    if (!any) {
        return;
    }
    auto* shadow = root.AddComponent<engine::ContactShadow>();
    shadow->center = (lo + hi) * 0.5f;
    // The patch darkens where the body meets the ground, not under wing tips.
    shadow->size = (hi - lo) * 0.8f;
    shadow->strength = strength;
}

engine::GameObject* Child(engine::Transform* parent, std::string name, const engine::Vec3& pos,
                          const engine::Vec3& euler) {
    engine::GameObject* go = engine::GameObject::Create(std::move(name), parent);
    go->transform()->SetLocalPosition(pos);
    go->transform()->SetLocalEulerAngles(euler);
    return go;
}

engine::GameObject* Part(engine::Transform* parent, std::string name, engine::PrimitiveType type,
                         const engine::Vec3& pos, const engine::Vec3& scale,
                         std::shared_ptr<engine::Material> material, const engine::Vec3& euler) {
    engine::GameObject* go = engine::CreatePrimitive(type, std::move(name), parent);
    go->transform()->SetLocalPosition(pos);
    go->transform()->SetLocalEulerAngles(euler);
    go->transform()->SetLocalScale(scale);
    go->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(std::move(material));
    return go;
}

}  // namespace content::kit
