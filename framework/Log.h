#pragma once
#include <string_view>

// The game's logger: Debug, Warn and Error write to the engine log at
// information, warning and error level.
class Log {
public:
    static void Debug(std::string_view message);
    static void Warn(std::string_view message);
    static void Error(std::string_view message);
};
