/*
 * Keeps settings as one text item per key in a page's string storage and reads them back at
 * construction and at TakeOver. On reading, each storage key is percent-decoded and its JSON
 * record decoded; good values go to the in-memory base store, and the rest are set aside under
 * another prefix. On writing, the base store hands a batch to Persist, which changes storage first
 * and its private copy, stored_, only once the whole batch is in. A refused batch is rolled back
 * from that copy, so stored_ must not change before the outcome is known.
 */
#include "engine/settings/BrowserSettingsStore.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/Log.h"
#include "engine/json/FloatText.h"
#include "engine/json/JsonRecord.h"

namespace engine {
namespace {

// Both encoders index this with a value from 0 to 15, so they write upper-case digits; HexDigit
// accepts either case when reading.
constexpr char kHex[] = "0123456789ABCDEF";

// Gives 0 to 15 for a hex digit, or -1 for anything else, which both decoders test before they
// combine two digits. For example 'b' gives 1 + 10 = 11.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// Escapes controls, space, DEL, '%' and every byte from 0x80 up, so "a b%" becomes "a%20b%25".
// Because '%' itself is escaped, two different keys cannot end up with the same encoded text.
std::string PercentEncode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Without the cast, bytes from 0x80 up could be negative where char is signed, and the
        // shift below would index outside kHex.
        const auto u = static_cast<unsigned char>(c);
        if (u > 0x20 && u < 0x7F && c != '%') {
            out += c;
        } else {
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 15];
        }
    }
    return out;
}

// Undoes PercentEncode, and gives nothing for a '%' that is not followed by two hex digits.
// Unescaped bytes are taken as they are, even ones the encoder would have escaped.
std::optional<std::string> PercentDecode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must lie inside the text: in "%4" the index i + 2 is 2, which is not below
        // the size of 2, so the key is rejected.
        if (i + 2 >= text.size()) {
            return std::nullopt;
        }
        const int hi = HexDigit(text[i + 1]);
        const int lo = HexDigit(text[i + 2]);
        if (hi < 0 || lo < 0) {
            return std::nullopt;
        }
        out += static_cast<char>(hi * 16 + lo);
        // Skips the two digits; the loop's own step then passes the '%'.
        i += 2;
    }
    return out;
}

std::string HexEncode(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        out += kHex[u >> 4];
        out += kHex[u & 15];
    }
    return out;
}

// An odd length or a character that is no hex digit rejects the whole text, so a damaged record
// does not yield a shortened string. Empty input gives an empty string.
std::optional<std::string> HexDecode(std::string_view hex) {
    if (hex.size() % 2 != 0) {
        return std::nullopt;
    }
    std::string out;
    out.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = HexDigit(hex[i]);
        const int lo = HexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0) {
            return std::nullopt;
        }
        out += static_cast<char>(hi * 16 + lo);
    }
    return out;
}

// Decides whether EncodeRecord may write a string as JSON text or has to fall back to hex. It
// decodes each sequence to its code point, because correct bit patterns alone would let overlong
// forms through. Empty text counts as valid.
bool IsUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t n = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            // n is the number of continuation bytes to follow, and cp starts with the payload bits
            // of the lead byte.
            n = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            n = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            n = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The last continuation byte sits at i + n, so a sequence cut off by the end of the text
        // is refused before it is read.
        if (i + n >= s.size()) {
            return false;
        }
        for (std::size_t k = 1; k <= n; ++k) {
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) {
                return false;
            }
            // Each continuation byte adds six bits: C3 A9 starts with 3 and gives 3 * 64 + 0x29 =
            // 0xE9.
            cp = (cp << 6) | (d & 0x3F);
        }
        // Overlong forms, surrogates and values past the last code point.
        static constexpr std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        // For example C0 80 decodes to 0, below the two-byte minimum of 0x80, and ED A0 80 decodes
        // to the surrogate 0xD800; both are refused.
        if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        i += n + 1;
    }
    return true;
}

