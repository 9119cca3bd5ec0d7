#pragma once
#include <cstdint>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

enum class LightType : std::uint8_t { Directional, Point };

// A light for the renderer. A directional light shines along its transform's
// forward; a point light from its position out to `range`.
class Light : public Component {
public:
    LightType type() const { return type_; }
    void SetType(LightType type) { type_ = type; }
    Color color() const { return color_; }
    void SetColor(const Color& color) { color_ = color; }
    float intensity() const { return intensity_; }
    void SetIntensity(float intensity) { intensity_ = intensity; }
    float range() const { return range_; }
    void SetRange(float range) { range_ = range; }
    bool castShadows() const { return castShadows_; }
    void SetCastShadows(bool cast) { castShadows_ = cast; }
    // 0 (hard edge, no darkening) to 1 (full shadow).
    float shadowStrength() const { return shadowStrength_; }
    void SetShadowStrength(float strength) { shadowStrength_ = strength; }

    // World direction the light travels in (unit length).
    Vec3 direction() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderWorld;

    LightType type_ = LightType::Directional;
    Color color_{1.0f, 0.96f, 0.9f, 1.0f};
    float intensity_ = 1.0f;
    float range_ = 10.0f;
    bool castShadows_ = true;
    float shadowStrength_ = 0.6f;
    int worldSlot_ = -1;
};

}  // namespace engine
