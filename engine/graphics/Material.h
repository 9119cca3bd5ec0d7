#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Color.h"

namespace engine {

enum class CompareFunction : std::uint8_t {
    Never,
    Less,
    Equal,
    LessEqual,
    Greater,
    NotEqual,
    GreaterEqual,
    Always
};
enum class StencilOp : std::uint8_t {
    Keep,
    Zero,
    Replace,
    IncrementSaturate,
    DecrementSaturate,
    Invert,
    IncrementWrap,
    DecrementWrap
};
// Channel bits, as the GPU's colour write mask takes them.
enum ColorWriteMask : std::uint8_t {
    kWriteNone = 0,
    kWriteA = 1,
    kWriteB = 2,
    kWriteG = 4,
    kWriteR = 8,
    kWriteAll = 15
};

// Stencil test and write of a material (canvas masks draw with these).
struct StencilState {
    bool enabled = false;
    int reference = 0;
    CompareFunction compare = CompareFunction::Always;
    StencilOp pass = StencilOp::Keep;
    int readMask = 255;
    int writeMask = 255;
    std::uint8_t colorWriteMask = kWriteAll;

    bool operator==(const StencilState&) const = default;
};

// How the renderer draws a material. Content picks it when it builds the
// material; the shader name stays for the game code that asks for it.
enum class ShaderKind : std::uint8_t {
    // Lit by the sun and the sky, opaque unless its colour is see-through.
    Lit,
    // Lit, tinted towards red by "_GradualAmount" (tiredness, 0..1.5) and edged
    // by "_FresnelColor" (a flash).
    Skin,
    // Its colour as it is, not lit.
    Unlit,
    // Not lit, blended by its colour's alpha.
    Transparent,
    // Not lit, added to what lies behind.
    Additive,
};

// What a renderer draws with: a shader name and kind and named float and colour
// properties. The renderer draws by the kind and binds the properties it knows;
// names it does not know are kept but unused.
class Material {
public:
    // The main colour lives under this name.
    static constexpr std::string_view kMainColor = "_Color";

    explicit Material(std::string shader = "Standard", ShaderKind kind = ShaderKind::Lit);
    Material(const Material& other);
    Material& operator=(const Material& other);

    ShaderKind kind() const { return kind_; }
    void SetKind(ShaderKind kind);
    // Unique to this material among all made in the process (a copy gets its own),
    // so whoever keeps something worked out from it can tell it from another one.
    std::uint64_t serial() const { return serial_; }

    const std::string& shader() const { return shader_; }
    void SetShader(std::string shader);
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    void SetFloat(std::string_view property, float value);
    // 0 for a property the material does not have.
    float GetFloat(std::string_view property) const;
    bool HasFloat(std::string_view property) const;
    void SetColor(std::string_view property, const Color& value);
    // White for a colour property the material does not have.
    Color GetColor(std::string_view property) const;
    bool HasColor(std::string_view property) const;

    Color color() const { return GetColor(kMainColor); }
    void SetColor(const Color& value) { SetColor(kMainColor, value); }

    const StencilState& stencil() const { return stencil_; }
    void SetStencil(const StencilState& stencil);
    // Lower draws first; 2000 opaque, 3000 and up blended.
    int renderQueue() const { return renderQueue_; }
    void SetRenderQueue(int queue);

    // Grows whenever anything above changes, so the renderer re-binds only then.
    std::uint32_t version() const { return version_; }

    template <class T>
    struct Property {
        std::string name;
        T value;
    };
    const std::vector<Property<float>>& floats() const { return floats_; }
    const std::vector<Property<Color>>& colors() const { return colors_; }

    // A copy with properties of its own.
    std::shared_ptr<Material> Clone() const;

private:
    std::string shader_;
    ShaderKind kind_ = ShaderKind::Lit;
    std::uint64_t serial_;
    std::string name_;
    std::vector<Property<float>> floats_;
    std::vector<Property<Color>> colors_;
    StencilState stencil_;
    int renderQueue_ = 2000;
    std::uint32_t version_ = 0;
};

}  // namespace engine
