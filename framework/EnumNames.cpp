/*
 * Text handling behind enum_text::Parse, kept out of the template: Parse trims the text, tries the
 * names, then tries it as a number, and throws through here if both fail.
 */
#include "framework/EnumNames.h"

#include <limits>
#include <stdexcept>
#include <string>

namespace enum_text {
namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

// The result views the caller's characters, so it must not outlive them; all-blank text gives an
// empty view.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool ParseInteger(std::string_view text, std::int64_t& out) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return false;
    }
    // Accumulate as a negative number so that the most negative value fits.
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        const int digit = c - '0';
        // Tests before multiplying, as signed overflow is undefined. At -922337203685477580 a
        // digit 8 still fits and gives kMin, while 9 is refused.
        if (value < (kMin + digit) / 10) {
            return false;
        }
        value = value * 10 - digit;
    }
    if (!negative) {
        // kMin has no positive counterpart, so it is valid only with a minus sign.
        if (value == kMin) {
            return false;
        }
        value = -value;
    }
    out = value;
    return true;
}

void ThrowNotAValue(std::string_view text) {
    throw std::invalid_argument("Requested value '" + std::string(text) + "' was not found.");
}

}  // namespace enum_text
