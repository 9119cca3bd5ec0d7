/*
 * Passes settings reads and writes to the store held by the current runtime's device service, and
 * adds two checked reads for ints. A checked read fetches the value in its stored type, turns it
 * into a 64-bit whole number, then bounds it or asks the caller whether it exists. A value that
 * had to change goes through a repair helper, which stores the used one as an int. A runtime must
 * be current before any call, since they all go through Store.
 */
#include "data/Prefs.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/Runtime.h"
#include "engine/device/Devices.h"
#include "engine/settings/SettingsStore.h"
#include "framework/Log.h"

namespace {

// The int a stored value stands for, if any: ints as they are, whole or rounded
// floats when finite (beyond 64 bits they give its nearest end, which any
// bounds then clamp); `whole` says whether no rounding was needed.
std::optional<std::int64_t> AsWhole(const engine::SettingValue& v, bool& whole) {
    whole = true;
    if (const auto* i = std::get_if<std::int32_t>(&v)) {
        return *i;
    }
    if (const auto* f = std::get_if<float>(&v)) {
        // Rejected before the clamp below: NaN would pass through it unchanged, and infinity would
        // come out as a huge but ordinary number.
        if (!std::isfinite(*f)) {
            return std::nullopt;
        }
        // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. A double holds any float
        // exactly, so the comparison that sets `whole` loses nothing.
        const double rounded = std::round(static_cast<double>(*f));
        whole = rounded == static_cast<double>(*f);
        // 2^62 is far past any 32-bit bound and converts without overflow.
        constexpr double kFar = 4611686018427387904.0;
        return static_cast<std::int64_t>(std::clamp(rounded, -kFar, kFar));
    }
    return std::nullopt;
}

// Takes the 64-bit number itself, because the int a SettingValue yields here has 32 bits and could
// not name it in the warning.
std::int32_t RepairWide(std::string_view key, std::int64_t stored, std::int32_t used) {
    Log::Warn("Prefs: " + std::string(key) + " held int " + std::to_string(stored) + "; using " +
              std::to_string(used));
    Prefs::SetInt(key, used);
    return used;
}

// With `warn` false the write is silent, for values that change type but not number.
std::int32_t Repair(std::string_view key, const engine::SettingValue& stored, std::int32_t used,
                    bool warn) {
    if (warn) {
        Log::Warn("Prefs: " + std::string(key) + " held " +
                  engine::SettingTypeName(engine::SettingTypeOf(stored)) + " " +
                  engine::FormatSettingValue(stored) + "; using " + std::to_string(used));
    }
    Prefs::SetInt(key, used);
    return used;
}

}  // namespace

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

// Needs min <= max, as std::clamp does. An absent key returns the default as given, neither
// clamped nor written.
std::int32_t Prefs::GetCheckedInt(std::string_view key, std::int32_t defaultValue, std::int32_t min,
                                  std::int32_t max) {
    const std::optional<engine::SettingValue> stored = Store().Get(key);
    if (!stored) {
        return defaultValue;
    }
    // Asked before the 32-bit path. Clamping happens in 64 bits, so the cast cannot wrap:
    // 5000000000 with bounds 0 to 100 gives 100.
    if (const std::optional<std::int64_t> wide = Store().WideInt(key)) {
        return RepairWide(key, *wide,
                          static_cast<std::int32_t>(std::clamp<std::int64_t>(*wide, min, max)));
    }
    bool whole = true;
    const std::optional<std::int64_t> v = AsWhole(*stored, whole);
    if (!v) {
        return Repair(key, *stored, defaultValue, true);
    }
    const auto used = static_cast<std::int32_t>(std::clamp<std::int64_t>(*v, min, max));
    // Only an int already in range skips the write. With bounds 0 to 10, float 3.0 becomes int 3
    // silently, while float 3.4 gives 3 and int 12 gives 10, both with a warning.
    const bool isInt = std::holds_alternative<std::int32_t>(*stored);
    if (isInt && used == *v) {
        return used;
    }
    // A whole float in range is the same number: retyped quietly.
    return Repair(key, *stored, used, !whole || used != *v);
}

std::int32_t Prefs::GetCheckedId(std::string_view key, std::int32_t defaultValue,
                                 const std::function<bool(std::int32_t)>& exists) {
    const std::optional<engine::SettingValue> stored = Store().Get(key);
    if (!stored) {
        return defaultValue;
    }
    // No clamping for ids: the nearest number would name some other record, so the default is
    // used, without asking `exists` about it.
    if (const std::optional<std::int64_t> wide = Store().WideInt(key)) {
        return RepairWide(key, *wide, defaultValue);
    }
    bool whole = true;
    const std::optional<std::int64_t> v = AsWhole(*stored, whole);
    // `v` is tested first because the later terms dereference it. The range test guards the casts
    // below: float 3000000000 is whole but does not fit, so `exists` is not called for it.
    const bool fits = v && whole && *v >= INT32_MIN && *v <= INT32_MAX;
    if (fits && exists(static_cast<std::int32_t>(*v))) {
        if (!std::holds_alternative<std::int32_t>(*stored)) {
            return Repair(key, *stored, static_cast<std::int32_t>(*v), false);
        }
        return static_cast<std::int32_t>(*v);
    }
    return Repair(key, *stored, defaultValue, true);
}
