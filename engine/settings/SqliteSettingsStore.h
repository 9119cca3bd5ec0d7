#pragma once
// Native builds only: the web build keeps its settings in browser storage.
#include <functional>
#include <set>
#include <string>

#include "engine/settings/SettingsStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Settings in an SQLite file in the player's data folder. Every commit of the base
// store is one SQLite transaction, so a crash or a kill keeps it whole or not at
// all. The values are read once at opening and then served from memory: reads
// never touch the file, and a file that another program holds locked costs a few
// milliseconds per attempted commit, never a lost value (see SettingsStore).
// An int whose column holds text that spells no number is served as that text,
// for the reader to repair as it repairs text under an int's key.
//
// A file that is not a settings store of ours (not a database, another schema, a
// failed integrity check) is moved aside as "<name>.corrupt.<UTC stamp>" with one error
// in the log that says how many of its values could still be read; those go into
// the new file. A file that can be read but not written (a read-only folder) is
// played from memory with what it holds. When no file can be used at all (the
// folder cannot be made, the file cannot be opened, or it was written by a newer
// version that this one must not touch) one error is logged and the store works in
// memory for the rest of the session. Where memory holds what the file holds (a
// fresh file that cannot be set up, or a good one that cannot be written: a full
// disk at start, a read-only folder) the file is tried again with every retry of
// what is pending, so the session's values reach it once there is room.
//
// A damaged file's readable values are first written whole to "<name>.repair";
// only then is the damaged file moved aside and the repair put in its place, so a
// kill at any point of a repair leaves either the damaged file (repaired again at
// the next start) or the complete repair.
//
// One copy of the game per data folder: the store holds an advisory lock on the
// folder while it lives (the system drops it when the process ends, however it
// ends). A second copy on the same folder plays read-only from what the file
// holds and says so in the log; nothing it changes is written.
class SqliteSettingsStore : public SettingsStore {
public:
    static constexpr const char* kFileName = "settings.db";
    // Stored in the file header: "PRST" marks the file as one of ours.
    static constexpr int kApplicationId = 0x50525354;
    static constexpr int kSchemaVersion = 1;

    static constexpr const char* kRepairSuffix = ".repair";

    // Opens (or creates) `folder`/settings.db, creating the folder if needed.
    // `writeHook` is SetWriteHook's, already active while the file is opened and
    // repaired (tests).
    explicit SqliteSettingsStore(const std::string& folder,
                                 std::function<void()> writeHook = nullptr);
    ~SqliteSettingsStore() override;
    SqliteSettingsStore(const SqliteSettingsStore&) = delete;
    SqliteSettingsStore& operator=(const SqliteSettingsStore&) = delete;

    // How long a commit waits for another program's lock before it stays pending.
    static constexpr int kBusyWaitMs = 4;

    const std::string& path() const { return path_; }
    // False when the store fell back to memory.
    bool persistent() const { return db_ != nullptr; }
    // False when another copy of the game holds the data folder.
    bool ownsFolder() const { return lockFd_ >= 0; }
    // True when this store plays another copy's save and writes nothing.
    bool heldElsewhere() const { return heldElsewhere_; }

    // Tests: called before every statement of a commit and every file step of a
    // repair (a kill test ends the process there), and a cap on the file's size in pages, which
    // makes commits fail as on a full disk (0 lifts it).
    void SetWriteHook(std::function<void()> hook) { writeHook_ = std::move(hook); }
    void LimitPages(int pages);

protected:
    bool Apply(const Batch& batch) override;
    std::optional<SettingValue> Stored(std::string_view key) const override;
    std::vector<SettingEntry> StoredEntries() const override;
    std::optional<std::int64_t> StoredWide(std::string_view key) const override {
        return memory_.WideInt(key);
    }
    // Folds the write-ahead log into the database file, syncing both.
    void FlushStored() override;

private:
    // Unusable: locked or unreadable for now, which says nothing about the file.
    enum class Check { Fresh, Valid, Foreign, Newer, Unusable };

    void Open(const std::string& folder);
    bool LockFolder(const std::string& folder);
    void Hook() const;
    std::string RepairPath() const { return path_ + kRepairSuffix; }
    // Writes `kept` whole into a new repair file; false (with `error`) leaves none.
    bool WriteRepair(const std::vector<SettingEntry>& kept, std::string& error);
    // Puts a complete repair file in the place of a damaged file already moved aside;
    // drops a repair that was cut short. False when the rename fails.
    bool PromoteRepair(std::string& error);
    // A fresh file that could not be set up at start: tried again, quietly.
    bool Reopen();
    void Remember(const std::vector<SettingEntry>& entries);
    bool OpenFile(std::string& reason);
    // For a file that cannot be written: its values for this session, from memory.
    bool PlayReadOnly(std::string& reason);
    // Every row of a damaged file that still reads as a valid key and value.
    std::vector<SettingEntry> Salvage();
    // Ints stored outside 32 bits are noted in `wide_` for the memory copy.
    std::vector<SettingEntry> ReadAll(bool& complete);
    Check Inspect(std::string& reason);
    // Journal mode, sync level, the schema of a fresh file, the statements.
    bool SetUp(bool fresh, std::string& error);
    bool Prepare();
    void Close();
    bool MoveAside(std::string& movedTo, std::string& reason);
    // Logs a failed statement once per run of failures, so a full disk is one line.
    void Failed(const char* what) const;
    void Succeeded() const { failing_ = false; }

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    sqlite3_stmt* all_ = nullptr;
    mutable bool failing_ = false;
    bool retryOpen_ = false;
    int lockFd_ = -1;
    bool heldElsewhere_ = false;
    std::function<void()> writeHook_;
    std::vector<std::pair<std::string, std::int64_t>> wide_;
    // Keys whose float ReadAll brought back within a float's range.
    std::set<std::string> clamped_;
    // The committed values; the only store when no file can be used.
    MemorySettingsStore memory_;
};

}  // namespace engine
