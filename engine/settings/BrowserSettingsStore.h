#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/settings/SettingsStore.h"

namespace engine {

// A page's persistent string storage (the browser's local storage on the web).
class BrowserStorage {
public:
    virtual ~BrowserStorage() = default;
    // Every item whose key starts with `prefix`, in any order.
    virtual std::vector<std::pair<std::string, std::string>> Items(
        std::string_view prefix) const = 0;
    // False when the browser refused (storage full, or turned off for the page).
    virtual bool SetItem(const std::string& key, const std::string& value) = 0;
    virtual void RemoveItem(const std::string& key) = 0;
};

// In memory, for tests, with a quota like a browser's: a write that would take
// the keys and values past `quota` bytes is refused.
class MemoryBrowserStorage : public BrowserStorage {
public:
    std::vector<std::pair<std::string, std::string>> Items(std::string_view prefix) const override;
    bool SetItem(const std::string& key, const std::string& value) override;
    void RemoveItem(const std::string& key) override;

    // Everything held, sorted by key.
    const std::vector<std::pair<std::string, std::string>>& all() const { return items_; }
    // Bytes of every key and value held.
    std::size_t used() const { return used_; }
    std::size_t quota = static_cast<std::size_t>(-1);

private:
    std::vector<std::pair<std::string, std::string>> items_;
    std::size_t used_ = 0;
};

// The browser's local storage. Web builds only.
std::unique_ptr<BrowserStorage> MakeLocalStorage();

// Settings kept in memory and written through to browser storage at every
// commit, one item per key holding the value with its type:
//
//   "pullrun/GameMoney"  ->  {"type":"int","value":1200}
//
// Keys are stored with bytes outside printable ASCII (and '%') as %XX, and values
// as ASCII-only JSON, so any bytes survive. Floats are JSON numbers in their
// shortest exact form, or "inf" / "-inf"; strings that are not UTF-8 are kept as
// {"type":"string","hex":"..."}.
//
// Items that cannot be read are moved aside under "pullrun-unreadable/" with one
// error in the log, so they are kept for a look but not reported again; the store
// starts with everything else. A commit the browser refuses (storage full or
// turned off) is undone in storage, so a transaction is kept whole or not at all;
// it stays pending and readable, is tried again with the next change, and logs
// one error per run of refusals.
//
// Storage is read at start and at TakeOver only: the store keeps its own copy of
// what it wrote, so a commit writes the items that changed and reads nothing.
//
// One tab at a time plays a save. A tab that hands the save to another calls
// Release: from then on nothing it changes reaches storage. TakeOver, in the tab
// that gets the save, drops what it held and reads storage afresh.
class BrowserSettingsStore : public MemorySettingsStore {
public:
    static constexpr const char* kPrefix = "pullrun/";
    static constexpr const char* kUnreadablePrefix = "pullrun-unreadable/";

    // Reads what `storage` holds; `storage` must outlive the store.
    explicit BrowserSettingsStore(BrowserStorage& storage);
    // Owns its storage.
    explicit BrowserSettingsStore(std::unique_ptr<BrowserStorage> storage);

    // Stops writing: changes from here on stay in this tab's memory.
    void Release() { released_ = true; }
    // Reads storage afresh, dropping this tab's values and pending changes, and
    // writes again.
    void TakeOver();
    bool released() const { return released_; }

    // The storage key and the stored text of a value; exposed for tests.
    static std::string StorageKey(std::string_view key);
    static std::string EncodeRecord(const SettingValue& value);

protected:
    // Clearing all removes this game's items only; other items of the page stay.
    bool Persist(const Batch& batch) override;

private:
    void ReadStorage();
    void Refused(bool refused);

    std::unique_ptr<BrowserStorage> owned_;
    BrowserStorage& storage_;
    // What storage holds under kPrefix, as this store last read or wrote it.
    std::map<std::string, std::string, std::less<>> stored_;
    bool failing_ = false;
    bool released_ = false;
};

}  // namespace engine
