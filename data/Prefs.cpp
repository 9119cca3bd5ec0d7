#include "data/Prefs.h"

#include "engine/Runtime.h"
#include "engine/device/Devices.h"
#include "engine/settings/SettingsStore.h"

engine::SettingsStore& Prefs::Store() {
    return engine::Runtime::Current()->GetService<engine::Devices>().settings();
}

std::int32_t Prefs::GetInt(std::string_view key, std::int32_t defaultValue) {
    return Store().GetInt(key, defaultValue);
}
void Prefs::SetInt(std::string_view key, std::int32_t value) {
    Store().SetInt(key, value);
}
float Prefs::GetFloat(std::string_view key, float defaultValue) {
    return Store().GetFloat(key, defaultValue);
}
void Prefs::SetFloat(std::string_view key, float value) {
    Store().SetFloat(key, value);
}
std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Store().GetString(key, defaultValue);
}
void Prefs::SetString(std::string_view key, std::string_view value) {
    Store().SetString(key, value);
}
bool Prefs::HasKey(std::string_view key) {
    return Store().HasKey(key);
}
void Prefs::DeleteKey(std::string_view key) {
    Store().DeleteKey(key);
}
void Prefs::DeleteAll() {
    Store().DeleteAll();
}
void Prefs::Save() {
    Store().Flush();
}
