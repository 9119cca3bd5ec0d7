#include "engine/settings/SqliteSettingsStore.h"

#include <sqlite3.h>

#include <array>
#include <ctime>
#include <filesystem>

#include "engine/Log.h"
#include "engine/device/WallClock.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The file format. A new version adds a step after version 1, never edits it.
constexpr const char* kCreateSchema = R"sql(
BEGIN IMMEDIATE;
CREATE TABLE prefs (
    key         TEXT    NOT NULL PRIMARY KEY,
    type        INTEGER NOT NULL CHECK (type IN (1, 2, 3)),
    int_value   INTEGER CHECK ((type = 1) = (int_value IS NOT NULL)),
    float_value REAL    CHECK ((type = 2) = (float_value IS NOT NULL)),
    text_value  TEXT    CHECK ((type = 3) = (text_value IS NOT NULL))
) WITHOUT ROWID;
PRAGMA application_id = 1347572564;
PRAGMA user_version = 1;
COMMIT;
)sql";

struct ColumnInfo {
    const char* name;
    const char* type;
    int notNull;
    int primaryKey;
};
constexpr std::array<ColumnInfo, 5> kColumns{{
    {"key", "TEXT", 1, 1},
    {"type", "INTEGER", 1, 0},
    {"int_value", "INTEGER", 0, 0},
    {"float_value", "REAL", 0, 0},
    {"text_value", "TEXT", 0, 0},
}};

// Resets a statement when the call using it returns, whichever way it returns.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* s) : s_(s) {}
    ~StatementUse() {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* s_;
};

void BindKey(sqlite3_stmt* s, std::string_view key) {
    // Static is safe: the statement is stepped and reset before `key` goes away.
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
}

std::string ColumnText(sqlite3_stmt* s, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    const int bytes = sqlite3_column_bytes(s, column);
    return text != nullptr ? std::string(text, static_cast<std::size_t>(bytes)) : std::string();
}

// A value from columns (type, int, float, text) starting at `first`.
std::optional<SettingValue> ColumnValue(sqlite3_stmt* s, int first) {
    switch (sqlite3_column_int(s, first)) {
        case static_cast<int>(SettingType::Int):
            return SettingValue(static_cast<std::int32_t>(sqlite3_column_int64(s, first + 1)));
        case static_cast<int>(SettingType::Float):
            return SettingValue(static_cast<float>(sqlite3_column_double(s, first + 2)));
        case static_cast<int>(SettingType::String):
            return SettingValue(ColumnText(s, first + 3));
        default:
            return std::nullopt;
    }
}

// One integer from a query such as a pragma; the failing result code otherwise.
int QueryInt(sqlite3* db, const char* sql, long long& out) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            out = sqlite3_column_int64(s, 0);
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(s);
    return rc;
}

