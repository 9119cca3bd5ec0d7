#pragma once
#include <string>

#include "engine/graphics/Mesh.h"

namespace engine {

class GameObject;
class Transform;

// A new object (in the active scene, or under `parent`) drawing the shared
// primitive mesh with a fresh "Standard" material of its own. It has no physics
// shape; whoever needs one adds it.
GameObject* CreatePrimitive(PrimitiveType type, std::string name = {}, Transform* parent = nullptr);

}  // namespace engine