// A stored number of any JSON form (an integer, a fraction, text spelling one).
std::optional<StoredNumber> NumberOf(const nlohmann::ordered_json& v) {
    // The library reports unsigned numbers as integers too, so they are excluded here and get
    // their own range check below.
    if (v.is_number_integer() && !v.is_number_unsigned()) {
        return StoredNumber(v.get<std::int64_t>());
    }
    if (v.is_number_unsigned()) {
        const std::uint64_t u = v.get<std::uint64_t>();
        if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return StoredNumber(static_cast<std::int64_t>(u));
        }
        // Too large for int64, so it goes on as a double. 18446744073709551615 becomes 2^64, which
        // IntRecordValue then turns into a float value.
        return StoredNumber(static_cast<double>(u));
    }
    if (v.is_number_float()) {
        return StoredNumber(v.get<double>());
    }
    if (v.is_string()) {
        return StoredNumber(v.get<std::string>());
    }
    return std::nullopt;
}

// A record as read by the rules the native store follows (IntRecordValue,
// FloatRecordValue): `wide` and `clamped`/`stored` tell what was repaired.
std::optional<SettingValue> DecodeRecord(std::string_view text, std::optional<std::int64_t>& wide,
                                         bool& clamped, double& stored) {
    // The outputs are reset first, so a caller may reuse its variables. `stored` is set only for a
    // float record that holds a finite or overflowing number, and means something only when
    // `clamped` is true.
    wide.reset();
    clamped = false;
    const std::optional<nlohmann::ordered_json> parsed = ParseJsonQuietly(text);
    if (!parsed || !parsed->is_object()) {
        return std::nullopt;
    }
    const nlohmann::ordered_json& j = *parsed;
    const auto type = j.find("type");
    if (type == j.end() || !type->is_string()) {
        return std::nullopt;
    }
    const std::string& name = type->get_ref<const std::string&>();
    const auto value = j.find("value");
    if (name == "int") {
        const std::optional<StoredNumber> number =
            value != j.end() ? NumberOf(*value) : std::nullopt;
        // The result may hold a float although the record says "int", since IntRecordValue keeps
        // fractions.
        return number ? IntRecordValue(*number, wide) : std::nullopt;
    }
    if (name == "float") {
        if (value == j.end()) {
            return std::nullopt;
        }
        std::optional<double> d;
        if (value->is_number()) {
            d = value->get<double>();
        } else if (value->is_string()) {
            const std::string& s = value->get_ref<const std::string&>();
            // EncodeRecord writes infinities as these two words. They are matched here because
            // DecimalNumber accepts only digits, sign, point and exponent.
            if (s == "inf") {
                return SettingValue(std::numeric_limits<float>::infinity());
            }
            if (s == "-inf") {
                return SettingValue(-std::numeric_limits<float>::infinity());
            }
            d = DecimalNumber(s);
        }
        if (!d) {
            return std::nullopt;
        }
        stored = *d;
        const std::optional<float> f = FloatRecordValue(*d, clamped);
        return f ? std::optional<SettingValue>(*f) : std::nullopt;
    }
    if (name == "string") {
        // The readable form wins; "hex" is consulted only when "value" is absent or not a string,
        // which is how EncodeRecord stores strings that are not UTF-8.
        if (value != j.end() && value->is_string()) {
            return SettingValue(value->get<std::string>());
        }
        const auto hex = j.find("hex");
        if (hex != j.end() && hex->is_string()) {
            if (auto bytes = HexDecode(hex->get_ref<const std::string&>())) {
                return SettingValue(std::move(*bytes));
            }
        }
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

// ---- memory storage ----------------------------------------------------------

std::vector<std::pair<std::string, std::string>> MemoryBrowserStorage::Items(
    std::string_view prefix) const {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& item : items_) {
        if (std::string_view(item.first).substr(0, prefix.size()) == prefix) {
            out.push_back(item);
        }
    }
    return out;
}

// Finds the key's place by binary search, which relies on items_ staying sorted, and inserts there
// to keep it so. A refused write changes nothing.
bool MemoryBrowserStorage::SetItem(const std::string& key, const std::string& value) {
    auto it =
        std::lower_bound(items_.begin(), items_.end(), key,
                         [](const auto& item, const std::string& k) { return item.first < k; });
    // The old item's bytes are taken off before the new ones are added. Replacing "a" = "12" by
    // "1234" with 3 bytes in use gives 3 - 3 + 1 + 4 = 5. Landing exactly on the quota is still
    // accepted.
    const bool exists = it != items_.end() && it->first == key;
    const std::size_t after =
        used() - (exists ? key.size() + it->second.size() : 0) + key.size() + value.size();
    if (after > quota) {
        return false;
    }
    used_ = after;
    if (exists) {
        it->second = value;
    } else {
        items_.insert(it, {key, value});
    }
    return true;
}

// Removing a key that is not held does nothing, and the byte count is lowered before the erase,
// while the item can still be read.
void MemoryBrowserStorage::RemoveItem(const std::string& key) {
    auto it =
        std::lower_bound(items_.begin(), items_.end(), key,
                         [](const auto& item, const std::string& k) { return item.first < k; });
    if (it != items_.end() && it->first == key) {
        used_ -= it->first.size() + it->second.size();
        items_.erase(it);
    }
}

// ---- store -------------------------------------------------------------------

BrowserSettingsStore::BrowserSettingsStore(BrowserStorage& storage) : storage_(storage) {
    ReadStorage();
}

// The pointer must not be null, as it is dereferenced at once. owned_ has to stay declared before
// storage_, since members are initialised in declaration order and the reference is bound to what
// owned_ holds.
BrowserSettingsStore::BrowserSettingsStore(std::unique_ptr<BrowserStorage> storage)
    : owned_(std::move(storage)), storage_(*owned_) {
    ReadStorage();
}

std::string BrowserSettingsStore::StorageKey(std::string_view key) {
    return kPrefix + PercentEncode(key);
}

std::string BrowserSettingsStore::EncodeRecord(const SettingValue& value) {
    nlohmann::ordered_json j;
    j["type"] = SettingTypeName(SettingTypeOf(value));
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
        j["value"] = *i;
    } else if (const auto* f = std::get_if<float>(&value)) {
        // JSON has no number for infinity, so it is spelled as text that DecodeRecord recognises.
        if (std::isinf(*f)) {
            j["value"] = *f > 0.0f ? "inf" : "-inf";
        } else {
            j["value"] = FloatToShortestDouble(*f);
        }
    } else {
        const std::string& s = std::get<std::string>(value);
        // The JSON library throws when it dumps a string that is not UTF-8, so such bytes go under
        // "hex" instead; the single byte FF is kept as "FF".
        if (IsUtf8(s)) {
            j["value"] = s;
        } else {
            j["hex"] = HexEncode(s);
        }
    }
    // ASCII only: the text crosses into the page and back unchanged.
    return j.dump(-1, ' ', true);
}

