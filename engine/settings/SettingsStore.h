#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

// The kinds of value a key can hold. The numbers are stored in save files: never renumber.
enum class SettingType : std::uint8_t { Int = 1, Float = 2, String = 3 };

const char* SettingTypeName(SettingType type);

using SettingValue = std::variant<std::int32_t, float, std::string>;

SettingType SettingTypeOf(const SettingValue& value);
// For dumps: ints and floats as numbers (floats in their shortest exact form),
// strings quoted and escaped as in JSON.
std::string FormatSettingValue(const SettingValue& value);

struct SettingEntry {
    std::string key;
    SettingValue value;
    SettingType type() const { return SettingTypeOf(value); }
    bool operator==(const SettingEntry&) const = default;
};

// The persistent key-value store the game keeps its progress in. A key holds one
// value of one type; setting a value of another type replaces it, and reading a
// key with the wrong type gives the default.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    void SetInt(std::string_view key, std::int32_t value);
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
    // NaN is refused with an error: it cannot be saved and never means anything good.
    void SetFloat(std::string_view key, float value);
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    void SetString(std::string_view key, std::string_view value);
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    // Every key, sorted by its bytes.
    std::vector<std::string> Keys() const;

    // Any type at once; SetFloat's rule about NaN holds here too.
    void Set(std::string_view key, const SettingValue& value);
    virtual std::optional<SettingValue> Get(std::string_view key) const = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;
    // Makes everything written so far durable (the app calls it when paused or quitting).
    virtual void Flush() = 0;
    // Every key with its value, sorted by key, for debug dumps.
    virtual std::vector<SettingEntry> Entries() const = 0;

protected:
    // Stores a value already checked by Set.
    virtual void Write(std::string_view key, const SettingValue& value) = 0;
};

// Keeps everything in memory: tests, and the fallback when no file can be used.
class MemorySettingsStore : public SettingsStore {
public:
    std::optional<SettingValue> Get(std::string_view key) const override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override { values_.clear(); }
    void Flush() override {}
    std::vector<SettingEntry> Entries() const override;

protected:
    void Write(std::string_view key, const SettingValue& value) override;

private:
    std::map<std::string, SettingValue, std::less<>> values_;
};

}  // namespace engine
