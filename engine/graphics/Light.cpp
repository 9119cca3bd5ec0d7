#include "engine/graphics/Light.h"

#include "engine/Runtime.h"
#include "engine/Transform.h"
#include "engine/graphics/RenderWorld.h"

namespace engine {

Vec3 Light::direction() const {
    return glm::normalize(transform()->forward());
}

void Light::OnEnable() {
    if (Runtime* rt = Runtime::Current()) {
        RenderWorld& world = rt->GetService<RenderWorld>();
        RenderWorld::Add(world.lights_, this, worldSlot_);
    }
}

void Light::OnDisable() {
    if (Runtime* rt = Runtime::Current()) {
        if (RenderWorld* world = rt->FindService<RenderWorld>()) {
            RenderWorld::Remove(world->lights_, this, worldSlot_);
        }
    }
}

}  // namespace engine
