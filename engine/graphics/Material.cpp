#include "engine/graphics/Material.h"

#include <utility>

namespace engine {
namespace {

template <class T>
const Material::Property<T>* FindProperty(const std::vector<Material::Property<T>>& list,
                                          std::string_view name) {
    for (const auto& p : list) {
        if (p.name == name) {
            return &p;
        }
    }
    return nullptr;
}

}  // namespace

Material::Material(std::string shader) : shader_(std::move(shader)) {}

void Material::SetShader(std::string shader) {
    shader_ = std::move(shader);
    ++version_;
}

void Material::SetFloat(std::string_view property, float value) {
    ++version_;
    if (auto* p = const_cast<Property<float>*>(FindProperty(floats_, property))) {
        p->value = value;
        return;
    }
    floats_.push_back({std::string(property), value});
}

float Material::GetFloat(std::string_view property) const {
    const auto* p = FindProperty(floats_, property);
    return p != nullptr ? p->value : 0.0f;
}

bool Material::HasFloat(std::string_view property) const {
    return FindProperty(floats_, property) != nullptr;
}

void Material::SetColor(std::string_view property, const Color& value) {
    ++version_;
    if (auto* p = const_cast<Property<Color>*>(FindProperty(colors_, property))) {
        p->value = value;
        return;
    }
    colors_.push_back({std::string(property), value});
}

Color Material::GetColor(std::string_view property) const {
    const auto* p = FindProperty(colors_, property);
    return p != nullptr ? p->value : Color{1.0f, 1.0f, 1.0f, 1.0f};
}

bool Material::HasColor(std::string_view property) const {
    return FindProperty(colors_, property) != nullptr;
}

void Material::SetStencil(const StencilState& stencil) {
    stencil_ = stencil;
    ++version_;
}

void Material::SetRenderQueue(int queue) {
    renderQueue_ = queue;
    ++version_;
}

std::shared_ptr<Material> Material::Clone() const {
    return std::make_shared<Material>(*this);
}

}  // namespace engine
