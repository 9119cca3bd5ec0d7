#pragma once
// Native builds only: the web build keeps its settings in browser storage.
#include <string>

#include "engine/settings/SettingsStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Settings in an SQLite file in the player's data folder. Every write is its own
// committed transaction, so a crash or a kill loses at most the write in flight.
//
// A file that is not a settings store of ours (not a database, another schema, a
// failed integrity check) is moved aside as "<name>.corrupt.<UTC stamp>" with one error
// in the log, and the store starts empty. When no file can be used at all (the
// folder cannot be made, the file cannot be opened or written, or it was written
// by a newer version that this one must not touch) one error is logged and the
// store works in memory for the rest of the session.
class SqliteSettingsStore : public SettingsStore {
public:
    static constexpr const char* kFileName = "settings.db";
    // Stored in the file header: "PRST" marks the file as one of ours.
    static constexpr int kApplicationId = 0x50525354;
    static constexpr int kSchemaVersion = 1;

    // Opens (or creates) `folder`/settings.db, creating the folder if needed.
    explicit SqliteSettingsStore(const std::string& folder);
    ~SqliteSettingsStore() override;
    SqliteSettingsStore(const SqliteSettingsStore&) = delete;
    SqliteSettingsStore& operator=(const SqliteSettingsStore&) = delete;

    std::optional<SettingValue> Get(std::string_view key) const override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    // Folds the write-ahead log into the database file, syncing both.
    void Flush() override;
    std::vector<SettingEntry> Entries() const override;

    const std::string& path() const { return path_; }
    // False when the store fell back to memory.
    bool persistent() const { return db_ != nullptr; }

protected:
    void Write(std::string_view key, const SettingValue& value) override;

private:
    // Unusable: locked or unreadable for now, which says nothing about the file.
    enum class Check { Fresh, Valid, Foreign, Newer, Unusable };

    void Open(const std::string& folder);
    bool OpenFile(std::string& reason);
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
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* has_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    sqlite3_stmt* all_ = nullptr;
    mutable bool failing_ = false;
    // Used when no file can be.
    MemorySettingsStore memory_;
};

}  // namespace engine
