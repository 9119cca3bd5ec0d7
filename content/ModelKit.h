#pragma once
// Small building blocks shared by the model builders.
#include <memory>
#include <string>
#include <string_view>

#include "engine/Color.h"
#include "engine/Math.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Primitive.h"

namespace engine {
class GameObject;
class Material;
class Transform;
}  // namespace engine

namespace content::kit {

// 0xRRGGBB as a colour.
constexpr engine::Color Rgb(unsigned hex, float alpha = 1.0f) {
    return {static_cast<float>((hex >> 16) & 255u) / 255.0f,
            static_cast<float>((hex >> 8) & 255u) / 255.0f, static_cast<float>(hex & 255u) / 255.0f,
            alpha};
}

// How the renderer draws each of the content's shader names (Lit for others).
engine::ShaderKind KindOfShader(std::string_view shader);

// A material of that shader (and its kind) and main colour; see-through shaders
// draw late.
std::shared_ptr<engine::Material> MaterialOf(std::string_view shader, const engine::Color& color);

// An empty child placed in its parent.
engine::GameObject* Child(engine::Transform* parent, std::string name,
                          const engine::Vec3& pos = engine::Vec3(0.0f),
                          const engine::Vec3& euler = engine::Vec3(0.0f));

// A primitive child with a shared material.
engine::GameObject* Part(engine::Transform* parent, std::string name, engine::PrimitiveType type,
                         const engine::Vec3& pos, const engine::Vec3& scale,
                         std::shared_ptr<engine::Material> material,
                         const engine::Vec3& euler = engine::Vec3(0.0f));

// Marks the joints directly under an animated model that the renderer swings
// (legs, head, tail by their names).
void MarkSwingJoints(engine::Transform* model);

// A soft contact shadow under `root`, as wide and long as the meshes below it
// (measured in root's own space) and a little more.
void AddContactShadow(engine::GameObject& root, float strength = 0.45f);

}  // namespace content::kit
