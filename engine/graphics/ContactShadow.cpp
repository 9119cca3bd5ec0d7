#include "engine/graphics/ContactShadow.h"

#include "engine/Runtime.h"
#include "engine/graphics/RenderWorld.h"

namespace engine {

void ContactShadow::OnEnable() {
    if (Runtime* rt = Runtime::Current()) {
        RenderWorld& world = rt->GetService<RenderWorld>();
        RenderWorld::Add(world.shadows_, this, worldSlot_);
    }
}

void ContactShadow::OnDisable() {
    if (Runtime* rt = Runtime::Current()) {
        if (RenderWorld* world = rt->FindService<RenderWorld>()) {
            RenderWorld::Remove(world->shadows_, this, worldSlot_);
        }
    }
}

}  // namespace engine
