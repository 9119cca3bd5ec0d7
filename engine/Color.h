#pragma once
#include <string_view>

namespace engine {

// A linear RGBA colour, each channel nominally in [0, 1].
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    bool operator==(const Color&) const = default;
};

// Reads "#RGB", "#RRGGBB", "#RGBA", "#RRGGBBAA" (hex digits in either case) or a
// colour name such as "red" or "lightblue" (any case). Leaves `out` untouched and
// returns false when the text is neither.
bool ParseHtmlColor(std::string_view text, Color& out);

}  // namespace engine
