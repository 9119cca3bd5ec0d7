/*
 * Turns colour text into float channels. Text starting with '#' goes to the hex parser alone;
 * other text is compared with a table of names, ignoring ASCII case. Both paths write the result
 * only once the whole text is accepted, so a failed parse leaves the caller's colour as it was.
 * Spaces are not trimmed, and empty text matches no name.
 */
#include "engine/Color.h"

#include <cstdint>

namespace engine {
namespace {

// `rgb` is packed as 0xRRGGBB, without alpha; named colours come out opaque.
struct NamedColor {
    std::string_view name;
    std::uint32_t rgb;
};

constexpr NamedColor kNamedColors[] = {
    {"red", 0xFF0000},       {"cyan", 0x00FFFF},   {"blue", 0x0000FF},    {"darkblue", 0x00008B},
    {"lightblue", 0xADD8E6}, {"purple", 0x800080}, {"yellow", 0xFFFF00},  {"lime", 0x00FF00},
    {"fuchsia", 0xFF00FF},   {"white", 0xFFFFFF},  {"silver", 0xC0C0C0},  {"grey", 0x808080},
    {"gray", 0x808080},      {"black", 0x000000},  {"orange", 0xFFA500},  {"brown", 0xA52A2A},
    {"maroon", 0x800000},    {"green", 0x008000},  {"olive", 0x808000},   {"navy", 0x000080},
    {"teal", 0x008080},      {"aqua", 0x00FFFF},   {"magenta", 0xFF00FF},
};

// Returns -1 for a character that is no hex digit, which ParseHex tests for.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Equal sizes are required first, so the loop can index both views by the length of `a`.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) {
            return false;
        }
    }
    return true;
}

float Channel(int value255) {
    return static_cast<float>(value255) / 255.0f;
}

// Expects the digits without their '#'. A lone "#" leaves none and is refused by the length check.
bool ParseHex(std::string_view digits, Color& out) {
    const std::size_t n = digits.size();
    if (n != 3 && n != 4 && n != 6 && n != 8) {
        return false;
    }
    int values[8] = {};
    for (std::size_t i = 0; i < n; ++i) {
        values[i] = HexDigit(digits[i]);
        if (values[i] < 0) {
            return false;
        }
    }
    // Alpha starts at 255, so the 3 and 6 digit forms, which fill only three channels, are opaque.
    int channels[4] = {0, 0, 0, 255};
    const bool shortForm = n <= 4;
    // One digit per channel in the short form, two in the long: "80" gives 8 * 16 + 0 = 128, and a
    // short F gives 15 * 17 = 255.
    const std::size_t count = shortForm ? n : n / 2;
    for (std::size_t c = 0; c < count; ++c) {
        // A short digit d stands for dd, so "#F80" is "#FF8800".
        channels[c] = shortForm ? values[c] * 17 : values[2 * c] * 16 + values[2 * c + 1];
    }
    out = Color{Channel(channels[0]), Channel(channels[1]), Channel(channels[2]),
                Channel(channels[3])};
    return true;
}

}  // namespace

bool ParseHtmlColor(std::string_view text, Color& out) {
    if (!text.empty() && text.front() == '#') {
        return ParseHex(text.substr(1), out);
    }
    for (const NamedColor& named : kNamedColors) {
        if (EqualsIgnoreCase(text, named.name)) {
            // Orange, 0xFFA500, splits into 255, 165 and 0.
            out = Color{Channel(static_cast<int>((named.rgb >> 16) & 0xFF)),
                        Channel(static_cast<int>((named.rgb >> 8) & 0xFF)),
                        Channel(static_cast<int>(named.rgb & 0xFF)), 1.0f};
            return true;
        }
    }
    return false;
}

}  // namespace engine
