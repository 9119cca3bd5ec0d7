#include "engine/graphics/Material.h"

#include <algorithm>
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

std::uint64_t NextSerial() {
    // Materials are made on the main thread only.
    static std::uint64_t next = 0;
    return ++next;
}

}  // namespace

Material::Material(std::string shader, ShaderKind kind)
    : shader_(std::move(shader)), kind_(kind), serial_(NextSerial()) {}

Material::Material(const Material& other)
    : shader_(other.shader_),
      kind_(other.kind_),
      serial_(NextSerial()),
      name_(other.name_),
      floats_(other.floats_),
      colors_(other.colors_),
      stencil_(other.stencil_),
      renderQueue_(other.renderQueue_),
      version_(other.version_) {}

Material& Material::operator=(const Material& other) {
    if (this != &other) {
        shader_ = other.shader_;
        kind_ = other.kind_;
        name_ = other.name_;
        floats_ = other.floats_;
        colors_ = other.colors_;
        stencil_ = other.stencil_;
        renderQueue_ = other.renderQueue_;
        // Still this material, but changed.
        version_ = std::max(version_, other.version_) + 1;
    }
    return *this;
}

void Material::SetKind(ShaderKind kind) {
    kind_ = kind;
    ++version_;
}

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
