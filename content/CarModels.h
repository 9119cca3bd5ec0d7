#pragma once
// The vehicles the team drags. Every car's object has its origin at the rope hook
// on its front, so the ropes' car ends can pin to the car object itself; the body
// trails behind it along -z.
#include <string>
#include <string_view>

#include "engine/Math.h"

namespace engine {
class GameObject;
}

namespace content {

// Where every car's hook sits under the car template's root, whatever the car:
// the rope length then depends on the animal kind alone.
inline constexpr float kCarHookHeight = 0.5f;
inline constexpr float kCarHookZ = -4.0f;

struct CarLook {
    std::string_view name;
    float mass = 100.0f;
    // The body's full size (the box collider's).
    engine::Vec3 size{1.0f};
};

// None for a name that is not a car.
const CarLook* FindCarLook(std::string_view carName);

// Builds the car as the first child of `root` and returns it: a rigid body with
// gravity, a box collider round the body, the model parts and a "Hook" empty at
// the front. An unknown car logs an error, builds nothing and gives none.
engine::GameObject* BuildCarModel(engine::GameObject& root, const std::string& carName);

}  // namespace content
