#pragma once
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>

// One named value of an enumeration, for reading enumerations from text.
template <class E>
struct EnumName {
    std::string_view name;
    E value;
};

// Specialise for an enumeration that is read from text (data files, debug input):
//
//   template <>
//   struct EnumNames<Fruit> {
//       static constexpr EnumName<Fruit> kNames[] = {{"Apple", Fruit::Apple}, ...};
//   };
template <class E>
struct EnumNames;

namespace enum_text {

// Drops leading and trailing ASCII white space.
std::string_view Trim(std::string_view text);
// An optional sign and decimal digits, nothing else; false on overflow.
bool ParseInteger(std::string_view text, std::int64_t& out);
[[noreturn]] void ThrowNotAValue(std::string_view text);

// The value named `text` (case-sensitive) or numbered `text`; throws
// std::invalid_argument when it is neither.
template <class E>
E Parse(std::string_view text, std::span<const EnumName<E>> names) {
    const std::string_view trimmed = Trim(text);
    for (const EnumName<E>& entry : names) {
        if (entry.name == trimmed) {
            return entry.value;
        }
    }
    std::int64_t number = 0;
    if (ParseInteger(trimmed, number)) {
        for (const EnumName<E>& entry : names) {
            using U = std::underlying_type_t<E>;
            if (static_cast<std::int64_t>(static_cast<U>(entry.value)) == number) {
                return entry.value;
            }
        }
    }
    ThrowNotAValue(text);
}

}  // namespace enum_text