// Whether an error says the file is broken, rather than busy or out of reach.
bool MeansDamaged(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

std::string UtcStamp(std::int64_t unixNanos) {
    std::int64_t seconds = unixNanos / 1000000000;
    if (unixNanos < 0 && unixNanos % 1000000000 != 0) {
        --seconds;
    }
    const auto t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

}  // namespace

SqliteSettingsStore::SqliteSettingsStore(const std::string& folder) {
    Open(folder);
}

SqliteSettingsStore::~SqliteSettingsStore() {
    Close();
}

void SqliteSettingsStore::Open(const std::string& folder) {
    const std::string memoryOnly = "; keeping settings in memory only";
    if (folder.empty()) {
        path_ = kFileName;
        LogError("Settings: no data folder was given" + memoryOnly);
        return;
    }
    const fs::path dir(folder);
    path_ = (dir / kFileName).string();
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir)) {
        LogError("Settings: cannot create the folder " + folder + " (" +
                 (ec ? ec.message() : std::string("not a folder")) + ")" + memoryOnly);
        return;
    }

    std::string reason;
    if (!OpenFile(reason)) {
        LogError("Settings: cannot open " + path_ + " (" + reason + ")" + memoryOnly);
        Close();
        return;
    }
    Check check = Inspect(reason);
    if (check == Check::Unusable) {
        LogError("Settings: cannot open " + path_ + " (" + reason + ")" + memoryOnly);
        Close();
        return;
    }
    if (check == Check::Newer) {
        LogError("Settings: " + path_ + " was written by a newer version (" + reason +
                 "); leaving it untouched" + memoryOnly);
        Close();
        return;
    }
    if (sqlite3_db_readonly(db_, "main") == 1) {
        // Keep what the player has for this session, even though it cannot be saved.
        if (check == Check::Valid && Prepare()) {
            for (const SettingEntry& e : Entries()) {
                memory_.Set(e.key, e.value);
            }
        }
        LogError("Settings: cannot write " + path_ + " (the file is read-only)" + memoryOnly);
        Close();
        return;
    }

    std::string movedNotice;
    if (check == Check::Foreign) {
        Close();
        std::string movedTo;
        std::string moveReason;
        const std::string invalid =
            "Settings: " + path_ + " is not a valid settings store (" + reason + ")";
        if (!MoveAside(movedTo, moveReason)) {
            LogError(invalid + " and cannot be moved aside (" + moveReason + ")" + memoryOnly);
            return;
        }
        movedNotice = invalid + "; moved it to " + movedTo + " and started empty";
        const bool reopened = OpenFile(reason);
        check = reopened ? Inspect(reason) : Check::Foreign;
        if (check != Check::Fresh) {
            LogError(invalid + "; moved it to " + movedTo + " but cannot start a new one (" +
                     (reopened ? "it is not empty" : reason) + ")" + memoryOnly);
            Close();
            return;
        }
    }

    std::string error;
    if (!SetUp(check == Check::Fresh, error)) {
        LogError((movedNotice.empty() ? "Settings: " : movedNotice + ", but ") + "cannot set up " +
                 path_ + " (" + error + ")" + memoryOnly);
        Close();
        return;
    }
    if (!movedNotice.empty()) {
        LogError(movedNotice);
    }
}

