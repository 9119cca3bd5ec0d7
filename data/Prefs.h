#pragma once
#include <cstdint>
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
};
