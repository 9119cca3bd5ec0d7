/*
 * Builds a visible marker from a primitive sphere, then places, scales and tints it and switches
 * its collider off before handing it back.
 */
#include "gameplay/SignUtil.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/graphics/Primitive.h"
#include "engine/graphics/Renderer.h"
#include "engine/physics/Collider.h"

engine::GameObject* SignUtil::ShowSign(const engine::Vec3& position, const engine::Vec3& scale,
                                       const engine::Color& color) {
    engine::GameObject* sign = engine::CreatePrimitive(engine::PrimitiveType::Sphere);
    // Callers must expect null when no sphere could be created.
    if (sign == nullptr) {
        return nullptr;
    }
    sign->transform()->SetPosition(position);
    sign->transform()->SetLocalScale(scale);
    // The tint is optional: a sphere without a mesh renderer is still returned, just uncoloured.
    if (auto* renderer = sign->GetComponent<engine::MeshRenderer>()) {
        renderer->material()->SetColor(color);
    }
    // Whatever shape it carries stays off, so nothing can hit the marker.
    if (auto* shape = sign->GetComponent<engine::Collider>()) {
        shape->SetEnabled(false);
    }
    return sign;
}