// Sorts the items into readable and unreadable ones before it changes storage. stored_ is filled
// during that pass, so the Set calls further down already have a copy to roll back to.
void BrowserSettingsStore::ReadStorage() {
    const std::string prefix = kPrefix;
    std::vector<SettingEntry> entries;
    std::vector<SettingEntry> rewrite;
    std::vector<std::pair<std::string, std::int64_t>> wide;
    std::vector<std::pair<std::string, std::string>> unreadable;
    for (const auto& [storageKey, text] : storage_.Items(prefix)) {
        const std::optional<std::string> key =
            PercentDecode(std::string_view(storageKey).substr(prefix.size()));
        std::optional<std::int64_t> wideInt;
        bool clamped = false;
        double stored = 0.0;
        std::optional<SettingValue> value =
            key ? DecodeRecord(text, wideInt, clamped, stored) : std::optional<SettingValue>();
        // Covers both a key that does not decode and a record that does not. The item stays out of
        // stored_, so Persist will not remove it when it clears everything.
        if (!value) {
            unreadable.emplace_back(storageKey, text);
            continue;
        }
        // Keeps the raw text rather than a re-encoded one, so a rollback puts back exactly what
        // was read.
        stored_.insert_or_assign(storageKey, text);
        if (wideInt) {
            wide.emplace_back(*key, *wideInt);
        }
        if (clamped) {
            LogWarning(ClampedFloatWarning(*key, stored, std::get<float>(*value)));
            rewrite.push_back({*key, *value});
        }
        entries.push_back({*key, std::move(*value)});
    }
    // Loads straight into memory without staging, so values that were just read are not written
    // out again.
    Load(entries);
    for (const auto& [key, stored] : wide) {
        NoteWide(key, stored);
    }
    // Written as read, so the warning is given once.
    for (const SettingEntry& e : rewrite) {
        // The clamped value goes through the normal commit path and replaces the oversized record.
        // While the store is released, Persist would skip this write, which is why TakeOver clears
        // released_ before reading.
        Set(e.key, e.value);
    }
    if (unreadable.empty()) {
        return;
    }
    // Storage may list items in any order; sorting makes the names in the log predictable.
    std::sort(unreadable.begin(), unreadable.end());
    for (const auto& [storageKey, text] : unreadable) {
        // Where even that is refused the item stays, to be read again next time.
        if (storage_.SetItem(kUnreadablePrefix + storageKey.substr(prefix.size()), text)) {
            storage_.RemoveItem(storageKey);
        }
    }
    const std::size_t n = unreadable.size();
    std::string names;
    for (std::size_t i = 0; i < n && i < 3; ++i) {
        // Names keep their stored, still encoded spelling, because an undecodable key has no
        // other.
        names += (i > 0 ? ", " : "") + unreadable[i].first.substr(prefix.size());
    }
    if (n > 3) {
        names += ", ...";
    }
    LogError("Settings: " + std::to_string(n) +
             (n == 1 ? " stored value cannot be read" : " stored values cannot be read") + " (" +
             names + "); moved aside under " + kUnreadablePrefix +
             ", the game starts without them");
}

