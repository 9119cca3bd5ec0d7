#include "engine/settings/SqliteSettingsStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <set>

#include "engine/Log.h"
#include "engine/device/WallClock.h"
#include "engine/json/FloatText.h"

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

// A value from columns (type, int, float, text) starting at `first`, read by the
// rules every store shares (IntRecordValue, FloatRecordValue).
std::optional<SettingValue> ColumnValue(sqlite3_stmt* s, int first,
                                        std::optional<std::int64_t>& wide, bool& clamped) {
    wide.reset();
    clamped = false;
    switch (sqlite3_column_int(s, first)) {
        case static_cast<int>(SettingType::Int): {
            const int column = first + 1;
            switch (sqlite3_column_type(s, column)) {
                case SQLITE_INTEGER:
                    return IntRecordValue(StoredNumber(sqlite3_column_int64(s, column)), wide);
                case SQLITE_FLOAT:
                    return IntRecordValue(StoredNumber(sqlite3_column_double(s, column)), wide);
                case SQLITE_TEXT:
                case SQLITE_BLOB: {
                    // Text that spells no number is served as the text, so whoever
                    // reads the key repairs it as it repairs any text in an int's
                    // place, saying what was stored.
                    std::string text = ColumnText(s, column);
                    std::optional<SettingValue> value = IntRecordValue(StoredNumber(text), wide);
                    return value ? value : SettingValue(std::move(text));
                }
                default:
                    return std::nullopt;
            }
        }
        case static_cast<int>(SettingType::Float): {
            const std::optional<float> f =
                FloatRecordValue(sqlite3_column_double(s, first + 2), clamped);
            return f ? std::optional<SettingValue>(*f) : std::nullopt;
        }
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

void RemoveFileSet(const std::string& path) {
    std::error_code ec;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        fs::remove(path + suffix, ec);
    }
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

SqliteSettingsStore::SqliteSettingsStore(const std::string& folder, std::function<void()> writeHook)
    : writeHook_(std::move(writeHook)) {
    Open(folder);
}

SqliteSettingsStore::~SqliteSettingsStore() {
    // One last try for what could not be saved during play.
    RetryPending();
    Close();
    if (lockFd_ >= 0) {
        ::close(lockFd_);
    }
}

void SqliteSettingsStore::Hook() const {
    if (writeHook_) {
        writeHook_();
    }
}

bool SqliteSettingsStore::LockFolder(const std::string& folder) {
    // flock, not fcntl: its lock belongs to this open folder, so a second store in
    // the same process is kept out as well as a second process.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        // A folder that cannot be opened cannot be shared either: nothing to guard.
        return true;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    lockFd_ = fd;
    return true;
}

void SqliteSettingsStore::Remember(const std::vector<SettingEntry>& entries) {
    for (const SettingEntry& e : entries) {
        memory_.Set(e.key, e.value);
    }
    for (const auto& [key, stored] : wide_) {
        memory_.NoteWide(key, stored);
    }
    wide_.clear();
}

void SqliteSettingsStore::Open(const std::string& folder) {
    const std::string memoryOnly = "; keeping settings in memory only";
    const std::string playAndRetry =
        "; playing from what it holds, keeping changes in memory and trying again as play goes "
        "on";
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
    if (!LockFolder(folder)) {
        heldElsewhere_ = true;
        std::string readReason;
        if (PlayReadOnly(readReason)) {
            LogError("Settings: another copy of the game is using " + folder +
                     "; playing from its saved progress, and nothing changed here is saved");
        } else {
            LogError("Settings: another copy of the game is using " + folder + memoryOnly);
        }
        Close();
        return;
    }
    std::string reason;
    // A repair that a kill cut off between its steps is finished first.
    if (!PromoteRepair(reason)) {
        LogError("Settings: cannot put the repaired " + RepairPath() + " in place of " + path_ +
                 " (" + reason + ")" + memoryOnly);
        return;
    }
    // SQLite takes an empty file for a new database; a save that was cut to
    // nothing deserves a line in the log all the same.
    const bool emptied = fs::is_regular_file(path_, ec) && fs::file_size(path_, ec) == 0 && !ec;

    Check check = OpenFile(reason) ? Inspect(reason) : Check::Unusable;
    if (check == Check::Unusable ||
        (check == Check::Valid && sqlite3_db_readonly(db_, "main") == 1)) {
        if (check == Check::Valid) {
            reason = "the file is read-only";
        }
        // A file another program holds locked may be in the middle of a write:
        // reading it past the lock could give half of that.
        const int primary = db_ != nullptr ? sqlite3_errcode(db_) & 0xff : SQLITE_CANTOPEN;
        const bool locked = primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
        Close();
        std::string readReason;
        if (!locked && PlayReadOnly(readReason)) {
            // Memory holds what the file does, so the file can take the session's
            // changes once it can be written (a full disk, a read-only folder).
            Close();
            retryOpen_ = true;
            LogError("Settings: cannot write " + path_ + " (" + reason + ")" + playAndRetry);
        } else {
            LogError("Settings: cannot open " + path_ + " (" + reason + ")" + memoryOnly);
        }
        Close();
        return;
    }
    if (check == Check::Newer) {
        LogError("Settings: " + path_ + " was written by a newer version (" + reason +
                 "); leaving it untouched" + memoryOnly);
        Close();
        return;
    }

    std::string movedNotice;
    if (check == Check::Foreign) {
        const std::vector<SettingEntry> kept = Salvage();
        Close();
        const std::string invalid =
            "Settings: " + path_ + " is not a valid settings store (" + reason + ")";
        // Until the damaged file has gone, a failure leaves it where it is, to be
        // repaired again at the next start; this session plays what could be read.
        const auto playKept = [&](const std::string& why) {
            Remember(kept);
            LogError(invalid + why + memoryOnly);
        };
        std::string error;
        if (!WriteRepair(kept, error)) {
            playKept(" and cannot be repaired (" + error + ")");
            return;
        }
        std::string movedTo;
        Hook();
        if (!MoveAside(movedTo, error)) {
            RemoveFileSet(RepairPath());
            playKept(" and cannot be moved aside (" + error + ")");
            return;
        }
        Hook();
        if (!PromoteRepair(error)) {
            playKept("; moved it to " + movedTo + " but cannot start a new one (" + error + ")");
            return;
        }
        movedNotice =
            invalid + "; moved it to " + movedTo +
            (kept.empty() ? std::string(" and started empty")
                          : " and kept " + std::to_string(kept.size()) +
                                (kept.size() == 1 ? " value" : " values") + " in a new one");
        const bool reopened = OpenFile(reason);
        check = reopened ? Inspect(reason) : Check::Unusable;
        if (check != Check::Valid) {
            Close();
            playKept("; moved it to " + movedTo + " but cannot open the new one (" + reason + ")");
            return;
        }
    }

    std::string error;
    if (!SetUp(check == Check::Fresh, error)) {
        // A good file on a full disk: what it holds still plays.
        if (check == Check::Valid) {
            Close();
            std::string readReason;
            if (PlayReadOnly(readReason)) {
                Close();
                retryOpen_ = true;
                LogError("Settings: cannot write " + path_ + " (" + error + ")" + playAndRetry);
                return;
            }
        }
        Close();
        if (check == Check::Fresh) {
            // A full disk at start: nothing is lost by trying again later.
            retryOpen_ = true;
            LogError("Settings: cannot set up " + path_ + " (" + error +
                     "); keeping changes in memory and trying again as play goes on");
            return;
        }
        LogError((movedNotice.empty() ? "Settings: " : movedNotice + ", but ") + "cannot set up " +
                 path_ + " (" + error + ")" + memoryOnly);
        return;
    }
    bool complete = true;
    if (check == Check::Valid) {
        std::vector<SettingEntry> entries = ReadAll(complete);
        Remember(entries);
        // Floats read back at their bound are written as read, so the warning is
        // given once.
        Batch rewrite;
        for (SettingEntry& e : entries) {
            if (clamped_.count(e.key) != 0) {
                rewrite.changes.push_back({std::move(e.key), std::move(e.value)});
            }
        }
        clamped_.clear();
        if (!rewrite.changes.empty()) {
            Apply(rewrite);
        }
    }
    if (!complete) {
        LogError("Settings: cannot read every value of " + path_ + " (" + sqlite3_errmsg(db_) +
                 ")");
    }
    if (!movedNotice.empty()) {
        LogError(movedNotice);
    } else if (emptied) {
        LogError("Settings: " + path_ + " was empty (0 bytes); starting with no saved progress");
    }
    // Opening may wait for a lock once; a commit during play must not.
    sqlite3_busy_timeout(db_, kBusyWaitMs);
}

bool SqliteSettingsStore::WriteRepair(const std::vector<SettingEntry>& kept, std::string& error) {
    const std::string repair = RepairPath();
    RemoveFileSet(repair);
    // A rollback journal rather than a log: once closed, the repair is one file
    // that a single rename puts in place.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    bool ok = sqlite3_open_v2(repair.c_str(), &db_, flags, nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_extended_result_codes(db_, 1);
        Hook();
        ok = sqlite3_exec(db_, kCreateSchema, nullptr, nullptr, nullptr) == SQLITE_OK && Prepare();
    }
    if (ok && !kept.empty()) {
        Batch batch;
        for (const SettingEntry& e : kept) {
            batch.changes.push_back({e.key, e.value});
        }
        ok = Apply(batch);
        failing_ = false;
    }
    if (!ok) {
        error = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
    }
    Close();
    if (!ok) {
        RemoveFileSet(repair);
    }
    return ok;
}

bool SqliteSettingsStore::PromoteRepair(std::string& error) {
    const std::string repair = RepairPath();
    std::error_code ec;
    if (!fs::exists(repair, ec)) {
        return true;
    }
    if (fs::exists(path_, ec)) {
        // Cut short before the damaged file went: it is still there to repair again.
        RemoveFileSet(repair);
        return true;
    }
    // The damaged file is aside; a log or index left under its old name is its own
    // (a kill between the renames), already salvaged into the repair, and must not
    // be replayed into it.
    for (const char* suffix : {"-wal", "-shm"}) {
        fs::remove(path_ + suffix, ec);
    }
    fs::remove(repair + "-journal", ec);
    fs::rename(repair, path_, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    return true;
}

bool SqliteSettingsStore::Reopen() {
    std::string reason;
    std::string error;
    if (!OpenFile(reason)) {
        Close();
        return false;
    }
    const Check check = Inspect(reason);
    const bool usable = check == Check::Fresh || check == Check::Valid;
    if (!usable || sqlite3_db_readonly(db_, "main") == 1 || !SetUp(check == Check::Fresh, error)) {
        Close();
        if (check == Check::Foreign || check == Check::Newer) {
            // Not ours to write after all (another program put it there): memory only.
            retryOpen_ = false;
        }
        return false;
    }
    sqlite3_busy_timeout(db_, kBusyWaitMs);
    retryOpen_ = false;
    LogInfo("Settings: " + path_ + " can be written again");
    return true;
}

bool SqliteSettingsStore::PlayReadOnly(std::string& reason) {
    // A folder that cannot be written cannot hold the log's index file either; the
    // immutable form reads the database file alone.
    for (const bool immutable : {false, true}) {
        if (immutable) {
            Close();
        }
        const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI;
        std::string uri = "file:";
        for (const char c : path_) {
            if (c == '%' || c == '?' || c == '#') {
                char buf[4];
                std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
                uri += buf;
            } else {
                uri += c;
            }
        }
        if (immutable) {
            uri += "?immutable=1";
        }
        if (sqlite3_open_v2(uri.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
            reason = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
            continue;
        }
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        sqlite3_busy_timeout(db_, 100);
        if (Inspect(reason) != Check::Valid || !Prepare()) {
            continue;
        }
        bool complete = true;
        const std::vector<SettingEntry> entries = ReadAll(complete);
        if (!complete) {
            continue;
        }
        Remember(entries);
        return true;
    }
    return false;
}

std::vector<SettingEntry> SqliteSettingsStore::ReadAll(bool& complete) {
    wide_.clear();
    clamped_.clear();
    std::vector<SettingEntry> out;
    StatementUse use(all_);
    int rc;
    while ((rc = sqlite3_step(all_)) == SQLITE_ROW) {
        std::optional<std::int64_t> wide;
        bool clamped = false;
        if (std::optional<SettingValue> value = ColumnValue(all_, 1, wide, clamped)) {
            std::string key = ColumnText(all_, 0);
            if (wide) {
                wide_.emplace_back(key, *wide);
            }
            if (clamped) {
                clamped_.insert(key);
                LogWarning(ClampedFloatWarning(key, sqlite3_column_double(all_, 3),
                                               std::get<float>(*value)));
            }
            out.push_back({std::move(key), std::move(*value)});
        }
    }
    complete = rc == SQLITE_DONE;
    return out;
}

std::vector<SettingEntry> SqliteSettingsStore::Salvage() {
    std::vector<SettingEntry> out;
    if (db_ == nullptr) {
        return out;
    }
    // Each row is checked as the schema would: a text key, a known type and the
    // one value column of that type. Reading stops at the first damaged page.
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_,
                           "SELECT key, type, int_value, float_value, text_value, typeof(key), "
                           "typeof(int_value), typeof(float_value), typeof(text_value) FROM prefs",
                           -1, &s, nullptr) != SQLITE_OK) {
        sqlite3_finalize(s);
        return out;
    }
    std::set<std::string> seen;
    while (sqlite3_step(s) == SQLITE_ROW) {
        const auto typeOf = [s](int column) { return ColumnText(s, column); };
        if (typeOf(5) != "text" || sqlite3_column_type(s, 1) != SQLITE_INTEGER) {
            continue;
        }
        const long long type = sqlite3_column_int64(s, 1);
        const std::string ints = typeOf(6);
        const std::string floats = typeOf(7);
        const std::string texts = typeOf(8);
        std::optional<SettingValue> value;
        if (type == static_cast<int>(SettingType::Int) && ints == "integer" && floats == "null" &&
            texts == "null") {
            const long long v = sqlite3_column_int64(s, 2);
            if (v >= INT32_MIN && v <= INT32_MAX) {
                value = SettingValue(static_cast<std::int32_t>(v));
            }
        } else if (type == static_cast<int>(SettingType::Float) && floats == "real" &&
                   ints == "null" && texts == "null") {
            value = SettingValue(static_cast<float>(sqlite3_column_double(s, 3)));
        } else if (type == static_cast<int>(SettingType::String) && texts == "text" &&
                   ints == "null" && floats == "null") {
            value = SettingValue(ColumnText(s, 4));
        }
        if (!value) {
            continue;
        }
        std::string key = ColumnText(s, 0);
        // A damaged index may show a key twice; the first one read stays.
        if (seen.insert(key).second) {
            out.push_back({std::move(key), std::move(*value)});
        }
    }
    sqlite3_finalize(s);
    return out;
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
    // Opening waits a little for another copy of the game; play waits less (Open).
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
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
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
    for (sqlite3_stmt** s : {&begin_, &commit_, &rollback_, &put_, &delete_, &deleteAll_, &all_}) {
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

void SqliteSettingsStore::LimitPages(int pages) {
    if (db_ == nullptr) {
        return;
    }
    const std::string sql =
        "PRAGMA max_page_count = " + std::to_string(pages > 0 ? pages : 1073741823);
    sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
}

bool SqliteSettingsStore::Apply(const Batch& batch) {
    // The memory copy takes a batch once it is stored (at once without a file).
    const auto remember = [this, &batch] {
        if (batch.clearAll) {
            memory_.DeleteAll();
        }
        for (const Change& c : batch.changes) {
            if (c.value) {
                memory_.Set(c.key, *c.value);
            } else {
                memory_.DeleteKey(c.key);
            }
        }
        return true;
    };
    if (db_ == nullptr && retryOpen_ && !Reopen()) {
        return false;
    }
    if (db_ == nullptr) {
        return remember();
    }
    const auto step = [this](sqlite3_stmt* s) {
        Hook();
        StatementUse use(s);
        return sqlite3_step(s) == SQLITE_DONE;
    };
    bool ok = step(begin_);
    if (ok && batch.clearAll) {
        ok = step(deleteAll_);
    }
    for (std::size_t i = 0; ok && i < batch.changes.size(); ++i) {
        const Change& c = batch.changes[i];
        if (!c.value) {
            BindKey(delete_, c.key);
            ok = step(delete_);
            continue;
        }
        const SettingValue& value = *c.value;
        BindKey(put_, c.key);
        sqlite3_bind_int(put_, 2, static_cast<int>(SettingTypeOf(value)));
        if (const auto* n = std::get_if<std::int32_t>(&value)) {
            sqlite3_bind_int(put_, 3, *n);
        } else if (const auto* f = std::get_if<float>(&value)) {
            sqlite3_bind_double(put_, 4, static_cast<double>(*f));
        } else {
            const std::string& text = std::get<std::string>(value);
            sqlite3_bind_text(put_, 5, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        }
        ok = step(put_);
    }
    ok = ok && step(commit_);
    if (!ok) {
        Failed("save the settings");
        if (sqlite3_get_autocommit(db_) == 0) {
            StatementUse use(rollback_);
            sqlite3_step(rollback_);
        }
        return false;
    }
    Succeeded();
    return remember();
}

std::optional<SettingValue> SqliteSettingsStore::Stored(std::string_view key) const {
    return memory_.Get(key);
}

std::vector<SettingEntry> SqliteSettingsStore::StoredEntries() const {
    return memory_.Entries();
}

void SqliteSettingsStore::FlushStored() {
    if (db_ != nullptr && sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE,
                                                    nullptr, nullptr) != SQLITE_OK) {
        Failed("flush the settings");
    }
}

}  // namespace engine
