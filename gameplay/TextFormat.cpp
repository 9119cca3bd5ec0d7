/*
 * Turns numbers into display text by letting the standard library print the digits and then
 * reworking the resulting string.
 */
#include "gameplay/TextFormat.h"

#include <cstdio>

std::string FormatN2(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    std::string digits = buffer;
    const bool negative = !digits.empty() && digits[0] == '-';
    if (negative) {
        digits.erase(0, 1);
    }
    const std::size_t point = digits.find('.');
    std::string whole = digits.substr(0, point);
    const std::string fraction = point == std::string::npos ? "" : digits.substr(point);
    std::string grouped;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        // A comma goes in front of a digit when a multiple of three digits is left, itself
        // included: in 1234 that happens at i = 1, with three left.
        if (i > 0 && (whole.size() - i) % 3 == 0) {
            grouped += ',';
        }
        grouped += whole[i];
    }
    // "-0.00" reads as zero.
    const bool zero = grouped == "0" && fraction == ".00";
    return (negative && !zero ? "-" : "") + grouped + fraction;
}

std::string Prefixed(const char* prefix, long long value) {
    std::string out(prefix);
    out += std::to_string(value);
    return out;
}
