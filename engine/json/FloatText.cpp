/*
 * Finds short decimal forms of floats by printing with growing precision and reading each try
 * back; the double version parses the resulting text again.
 */
#include "engine/json/FloatText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {

std::string FloatToShortestText(float value) {
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value < 0.0f ? "-inf" : "inf";
    }
    char buf[32];
    // Nine significant digits always round-trip a float; try fewer first.
    for (int precision = 1; precision <= 9; ++precision) {
        // For 0.25f one digit reads back as another value, and two give "0.25", which ends the
        // loop.
        std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(value));
        if (std::strtof(buf, nullptr) == value) {
            break;
        }
    }
    return buf;
}

double FloatToShortestDouble(float value) {
    if (!std::isfinite(value)) {
        return static_cast<double>(value);
    }
    return std::strtod(FloatToShortestText(value).c_str(), nullptr);
}

}  // namespace engine
