#include "content/ModelKit.h"

#include "content/ContentNames.h"
#include "engine/GameObject.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Renderer.h"

namespace content::kit {

std::shared_ptr<engine::Material> MaterialOf(std::string_view shader, const engine::Color& color) {
    auto m = std::make_shared<engine::Material>(std::string(shader));
    m->SetColor(color);
    if (shader == names::kTransparentShader || shader == names::kParticleShader) {
        m->SetRenderQueue(3000);
    }
    return m;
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