bool SqliteSettingsStore::SetUp(bool fresh, std::string& error) {
    // WAL: a commit appends to the log instead of rewriting pages in place, so a
    // killed app never leaves a half-written page behind.
    sqlite3_stmt* s = nullptr;
    std::string mode;
    if (sqlite3_prepare_v2(db_, "PRAGMA journal_mode = WAL", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW) {
        mode = ColumnText(s, 0);
    }
    sqlite3_finalize(s);
    if (mode != "wal") {
        error = mode.empty() ? sqlite3_errmsg(db_) : "journal mode " + mode + " instead of wal";
        return false;
    }
    // NORMAL: in WAL mode a commit is safe from an app crash or kill the moment it
    // returns; only a power cut can drop the last commits, and never corrupts the
    // file. FULL would add a sync to every write, and money changes every footstep.
    bool ok =
        sqlite3_exec(db_, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (ok && fresh && sqlite3_exec(db_, kCreateSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db_);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    ok = ok && Prepare();
    if (!ok) {
        error = sqlite3_errmsg(db_);
    }
    return ok;
}

bool SqliteSettingsStore::OpenFile(std::string& reason) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        reason = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    // A file from elsewhere must not run code from its schema, nor be able to
    // corrupt itself further through ours.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    // Another copy of the game holding the file should not stall a frame for long.
    sqlite3_busy_timeout(db_, 100);
    return true;
}

SqliteSettingsStore::Check SqliteSettingsStore::Inspect(std::string& reason) {
    // Only a file that is known to be broken is moved aside; a locked or unreadable
    // one may be perfectly good.
    const auto failed = [&](int rc) {
        reason = sqlite3_errmsg(db_);
        return MeansDamaged(rc) ? Check::Foreign : Check::Unusable;
    };
    sqlite3_stmt* s = nullptr;
    // The full check: the quick one misses keys out of order, which lose their values
    // to lookups. The store is a few dozen rows, so it costs nothing.
    int rc = sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &s, nullptr);
    std::string verdict;
    if (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
        verdict = ColumnText(s, 0);
    }
    sqlite3_finalize(s);
    if (verdict.empty()) {
        return failed(rc);
    }
    if (verdict != "ok") {
        reason = "integrity check failed: " + verdict;
        return Check::Foreign;
    }

    long long appId = 0;
    long long version = 0;
    long long objects = 0;
    if ((rc = QueryInt(db_, "PRAGMA application_id", appId)) != SQLITE_OK ||
        (rc = QueryInt(db_, "PRAGMA user_version", version)) != SQLITE_OK ||
        (rc = QueryInt(db_, "SELECT count(*) FROM sqlite_master", objects)) != SQLITE_OK) {
        return failed(rc);
    }
    if (appId == 0 && version == 0 && objects == 0) {
        return Check::Fresh;
    }
    if (appId != kApplicationId) {
        reason = "unknown schema";
        return Check::Foreign;
    }
    if (version > kSchemaVersion) {
        reason = "schema version " + std::to_string(version);
        return Check::Newer;
    }
    if (version != kSchemaVersion) {
        reason = "schema version " + std::to_string(version);
        return Check::Foreign;
    }

    std::size_t matched = 0;
    bool same = true;
    rc = sqlite3_prepare_v2(db_,
                            "SELECT name, type, \"notnull\", pk FROM pragma_table_info('prefs') "
                            "ORDER BY cid",
                            -1, &s, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
        same = same && matched < kColumns.size() && ColumnText(s, 0) == kColumns[matched].name &&
               ColumnText(s, 1) == kColumns[matched].type &&
               sqlite3_column_int(s, 2) == kColumns[matched].notNull &&
               sqlite3_column_int(s, 3) == kColumns[matched].primaryKey;
        ++matched;
        rc = SQLITE_OK;
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) {
        return failed(rc);
    }
    if (!same || matched != kColumns.size()) {
        reason = "damaged schema";
        return Check::Foreign;
    }
    return Check::Valid;
}

bool SqliteSettingsStore::Prepare() {
    struct Statement {
        sqlite3_stmt** out;
        const char* sql;
    };
    const Statement statements[] = {
        {&get_, "SELECT type, int_value, float_value, text_value FROM prefs WHERE key = ?1"},
        {&has_, "SELECT 1 FROM prefs WHERE key = ?1"},
        {&put_,
         "INSERT INTO prefs (key, type, int_value, float_value, text_value) "
         "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (key) DO UPDATE SET type = excluded.type, "
         "int_value = excluded.int_value, float_value = excluded.float_value, "
         "text_value = excluded.text_value"},
        {&delete_, "DELETE FROM prefs WHERE key = ?1"},
        {&deleteAll_, "DELETE FROM prefs"},
        {&all_, "SELECT key, type, int_value, float_value, text_value FROM prefs ORDER BY key"},
    };
    for (const Statement& st : statements) {
        if (sqlite3_prepare_v3(db_, st.sql, -1, SQLITE_PREPARE_PERSISTENT, st.out, nullptr) !=
            SQLITE_OK) {
            return false;
        }
    }
    return true;
}

void SqliteSettingsStore::Close() {
    for (sqlite3_stmt** s : {&get_, &has_, &put_, &delete_, &deleteAll_, &all_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (db_ != nullptr) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

bool SqliteSettingsStore::MoveAside(std::string& movedTo, std::string& reason) {
    const std::string base = path_ + ".corrupt." + UtcStamp(WallClockUnixNanos());
    movedTo = base;
    std::error_code ec;
    for (int n = 2; fs::exists(movedTo, ec); ++n) {
        movedTo = base + "-" + std::to_string(n);
    }
    fs::rename(path_, movedTo, ec);
    if (ec) {
        reason = ec.message();
        return false;
    }
    // A log left next to a new file would be replayed into it; keep it with its database.
    for (const char* suffix : {"-wal", "-shm"}) {
        if (fs::exists(path_ + suffix, ec)) {
            fs::rename(path_ + suffix, movedTo + suffix, ec);
            if (ec) {
                fs::remove(path_ + suffix, ec);
            }
        }
    }
    return true;
}

void SqliteSettingsStore::Failed(const char* what) const {
    if (!failing_) {
        failing_ = true;
        LogError(std::string("Settings: cannot ") + what + " in " + path_ + " (" +
                 sqlite3_errmsg(db_) + ")");
    }
}

// ---- access ------------------------------------------------------------------

void SqliteSettingsStore::Write(std::string_view key, const SettingValue& value) {
    if (db_ == nullptr) {
        memory_.Set(key, value);
        return;
    }
    StatementUse use(put_);
    BindKey(put_, key);
    sqlite3_bind_int(put_, 2, static_cast<int>(SettingTypeOf(value)));
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
        sqlite3_bind_int(put_, 3, *i);
    } else if (const auto* f = std::get_if<float>(&value)) {
        sqlite3_bind_double(put_, 4, static_cast<double>(*f));
    } else {
        const std::string& text = std::get<std::string>(value);
        sqlite3_bind_text(put_, 5, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
    if (sqlite3_step(put_) == SQLITE_DONE) {
        Succeeded();
    } else {
        Failed("save a setting");
    }
}

std::optional<SettingValue> SqliteSettingsStore::Get(std::string_view key) const {
    if (db_ == nullptr) {
        return memory_.Get(key);
    }
    StatementUse use(get_);
    BindKey(get_, key);
    const int rc = sqlite3_step(get_);
    if (rc == SQLITE_ROW) {
        return ColumnValue(get_, 0);
    }
    if (rc != SQLITE_DONE) {
        Failed("read a setting");
    }
    return std::nullopt;
}

bool SqliteSettingsStore::HasKey(std::string_view key) const {
    if (db_ == nullptr) {
        return memory_.HasKey(key);
    }
    StatementUse use(has_);
    BindKey(has_, key);
    const int rc = sqlite3_step(has_);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        Failed("read a setting");
    }
    return rc == SQLITE_ROW;
}

void SqliteSettingsStore::DeleteKey(std::string_view key) {
    if (db_ == nullptr) {
        memory_.DeleteKey(key);
        return;
    }
    StatementUse use(delete_);
    BindKey(delete_, key);
    if (sqlite3_step(delete_) == SQLITE_DONE) {
        Succeeded();
    } else {
        Failed("delete a setting");
    }
}

void SqliteSettingsStore::DeleteAll() {
    if (db_ == nullptr) {
        memory_.DeleteAll();
        return;
    }
    StatementUse use(deleteAll_);
    if (sqlite3_step(deleteAll_) == SQLITE_DONE) {
        Succeeded();
    } else {
        Failed("delete the settings");
    }
}

void SqliteSettingsStore::Flush() {
    if (db_ != nullptr && sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE,
                                                    nullptr, nullptr) != SQLITE_OK) {
        Failed("flush the settings");
    }
}

std::vector<SettingEntry> SqliteSettingsStore::Entries() const {
    if (db_ == nullptr) {
        return memory_.Entries();
    }
    std::vector<SettingEntry> out;
    StatementUse use(all_);
    int rc;
    while ((rc = sqlite3_step(all_)) == SQLITE_ROW) {
        if (std::optional<SettingValue> value = ColumnValue(all_, 1)) {
            out.push_back({ColumnText(all_, 0), std::move(*value)});
        }
    }
    if (rc != SQLITE_DONE) {
        Failed("read the settings");
    }
    return out;
}

}  // namespace engine
