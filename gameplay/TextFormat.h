#pragma once
#include <string>

// Two decimals with thousands grouped: 1234.5 -> "1,234.50".
std::string FormatN2(double value);