// Logs only the first refusal of a run, and one success arms it again: refused, refused, saved,
// refused gives two errors.
void BrowserSettingsStore::Refused(bool refused) {
    if (!refused) {
        failing_ = false;
    } else if (!failing_) {
        failing_ = true;
        LogError(
            "Settings: the browser refused to save (storage full or turned off); progress is "
            "kept until the page closes");
    }
}

// Pending changes are dropped first, otherwise they would hide the values read afresh and be
// written over them by the next commit. The memory values and stored_ are emptied because
// ReadStorage only adds or replaces entries.
void BrowserSettingsStore::TakeOver() {
    DropPending();
    ClearLoaded();
    stored_.clear();
    released_ = false;
    failing_ = false;
    ReadStorage();
}

// Returning false makes the base store keep the batch pending. Storage is changed item by item,
// and stored_ keeps the earlier state until the end.
bool BrowserSettingsStore::Persist(const Batch& batch) {
    if (released_) {
        // Another tab plays this save now: its values are the ones that count.
        return true;
    }
    // Works from stored_ and leaves it filled, because a refusal further on needs these texts to
    // restore the items.
    if (batch.clearAll) {
        for (const auto& item : stored_) {
            storage_.RemoveItem(item.first);
        }
    }
    // What each touched key holds once the batch is in (none: removed).
    std::vector<std::pair<std::string, std::optional<std::string>>> written;
    written.reserve(batch.changes.size());
    bool ok = true;
    for (const Change& c : batch.changes) {
        std::string key = StorageKey(c.key);
        if (!c.value) {
            storage_.RemoveItem(key);
            written.emplace_back(std::move(key), std::nullopt);
            continue;
        }
        std::string text = EncodeRecord(*c.value);
        if (!storage_.SetItem(key, text)) {
            // The refused key is listed too, so the rollback below treats it like the keys already
            // written.
            written.emplace_back(std::move(key), std::nullopt);
            ok = false;
            break;
        }
        written.emplace_back(std::move(key), std::move(text));
    }
    if (ok) {
        // Emptying comes before the new texts are entered, as the batch's changes apply on top of
        // the clear.
        if (batch.clearAll) {
            stored_.clear();
        }
        for (auto& [key, text] : written) {
            if (text) {
                stored_.insert_or_assign(std::move(key), std::move(*text));
            } else if (auto it = stored_.find(key); it != stored_.end()) {
                stored_.erase(it);
            }
        }
    } else {
        // Put storage back as the copy says it was. Keys that are new go first,
        // so the old values have their room back.
        for (const auto& [key, text] : written) {
            if (stored_.find(key) == stored_.end()) {
                storage_.RemoveItem(key);
            }
        }
        // After a clear every old item was removed, not just the touched ones, so the whole copy
        // is written back.
        if (batch.clearAll) {
            for (const auto& [key, text] : stored_) {
                storage_.SetItem(key, text);
            }
        } else {
            for (const auto& [key, text] : written) {
                if (auto it = stored_.find(key); it != stored_.end()) {
                    storage_.SetItem(key, it->second);
                }
            }
        }
    }
    Refused(!ok);
    return ok;
}

}  // namespace engine
