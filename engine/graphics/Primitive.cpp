/*
 * Builds a ready-to-draw object from a primitive mesh; mesh and material are attached only once
 * the object is known to exist.
 */
#include "engine/graphics/Primitive.h"

#include <memory>

#include "engine/GameObject.h"
#include "engine/graphics/Renderer.h"

namespace engine {

GameObject* CreatePrimitive(PrimitiveType type, std::string name, Transform* parent) {
    std::shared_ptr<const Mesh> mesh = Mesh::Primitive(type);
    // Has to run before the mesh pointer is moved into the renderer.
    if (name.empty()) {
        name = mesh->name;
    }
    GameObject* go = GameObject::Create(std::move(name), parent);
    if (go == nullptr) {
        return nullptr;
    }
    auto* renderer = go->AddComponent<MeshRenderer>();
    renderer->SetMesh(std::move(mesh));
    renderer->SetSharedMaterial(std::make_shared<Material>("Standard"));
    return go;
}

}  // namespace engine
