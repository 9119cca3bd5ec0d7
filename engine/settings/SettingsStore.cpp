/*
 * Holds typed settings behind a staging layer: changes gather in pending_, and reads look there
 * before they ask for stored values. With no Begin open a change is committed at once; otherwise
 * the outermost Commit sends them together as one batch. MemorySettingsStore::Apply asks Persist
 * to accept the batch before it touches its own maps, so a refusal leaves the changes pending and
 * still readable. The number helpers turn stored records into values and repair those outside the
 * range of an int or a float.
 */
#include "engine/settings/SettingsStore.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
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

// Depends on the order of the alternatives in SettingValue: index 0 is taken as Int, 1 as Float
// and the rest as String. Reordering the variant means changing this too.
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
    return nlohmann::ordered_json(std::get<std::string>(value))
        .dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

namespace {

// A number as JSON writes one: -?digits(.digits)?([eE][+-]?digits)?
bool IsDecimalNumber(std::string_view t) {
    std::size_t i = 0;
    // Moves i over a run of digits and fails on an empty run, which is what rejects ".5", "1." and
    // "1e".
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
            ++i;
        }
        return i > start;
    };
    if (i < t.size() && t[i] == '-') {
        ++i;
    }
    if (!digits()) {
        return false;
    }
    if (i < t.size() && t[i] == '.') {
        ++i;
        if (!digits()) {
            return false;
        }
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
            ++i;
        }
        if (!digits()) {
            return false;
        }
    }
    // Anything left over makes the text no number: "12px" stops at index 2 of 4.
    return i == t.size();
}

}  // namespace

// Whole numbers become an int, clamped if needed, while fractions and numbers outside int64 become
// a float, so callers must not assume the result holds an int. NaN and text that is no number give
// nothing.
std::optional<SettingValue> IntRecordValue(const StoredNumber& number,
                                           std::optional<std::int64_t>& wide) {
    wide.reset();
    const auto fromInteger = [&wide](std::int64_t v) {
        constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
        constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
        // 3000000000 yields the int 2147483647, with `wide` keeping 3000000000 so the original
        // number is not lost.
        if (v < lo || v > hi) {
            wide = v;
        }
        return SettingValue(static_cast<std::int32_t>(std::clamp(v, lo, hi)));
    };
    const auto fromDouble = [&](double d) -> std::optional<SettingValue> {
        if (std::isnan(d)) {
            return std::nullopt;
        }
        // 2^63 is exact as a double; anything below it converts without overflow.
        constexpr double kTwo63 = 9223372036854775808.0;
        // 1200.0 passes as the int 1200, while 1.5 fails the whole-number test. Infinity equals
        // its own trunc, so the range test is what keeps it from the integer cast.
        if (d == std::trunc(d) && d >= -kTwo63 && d < kTwo63) {
            return fromInteger(static_cast<std::int64_t>(d));
        }
        bool clamped = false;
        // FloatRecordValue is empty only for NaN, which was turned away above, so the dereference
        // is sound. The clamped flag is not passed on.
        return SettingValue(*FloatRecordValue(d, clamped));
    };
    if (const auto* i = std::get_if<std::int64_t>(&number)) {
        return fromInteger(*i);
    }
    if (const auto* d = std::get_if<double>(&number)) {
        return fromDouble(*d);
    }
    const std::string& text = std::get<std::string>(number);
    const char* begin = text.data();
    const char* end = begin + text.size();
    std::int64_t i = 0;
    // The whole text must be consumed. "12.0" stops at the point and reaches the int 12 through
    // DecimalNumber; digits too long for int64 report an error and take the same route to a float.
    if (auto [ptr, ec] = std::from_chars(begin, end, i); ec == std::errc() && ptr == end) {
        return fromInteger(i);
    }
    const std::optional<double> d = DecimalNumber(text);
    return d ? fromDouble(*d) : std::nullopt;
}

// The grammar check keeps out forms that strtod alone would take, such as "inf", "nan", "0x10" or
// leading spaces. The copy into a string supplies the terminating zero that a string_view may
// lack.
std::optional<double> DecimalNumber(std::string_view text) {
    if (!IsDecimalNumber(text)) {
        return std::nullopt;
    }
    // Grammar checked above, so strtod reads it all; overflow gives infinity.
    return std::strtod(std::string(text).c_str(), nullptr);
}

