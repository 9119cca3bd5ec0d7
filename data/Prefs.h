#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {
class SettingsStore;
}

// The game's way to the device's settings store (the current runtime's).
class Prefs {
public:
    static engine::SettingsStore& Store();
    static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
    static void SetInt(std::string_view key, std::int32_t value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    static void Save();

    // A saved int the game cannot trust blindly. Absent gives `defaultValue`.
    // Stored out of [min, max], it gives the nearest end (an int stored outside 32
    // bits too, named as stored in the warning); a whole float gives its
    // value; any other float its rounded value within the bounds; NaN, infinity and
    // text give the default. Whatever was repaired is written back with one
    // warning naming the key, the stored value and the value used.
    static std::int32_t GetCheckedInt(std::string_view key, std::int32_t defaultValue,
                                      std::int32_t min, std::int32_t max);
    // The same for an id that must be one of a set: anything else gives the default.
    static std::int32_t GetCheckedId(std::string_view key, std::int32_t defaultValue,
                                     const std::function<bool(std::int32_t)>& exists);
};
