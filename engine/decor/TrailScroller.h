#pragma once
#include <string_view>

#include "engine/Component.h"

namespace engine {

// Scrolls the texture of the strip on its object (a line renderer drawn with a
// trail pattern) along the strip, so a still trail or a row of arrows seems to
// flow. The offset, in repeats of the pattern, wraps into [0, 1).
class TrailScroller : public Component {
public:
    // Patterns the renderer makes for strips; kept in the material's "_TrailTexture".
    enum class Pattern { Streaks = 1, Chevrons = 2 };

    static constexpr std::string_view kPatternProperty = "_TrailTexture";
    static constexpr std::string_view kOffsetProperty = "_TrailOffset";
    // Repeats of the pattern per metre of strip.
    static constexpr std::string_view kTilingProperty = "_TrailTiling";
    // Non-zero: the strip lies flat on the ground instead of turning to the camera.
    static constexpr std::string_view kFlatProperty = "_TrailFlat";

    Pattern pattern = Pattern::Streaks;
    // Repeats per second, towards the strip's last point when positive.
    float speed = 1.0f;
    float tiling = 1.0f;
    bool flat = false;
    // Scrolls with scaled time (it stops with the game) unless set.
    bool unscaledTime = false;

    float offset() const { return offset_; }
    // Moves the pattern on by `dt` seconds and hands it to the material.
    void Advance(float dt);

    void OnEnable() override;
    void Update() override;

private:
    void Apply();

    float offset_ = 0.0f;
};

}  // namespace engine
