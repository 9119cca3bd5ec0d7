#include "engine/settings/SettingsStore.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/json/FloatText.h"

namespace engine {

const char* SettingTypeName(SettingType type) {
    switch (type) {
        case SettingType::Int:
            return "int";
        case SettingType::Float:
            return "float";
        case SettingType::String:
            return "string";
    }
    return "int";
}

SettingType SettingTypeOf(const SettingValue& value) {
    switch (value.index()) {
        case 0:
            return SettingType::Int;
        case 1:
            return SettingType::Float;
        default:
            return SettingType::String;
    }
}

std::string FormatSettingValue(const SettingValue& value) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
        return std::to_string(*i);
    }
    if (const auto* f = std::get_if<float>(&value)) {
        return FloatToShortestText(*f);
    }
    // Stored strings may hold any bytes; a dump must not throw on them.
    return nlohmann::json(std::get<std::string>(value))
        .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void SettingsStore::Set(std::string_view key, const SettingValue& value) {
    const auto* f = std::get_if<float>(&value);
    if (f != nullptr && std::isnan(*f)) {
        LogError("Settings: refused to store NaN under \"" + std::string(key) + "\"");
        return;
    }
    Write(key, value);
}

void SettingsStore::SetInt(std::string_view key, std::int32_t value) {
    Set(key, SettingValue(value));
}

std::int32_t SettingsStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    const std::optional<SettingValue> v = Get(key);
    const auto* i = v ? std::get_if<std::int32_t>(&*v) : nullptr;
    return i != nullptr ? *i : defaultValue;
}

void SettingsStore::SetFloat(std::string_view key, float value) {
    Set(key, SettingValue(value));
}

float SettingsStore::GetFloat(std::string_view key, float defaultValue) const {
    const std::optional<SettingValue> v = Get(key);
    const auto* f = v ? std::get_if<float>(&*v) : nullptr;
    return f != nullptr ? *f : defaultValue;
}

void SettingsStore::SetString(std::string_view key, std::string_view value) {
    Set(key, SettingValue(std::string(value)));
}

std::string SettingsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    std::optional<SettingValue> v = Get(key);
    auto* s = v ? std::get_if<std::string>(&*v) : nullptr;
    return s != nullptr ? std::move(*s) : std::string(defaultValue);
}

std::vector<std::string> SettingsStore::Keys() const {
    std::vector<std::string> keys;
    for (auto& entry : Entries()) {
        keys.push_back(std::move(entry.key));
    }
    return keys;
}

// ---- memory ------------------------------------------------------------------

void MemorySettingsStore::Write(std::string_view key, const SettingValue& value) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        it->second = value;
    } else {
        values_.emplace(std::string(key), value);
    }
}

std::optional<SettingValue> MemorySettingsStore::Get(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) {
        return std::nullopt;
    }
    return it->second;
}

bool MemorySettingsStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void MemorySettingsStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        values_.erase(it);
    }
}

std::vector<SettingEntry> MemorySettingsStore::Entries() const {
    std::vector<SettingEntry> out;
    out.reserve(values_.size());
    for (const auto& [key, value] : values_) {
        out.push_back({key, value});
    }
    return out;
}

}  // namespace engine
