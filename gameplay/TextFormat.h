#pragma once
#include <string>

// Two decimals with thousands grouped: 1234.5 -> "1,234.50".
std::string FormatN2(double value);

// A sign or symbol and a whole number: ("$", 25) -> "$25". Built by appending,
// which also keeps GCC 12's overlap warning away from literal + string.
std::string Prefixed(const char* prefix, long long value);
