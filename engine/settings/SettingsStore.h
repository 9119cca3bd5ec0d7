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

// A number as a store found it on disk: an integer, a floating-point number or text.
using StoredNumber = std::variant<std::int64_t, double, std::string>;
// How every store reads the number of an int record. An integer outside 32 bits
// gives the nearest int32 and sets `wide` to the stored number, so whoever repairs
// it can say what was there; a fraction, or a number beyond 64 bits, gives a float
// (the reader rounds and bounds it); text is read as the number it spells. None:
// nothing a number can be made of.
std::optional<SettingValue> IntRecordValue(const StoredNumber& number,
                                           std::optional<std::int64_t>& wide);
// A float record's number: finite values beyond a float's range give the largest
// float of that sign and set `clamped`. None for NaN.
std::optional<float> FloatRecordValue(double number, bool& clamped);
// Text as JSON writes a number (-?digits(.digits)?(e[+-]?digits)?), as a double;
// none for anything else. Too large a number gives an infinity.
std::optional<double> DecimalNumber(std::string_view text);
// The one warning for a float record that FloatRecordValue clamped.
std::string ClampedFloatWarning(std::string_view key, double stored, float used);

struct SettingEntry {
    std::string key;
    SettingValue value;
    SettingType type() const { return SettingTypeOf(value); }
    bool operator==(const SettingEntry&) const = default;
};

// The persistent key-value store the game keeps its progress in. A key holds one
// value of one type; setting a value of another type replaces it, and reading a
// key with the wrong type gives the default.
//
// The values of this session are the truth: every change goes to a pending list
// first and reads look there before the stored values. Outside a transaction a
// change is committed at once; a commit that fails (the file locked by another
// program, a full disk) keeps the whole list pending, and it is tried again with
// the next change and whenever RetryPending is called. So a failed write costs
// nothing but durability until a later commit succeeds.
//
// A transaction groups changes that only make sense together (money and the
// upgrade it bought): they are committed as one, so a crash or a kill keeps
// either all of them or none.
//
//   {
//       engine::SettingsTransaction tx(store);
//       store.SetInt("GameMoney", money);
//       store.SetInt("upgrade_earn_level", level);
//   }  // committed here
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
    std::optional<SettingValue> Get(std::string_view key) const;
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Commits what is pending, then makes everything committed durable (the app
    // calls it when paused or quitting).
    void Flush();
    // Every key with its value, sorted by key, for debug dumps.
    std::vector<SettingEntry> Entries() const;

    // Transactions nest; the outermost Commit commits everything since its Begin.
    void Begin();
    void Commit();
    bool InTransaction() const { return depth_ > 0; }

    // Tries to commit what earlier commits could not. True when nothing is left.
    bool RetryPending();
    bool HasPending() const { return clearAll_ || !pending_.empty(); }

    // For an int served as the nearest int32 because the stored integer did not fit
    // in 32 bits: that stored integer. None once the key has been written again.
    std::optional<std::int64_t> WideInt(std::string_view key) const;

protected:
    // One commit: first every stored key goes when `clearAll`, then each change in
    // order (a value to store, or none to delete the key).
    struct Change {
        std::string key;
        std::optional<SettingValue> value;
    };
    struct Batch {
        bool clearAll = false;
        std::vector<Change> changes;
    };

    // Stores a batch whole or not at all: false leaves the stored values as they were.
    virtual bool Apply(const Batch& batch) = 0;
    // The committed values.
    virtual std::optional<SettingValue> Stored(std::string_view key) const = 0;
    virtual std::vector<SettingEntry> StoredEntries() const = 0;
    // Makes committed values durable.
    virtual void FlushStored() {}
    // The committed side of WideInt.
    virtual std::optional<std::int64_t> StoredWide(std::string_view) const { return std::nullopt; }
    // Forgets every change not committed yet (the values they were made from are
    // being replaced wholesale).
    void DropPending();

private:
    void Stage(std::string_view key, std::optional<SettingValue> value);
    bool CommitPending();

    using Pending = std::map<std::string, std::optional<SettingValue>, std::less<>>;
    Pending pending_;
    // Money changes every footstep: the entries of committed changes and the batch
    // are kept for the next ones, so a steady stream of writes allocates nothing.
    std::vector<Pending::node_type> spare_;
    Batch batch_;
    bool clearAll_ = false;
    int depth_ = 0;
};

// Begins a transaction on a store and commits it when it goes out of scope.
class SettingsTransaction {
public:
    explicit SettingsTransaction(SettingsStore& store) : store_(store) { store_.Begin(); }
    ~SettingsTransaction() { store_.Commit(); }
    SettingsTransaction(const SettingsTransaction&) = delete;
    SettingsTransaction& operator=(const SettingsTransaction&) = delete;

private:
    SettingsStore& store_;
};

// Keeps everything in memory: tests, and the fallback when no file can be used.
// A store that keeps its values elsewhere as well (browser storage) derives from
// it and overrides Persist, which sees every batch before the memory takes it.
class MemorySettingsStore : public SettingsStore {
public:
    // Marks a committed int as read from `stored`, outside 32 bits (see WideInt).
    void NoteWide(std::string_view key, std::int64_t stored);

protected:
    std::optional<std::int64_t> StoredWide(std::string_view key) const override;
    bool Apply(const Batch& batch) override;
    std::optional<SettingValue> Stored(std::string_view key) const override;
    std::vector<SettingEntry> StoredEntries() const override;
    // Writes a batch wherever the derived store keeps it; false keeps it pending.
    virtual bool Persist(const Batch&) { return true; }
    // Puts values read from elsewhere in memory, without persisting them again.
    void Load(const std::vector<SettingEntry>& entries);
    // Empties the memory, before a Load of everything afresh.
    void ClearLoaded();

private:
    std::map<std::string, SettingValue, std::less<>> values_;
    std::map<std::string, std::int64_t, std::less<>> wide_;
};

}  // namespace engine