std::string ClampedFloatWarning(std::string_view key, double stored, float used) {
    // The shortest text that reads back as the stored number.
    char text[32];
    // Tries more digits until the text reads back equal: 1e39 already succeeds with one, as
    // "1e+39". Seventeen significant digits are enough for any finite double.
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, stored);
        if (std::strtod(text, nullptr) == stored) {
            break;
        }
    }
    return "Settings: " + std::string(key) + " held float " + text + ", beyond a float; using " +
           FloatToShortestText(used);
}

// Only finite numbers are clamped: 1e39 gives the largest float and sets `clamped`, whereas a real
// infinity passes through with the flag false. NaN gives nothing.
std::optional<float> FloatRecordValue(double number, bool& clamped) {
    clamped = false;
    if (std::isnan(number)) {
        return std::nullopt;
    }
    // A finite double that would round past the largest float: halfway from it to
    // the next power of two (2^128 - 2^103) and beyond. Below that it rounds to a
    // float, the largest one included (its shortest text reads back above it).
    constexpr double kRoundsAway = 340282356779733661637539395458142568448.0;
    if (std::isfinite(number) && std::fabs(number) >= kRoundsAway) {
        clamped = true;
        constexpr float kMax = std::numeric_limits<float>::max();
        return number > 0.0 ? kMax : -kMax;
    }
    return static_cast<float>(number);
}

// A pending change or a pending clear hides the note, because the stored number it describes is
// about to be replaced.
std::optional<std::int64_t> SettingsStore::WideInt(std::string_view key) const {
    if (clearAll_ || pending_.find(key) != pending_.end()) {
        return std::nullopt;
    }
    return StoredWide(key);
}

// NaN is stopped before staging, since JSON has no number for it and FloatRecordValue would reject
// it on reading.
void SettingsStore::Set(std::string_view key, const SettingValue& value) {
    const auto* f = std::get_if<float>(&value);
    if (f != nullptr && std::isnan(*f)) {
        LogError("Settings: refused to store NaN under \"" + std::string(key) + "\"");
        return;
    }
    Stage(key, value);
}

// An empty value stands for a deletion. Staging a key again replaces its earlier change, so a
// batch holds at most one change per key.
void SettingsStore::Stage(std::string_view key, std::optional<SettingValue> value) {
    auto it = pending_.find(key);
    if (it != pending_.end()) {
        it->second = std::move(value);
    } else if (!spare_.empty()) {
        // Reuses a map node left from an earlier commit, which saves an allocation. A key may be
        // altered only while its node is outside the map, so it is set before the insert.
        Pending::node_type node = std::move(spare_.back());
        spare_.pop_back();
        node.key().assign(key.data(), key.size());
        node.mapped() = std::move(value);
        pending_.insert(std::move(node));
    } else {
        pending_.emplace(std::string(key), std::move(value));
    }
    if (depth_ == 0) {
        CommitPending();
    }
}

// Sends everything pending as one batch, and forgets it only after Apply has accepted it. On false
// the changes stay staged, so the next commit tries them again along with newer ones.
bool SettingsStore::CommitPending() {
    if (!HasPending()) {
        return true;
    }
    batch_.clearAll = clearAll_;
    batch_.changes.resize(pending_.size());
    std::size_t i = 0;
    for (const auto& [key, value] : pending_) {
        // Assigning into the kept batch_ lets the key strings reuse their buffers from earlier
        // commits.
        batch_.changes[i].key.assign(key);
        batch_.changes[i].value = value;
        ++i;
    }
    if (!Apply(batch_)) {
        return false;
    }
    while (!pending_.empty()) {
        // Extracted nodes are kept in spare_ for Stage to use again.
        spare_.push_back(pending_.extract(pending_.begin()));
    }
    clearAll_ = false;
    return true;
}

std::optional<SettingValue> SettingsStore::Get(std::string_view key) const {
    // A pending deletion is found here as an empty value and returned as such, so the stored value
    // does not show through.
    if (auto it = pending_.find(key); it != pending_.end()) {
        return it->second;
    }
    if (clearAll_) {
        return std::nullopt;
    }
    return Stored(key);
}

bool SettingsStore::HasKey(std::string_view key) const {
    return Get(key).has_value();
}

void SettingsStore::DeleteKey(std::string_view key) {
    Stage(key, std::nullopt);
}

// Changes staged earlier are dropped because the clear would wipe them anyway. Ones staged later
// join the same batch and are applied after the clear.
void SettingsStore::DeleteAll() {
    pending_.clear();
    clearAll_ = true;
    if (depth_ == 0) {
        CommitPending();
    }
}

void SettingsStore::Flush() {
    CommitPending();
    FlushStored();
}

