#pragma once
#include <cstdint>

// Where a panel is in its life: never entered (or exited), shown, or hidden with
// its state kept.
enum class UIStatus : std::int32_t { None = 0, Show = 1, Hide = 2 };

// How a panel reacts when it is shown again or hidden.
enum class UIShowType : std::int32_t { Normal = 0, Fixed = 1, PopUp = 2 };

// Declared with the panel protocol; no manager operation reads them yet.
enum class UIFormShowMode : std::int32_t { Normal = 0, ReverseChange = 1, HideOther = 2 };
enum class UIFormLucenyType : std::int32_t {
    Lucency = 0,
    Translucence = 1,
    ImPenetrable = 2,
    Pentrate = 3
};