// Shows the state as if pending changes were already stored. With a and c stored, b pending and c
// pending deletion, the result is a, b.
std::vector<SettingEntry> SettingsStore::Entries() const {
    std::vector<SettingEntry> stored;
    if (!clearAll_) {
        stored = StoredEntries();
    }
    if (pending_.empty()) {
        return stored;
    }
    // Both lists are sorted by key: merge them, pending values first.
    std::vector<SettingEntry> out;
    out.reserve(stored.size() + pending_.size());
    auto s = stored.begin();
    for (const auto& [key, value] : pending_) {
        for (; s != stored.end() && s->key < key; ++s) {
            out.push_back(std::move(*s));
        }
        // The pending change takes the place of the stored entry, so that entry is skipped even
        // when the change is a deletion.
        if (s != stored.end() && s->key == key) {
            ++s;
        }
        if (value) {
            out.push_back({key, *value});
        }
    }
    for (; s != stored.end(); ++s) {
        out.push_back(std::move(*s));
    }
    return out;
}

void SettingsStore::Begin() {
    ++depth_;
}

// Begin and Commit nest: after two Begins the first Commit only lowers the depth from 2 to 1, and
// the second sends the batch.
void SettingsStore::Commit() {
    if (depth_ == 0) {
        LogError("Settings: Commit without Begin");
        return;
    }
    if (--depth_ == 0) {
        CommitPending();
    }
}

// Inside an open transaction nothing is sent, so a half-finished group is not written; the result
// then tells only whether nothing is waiting.
bool SettingsStore::RetryPending() {
    return depth_ > 0 ? !HasPending() : CommitPending();
}

void SettingsStore::SetInt(std::string_view key, std::int32_t value) {
    Set(key, SettingValue(value));
}

// Types are not converted: a key that holds a float or a string gives the default, just like a
// missing key.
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
    // Get returned a copy, so its string can be moved out without touching the store.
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

bool MemorySettingsStore::Apply(const Batch& batch) {
    // Persist decides first; returning here leaves both maps as they were, in step with the
    // refusal reported to CommitPending.
    if (!Persist(batch)) {
        return false;
    }
    // The clear has to precede the loop, or it would wipe the changes of its own batch.
    if (batch.clearAll) {
        values_.clear();
        wide_.clear();
    }
    for (const Change& c : batch.changes) {
        if (!wide_.empty()) {
            // Any change to a key ends its note, since the clamped value it explained is gone.
            if (auto w = wide_.find(c.key); w != wide_.end()) {
                wide_.erase(w);
            }
        }
        auto it = values_.find(c.key);
        if (!c.value) {
            if (it != values_.end()) {
                values_.erase(it);
            }
        } else if (it != values_.end()) {
            it->second = *c.value;
        } else {
            values_.emplace(c.key, *c.value);
        }
    }
    return true;
}

// Forgets staged changes and a staged clear without applying them. An open Begin stays open, as
// depth_ is not touched.
void SettingsStore::DropPending() {
    while (!pending_.empty()) {
        spare_.push_back(pending_.extract(pending_.begin()));
    }
    clearAll_ = false;
}

void MemorySettingsStore::ClearLoaded() {
    values_.clear();
    wide_.clear();
}

// Bypasses pending_ and Persist, so it is meant for values already in storage. It adds to what is
// held, hence ClearLoaded comes first when the old values must go, and a later duplicate wins.
void MemorySettingsStore::Load(const std::vector<SettingEntry>& entries) {
    for (const SettingEntry& e : entries) {
        values_.insert_or_assign(e.key, e.value);
    }
}

// Records the original number beside the clamped int in values_; the note lasts until Apply
// changes or clears the key, or ClearLoaded runs.
void MemorySettingsStore::NoteWide(std::string_view key, std::int64_t stored) {
    wide_.insert_or_assign(std::string(key), stored);
}

std::optional<std::int64_t> MemorySettingsStore::StoredWide(std::string_view key) const {
    auto it = wide_.find(key);
    if (it == wide_.end()) {
        return std::nullopt;
    }
    return it->second;
}

std::optional<SettingValue> MemorySettingsStore::Stored(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) {
        return std::nullopt;
    }
    return it->second;
}

// Copies in the order of values_; Entries relies on that being sorted by key for its merge.
std::vector<SettingEntry> MemorySettingsStore::StoredEntries() const {
    std::vector<SettingEntry> out;
    out.reserve(values_.size());
    for (const auto& [key, value] : values_) {
        out.push_back({key, value});
    }
    return out;
}

}  // namespace engine
