/*
 * Tests the SQLite settings store on real files: what it writes, and how it meets files that are
 * damaged, foreign, newer, locked or read-only, and a full disk. The main fixture gives each test
 * its own folder and a fixed clock, so the names of moved-aside files are known beforehand, while
 * a raw connection inspects or damages the same file. Crash tests fork a child that kills itself
 * at a chosen write step, and the parent then opens what is left. The last tests check how
 * environment variables decide the data folder.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/settings/DataFolder.h"
#include "engine/settings/SqliteSettingsStore.h"

namespace fs = std::filesystem;
using engine::SqliteSettingsStore;

namespace {

// 2024-01-02 03:04:05 UTC.
constexpr std::int64_t kStampNanos = 1704164645000000000;
// The same instant as kStampNanos, in the form used in the names of moved-aside files. The two
// constants have to be changed together.
constexpr const char* kStamp = "20240102T030405Z";

// Binary mode keeps the bytes as they are, which matters because whole database files are compared
// and patched. A file that can't be opened reads as an empty string.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Replaces whatever the file held. The stream closes on return, so the bytes are in place before a
// store opens the file.
void WriteFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A plain connection beside the store's, to look at the file as another program would.
class RawDb {
public:
    // SQLite makes a database where there is none, which lets a test plant a foreign one before
    // the store first looks at the folder.
    explicit RawDb(const fs::path& p) { sqlite3_open(p.string().c_str(), &db_); }
    ~RawDb() { sqlite3_close(db_); }
    // A copy would close the same handle a second time.
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    // A failed ASSERT leaves just this function: the calling test is marked as failed but carries
    // on with its next line.
    void Exec(const std::string& sql) {
        char* error = nullptr;
        ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
            << (error != nullptr ? error : "");
    }
    std::string Text(const std::string& sql) {
        sqlite3_stmt* s = nullptr;
        std::string out = "<none>";
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            out = t != nullptr ? t : "<null>";
        }
        // The text has been copied by now, as SQLite's pointer dies with the statement. Finalizing
        // also ends the read, so the next query sees what the store has committed since.
        sqlite3_finalize(s);
        return out;
    }

private:
    sqlite3* db_ = nullptr;
};

// Holds a temporary folder and opens stores in it on request, so a test can first put the file in
// the state it needs. `folder` is where the store looks and may be moved deeper by a test; `root`
// stays at the top, so the destructor removes everything.
class SettingsSqliteTest : public ::testing::Test {
protected:
    SettingsSqliteTest() {
        static int counter = 0;
        folder = fs::temp_directory_path() /
                 ("pullrun-sqlite-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
        fs::create_directories(folder);
        root = folder;
        // Time stands still in these tests, which makes the name given by moved() predictable.
        rt.SetClock(std::make_unique<engine::FakeClock>(kStampNanos));
    }
    ~SettingsSqliteTest() override {
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    fs::path file() const { return folder / SqliteSettingsStore::kFileName; }
    // The path a bad file gets when it is moved aside. The suffix names its companions, "-wal" and
    // "-shm", or "-2" for a second bad file within the same second.
    std::string moved(const std::string& suffix = "") const {
        return file().string() + ".corrupt." + kStamp + suffix;
    }
    // Each call makes a new store on the same file. To test reopening, reset the old one first: in
    // `store = Open()` the new store is made before the old one is closed.
    std::unique_ptr<SqliteSettingsStore> Open() {
        return std::make_unique<SqliteSettingsStore>(folder.string());
    }
    // Puts the level before the text, as in "error: Settings: ...", so one comparison covers both
    // severity and wording.
    std::vector<std::string> ProblemTexts() const {
        std::vector<std::string> out;
        for (const auto& e : log.Problems()) {
            out.push_back(std::string(engine::LogLevelName(e.level)) + ": " + e.text);
        }
        return out;
    }
    std::vector<std::string> FolderFiles() const {
        std::vector<std::string> out;
        for (const auto& entry : fs::directory_iterator(folder)) {
            out.push_back(entry.path().filename().string());
        }
        // A directory iterator promises no order, so the names are sorted before they are
        // compared.
        std::sort(out.begin(), out.end());
        return out;
    }

    engine::Runtime rt;
    engine::LogCapture log;
    fs::path folder;
    fs::path root;
};

TEST_F(SettingsSqliteTest, ValuesSurviveClosingAndReopening) {
    {
        auto store = Open();
        store->SetInt("GameLevel", 12);
        store->SetFloat("BestDis_12", 123.456f);
        store->SetString("名前", "恐竜 🦖");
        store->SetInt("Gone", 1);
        store->DeleteKey("Gone");
    }
    // The first store was closed at the end of the block, so these values can come from nowhere
    // but the file.
    auto store = Open();
    EXPECT_TRUE(store->persistent());
    EXPECT_EQ(store->GetInt("GameLevel", 0), 12);
    EXPECT_EQ(store->GetFloat("BestDis_12", 0.0f), 123.456f);
    EXPECT_EQ(store->GetString("名前", ""), "恐竜 🦖");
    EXPECT_FALSE(store->HasKey("Gone"));
    EXPECT_EQ(store->Keys(), (std::vector<std::string>{"BestDis_12", "GameLevel", "名前"}));
    EXPECT_TRUE(log.Problems().empty());
}

TEST_F(SettingsSqliteTest, EverySetIsCommittedAtOnce) {
    auto store = Open();
    store->SetInt("GameMoney", 99);
    // Another connection sees it while the store is still open: nothing waits in memory.
    RawDb raw(file());
    EXPECT_EQ(raw.Text("SELECT int_value FROM prefs WHERE key = 'GameMoney'"), "99");
    store->SetString("GameMoney", "lots");
    // Type 3 marks a string, with its value in text_value. The key still has one row, now of the
    // new type.
    EXPECT_EQ(raw.Text("SELECT type || ':' || text_value FROM prefs WHERE key = 'GameMoney'"),
              "3:lots");
}

TEST_F(SettingsSqliteTest, TheFileIsAVersionedWalDatabase) {
    auto store = Open();
    store->SetFloat("f", 0.5f);
    RawDb raw(file());
    EXPECT_EQ(raw.Text("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(raw.Text("PRAGMA user_version"), "1");
    EXPECT_EQ(raw.Text("PRAGMA application_id"),
              std::to_string(SqliteSettingsStore::kApplicationId));
    // A text primary key would normally add an automatic index to this list. Its absence means
    // that the table is WITHOUT ROWID and keeps its rows in key order, which the test with keys
    // out of order builds on.
    EXPECT_EQ(raw.Text("SELECT group_concat(name) FROM sqlite_master"), "prefs");
    // quote() turns NULL into the word NULL; a bare NULL would make the whole joined text NULL.
    // Type 2 marks a float, and the two columns for other types stay empty.
    EXPECT_EQ(raw.Text("SELECT type || ',' || quote(int_value) || ',' || float_value || ',' || "
                       "quote(text_value) FROM prefs"),
              "2,NULL,0.5,NULL");
}

TEST_F(SettingsSqliteTest, FlushKeepsEverything) {
    auto store = Open();
    store->SetInt("a", 1);
    store->Flush();
    // Set after the flush, to show that flushing does not end the store's work.
    store->SetInt("b", 2);
    store.reset();
    EXPECT_EQ(Open()->Keys(), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(log.Problems().empty());
}

TEST_F(SettingsSqliteTest, AMissingFolderIsCreated) {
    // Two levels are missing at once, so the store has to create parents as well.
    folder /= "deeper/still";
    auto store = Open();
    EXPECT_TRUE(store->persistent());
    store->SetInt("a", 1);
    EXPECT_TRUE(fs::exists(file()));
    EXPECT_TRUE(log.Problems().empty());
}

TEST_F(SettingsSqliteTest, RandomBytesAreMovedAsideAndTheStoreStartsEmpty) {
    // The fixed seed gives the same junk in each run.
    std::mt19937 gen(7);
    std::string junk(5000, '\0');
    for (char& c : junk) {
        c = static_cast<char>(gen());
    }
    WriteFile(file(), junk);

    auto store = Open();
    EXPECT_EQ(ProblemTexts(),
              (std::vector<std::string>{"error: Settings: " + file().string() +
                                        " is not a valid settings store (file is not a database); "
                                        "moved it to " +
                                        moved() + " and started empty"}));
    EXPECT_TRUE(store->persistent());
    EXPECT_TRUE(store->Keys().empty());
    // Moving the file must not change it: all 5000 bytes are still as written.
    EXPECT_EQ(ReadFile(moved()), junk);
    store->SetInt("GameLevel", 2);
    store.reset();
    EXPECT_EQ(Open()->GetInt("GameLevel", 0), 2);
    // Still the one problem from the first start, so the second found a valid file.
    EXPECT_EQ(log.Problems().size(), 1u);
}

TEST_F(SettingsSqliteTest, AForeignStoreTakesItsLogAndIndexFilesAsideWithIt) {
    // Another program still has its database open: its last writes are only in the log.
    RawDb other(file());
    // SQLite folds the log into the main file when the last connection closes, so `other` has to
    // stay open for a log to be there at all.
    other.Exec(
        "PRAGMA journal_mode = WAL; CREATE TABLE scores (name TEXT, points INTEGER); "
        "INSERT INTO scores VALUES ('x', 1);");
    ASSERT_TRUE(fs::exists(file().string() + "-wal"));

    auto store = Open();
    ASSERT_EQ(log.Problems().size(), 1u);
    // A log left behind would lie beside the new database under the very name SQLite looks for,
    // and the old database would lose the rows that are in the log alone.
    EXPECT_TRUE(fs::exists(moved("-wal")));
    EXPECT_TRUE(fs::exists(moved("-shm")));
    {
        // The moved database still reads whole with its log beside it.
        RawDb old(moved());
        EXPECT_EQ(old.Text("SELECT name FROM scores"), "x");
    }
    // And the new store has none of it.
    EXPECT_TRUE(store->Keys().empty());
    store->SetInt("GameLevel", 3);
    EXPECT_EQ(store->GetInt("GameLevel", 0), 3);
    RawDb fresh(file());
    EXPECT_EQ(fresh.Text("SELECT count(*) FROM sqlite_master WHERE name = 'scores'"), "0");
}

TEST_F(SettingsSqliteTest, AForeignSchemaIsMovedAside) {
    {
        RawDb raw(file());
        // This is a sound SQLite file, but its table is not the store's and no application id is
        // set, so it is the schema that gives it away.
        raw.Exec(
            "CREATE TABLE scores (name TEXT, points INTEGER); "
            "INSERT INTO scores VALUES ('x', 1);");
    }
    auto store = Open();
    EXPECT_EQ(ProblemTexts(),
              (std::vector<std::string>{"error: Settings: " + file().string() +
                                        " is not a valid settings store (unknown schema); moved it "
                                        "to " +
                                        moved() + " and started empty"}));
    EXPECT_TRUE(store->persistent());
    EXPECT_TRUE(store->Keys().empty());
    RawDb old(moved());
    EXPECT_EQ(old.Text("SELECT name FROM scores"), "x");
}

TEST_F(SettingsSqliteTest, OurIdWithAnotherTableLayoutIsMovedAside) {
    {
        RawDb raw(file());
        // Id and version both match, so the store has to look at the columns themselves to see
        // that this table isn't its own.
        raw.Exec(
            "CREATE TABLE prefs (key TEXT PRIMARY KEY, value); "
            "PRAGMA application_id = " +
            std::to_string(SqliteSettingsStore::kApplicationId) + "; PRAGMA user_version = 1;");
    }
    auto store = Open();
    // The planted table has no rows to carry over, and the message accordingly ends with "started
    // empty".
    EXPECT_EQ(ProblemTexts(),
              (std::vector<std::string>{"error: Settings: " + file().string() +
                                        " is not a valid settings store (damaged schema); moved it "
                                        "to " +
                                        moved() + " and started empty"}));
    EXPECT_TRUE(store->persistent());
}

TEST_F(SettingsSqliteTest, DamagedPagesAreMovedAside) {
    {
        auto store = Open();
        // 400 values of 100 characters take more than 40000 bytes, so the file is well above the
        // 8192 needed below and the damage hits many rows.
        for (int i = 0; i < 400; ++i) {
            store->SetString("key" + std::to_string(i), std::string(100, 'v'));
        }
    }
    // Scribble over the middle of the file, leaving the header intact.
    std::string bytes = ReadFile(file());
    ASSERT_GT(bytes.size(), 8192u);
    for (std::size_t i = 4096; i < bytes.size() - 1024; ++i) {
        // A fixed pattern, so the damage follows the same rule in each run.
        bytes[i] = static_cast<char>(i * 31);
    }
    WriteFile(file(), bytes);

    auto store = Open();
    ASSERT_EQ(log.Problems().size(), 1u);
    const std::string text = log.Problems()[0].text;
    // Searching backwards from position 0 can match at the start alone, so this means "begins
    // with". The reason in the brackets depends on what SQLite trips over first, so just the fixed
    // text around it is compared.
    EXPECT_EQ(text.rfind("Settings: " + file().string() + " is not a valid settings store (", 0),
              0u)
        << text;
    EXPECT_NE(text.find("); moved it to " + moved() + " and started empty"), std::string::npos)
        << text;
    EXPECT_TRUE(store->persistent());
    EXPECT_TRUE(store->Keys().empty());
}

TEST_F(SettingsSqliteTest, KeysOutOfOrderAreMovedAside) {
    {
        auto store = Open();
        store->SetInt("GameLevel", 9);
        store->SetInt("GameMoney", 250);
    }
    // One changed byte sorts "GameMoney" before "GameLevel": the page still reads,
    // but a lookup of GameLevel no longer finds it.
    std::string bytes = ReadFile(file());
    // The store was closed above, which folded its log into the main file, so the key can be found
    // and changed there.
    const std::size_t at = bytes.find("GameMoney");
    ASSERT_NE(at, std::string::npos);
    // "GameMoney" becomes "Game#oney". '#' (0x23) sorts before the 'L' (0x4C) of "GameLevel", and
    // as the length stays the same, nothing else on the page has to move.
    bytes[at + 4] = '#';
    WriteFile(file(), bytes);

    auto store = Open();
    EXPECT_EQ(ProblemTexts(),
              (std::vector<std::string>{"error: Settings: " + file().string() +
                                        " is not a valid settings store (integrity check failed: "
                                        "row not in PRIMARY KEY order for prefs); moved it to " +
                                        moved() + " and kept 2 values in a new one"}));
    // Both rows still read in order of the file, so the level is found again.
    EXPECT_EQ(store->GetInt("GameLevel", 0), 9);
    EXPECT_EQ(store->Keys().size(), 2u);
}

TEST_F(SettingsSqliteTest, ASecondBadFileInTheSameSecondGetsItsOwnName) {
    WriteFile(file(), "first junk that is long enough to be a bad header.............");
    // Opening moves the first junk aside and closing leaves a fresh database, which the next write
    // replaces with the second junk.
    Open().reset();
    WriteFile(file(), "second junk that is long enough to be a bad header............");
    auto store = Open();
    EXPECT_EQ(log.Problems().size(), 2u);
    // With the clock standing still both files want the same name. The later one gets "-2", and
    // the earlier is not overwritten.
    EXPECT_EQ(ReadFile(moved()).substr(0, 5), "first");
    EXPECT_EQ(ReadFile(moved("-2")).substr(0, 6), "second");
}

TEST_F(SettingsSqliteTest, AFileFromANewerVersionIsLeftAlone) {
    {
        auto store = Open();
        store->SetInt("GameLevel", 5);
    }
    {
        RawDb raw(file());
        raw.Exec("PRAGMA user_version = 2");
    }
    // Read after the raw connection has closed, so the new version number is already in the main
    // file.
    const std::string before = ReadFile(file());
    auto store = Open();
    EXPECT_EQ(ProblemTexts(),
              (std::vector<std::string>{"error: Settings: " + file().string() +
                                        " was written by a newer version (schema version 2); "
                                        "leaving it untouched; keeping settings in memory only"}));
    EXPECT_FALSE(store->persistent());
    store->SetInt("GameLevel", 6);
    EXPECT_EQ(store->GetInt("GameLevel", 0), 6);
    store.reset();
    // Neither the start nor the set of 6 may change a single byte of a file in a newer format.
    EXPECT_EQ(ReadFile(file()), before);
    // There is no moved-aside copy either, and no log or index file is left over.
    EXPECT_EQ(FolderFiles(), (std::vector<std::string>{SqliteSettingsStore::kFileName}));
}

TEST_F(SettingsSqliteTest, AFileLockedByAnotherProgramIsNotMistakenForABadOne) {
    // The temporary store closes at the end of this statement, before the other connection asks
    // for its lock.
    Open()->SetInt("GameLevel", 4);
    RawDb other(file());
    // In WAL mode a normal writer still lets others read. Exclusive locking mode keeps them out
    // altogether, so the store can't even look at the file to judge it.
    other.Exec("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;");
    auto store = Open();
    EXPECT_EQ(ProblemTexts(),
              (std::vector<std::string>{"error: Settings: cannot open " + file().string() +
                                        " (database is locked); keeping settings in memory "
                                        "only"}));
    EXPECT_FALSE(store->persistent());
    other.Exec("COMMIT;");
    // A lock passes, so a good file must keep its name and place.
    EXPECT_FALSE(fs::exists(moved()));
}

TEST_F(SettingsSqliteTest, AFolderThatCannotBeMadeFallsBackToMemory) {
    // No folder can be made below a plain file. This holds for root too, whom missing permissions
    // would not stop.
    WriteFile(folder / "plain-file", "x");
    const fs::path bad = folder / "plain-file" / "data";
    auto store = std::make_unique<SqliteSettingsStore>(bad.string());
    ASSERT_EQ(log.Problems().size(), 1u);
    // The reason in the brackets is left out of the comparison, as it may differ between systems.
    EXPECT_EQ(log.Problems()[0].text.rfind(
                  "Settings: cannot create the folder " + bad.string() + " (", 0),
              0u)
        << log.Problems()[0].text;
    EXPECT_FALSE(store->persistent());
    store->SetInt("a", 1);
    store->SetString("b", "two");
    EXPECT_EQ(store->GetInt("a", 0), 1);
    EXPECT_EQ(store->Keys(), (std::vector<std::string>{"a", "b"}));
    // The two sets add no lines: the fall back to memory is reported once, at the start.
    EXPECT_EQ(log.Problems().size(), 1u);
}

TEST_F(SettingsSqliteTest, AFolderInPlaceOfTheFileFallsBackToMemory) {
    // A directory under the file's name makes the opening itself fail, so the message is "cannot
    // open" and not that of an invalid store.
    fs::create_directories(file());
    auto store = Open();
    ASSERT_EQ(log.Problems().size(), 1u);
    EXPECT_EQ(log.Problems()[0].text.rfind("Settings: cannot open " + file().string() + " (", 0),
              0u)
        << log.Problems()[0].text;
    EXPECT_FALSE(store->persistent());
    store->SetFloat("f", 1.5f);
    EXPECT_EQ(store->GetFloat("f", 0.0f), 1.5f);
}

// ---- transactions, pending writes, salvage -------------------------------------

// Runs `body` in a child process and gives its exit status: its code when it
// exited, 128 + the signal when it was killed.
int InChild(const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0) {
        // _exit skips exit handlers, static destructors and the flushing of buffers copied from
        // the parent, which would otherwise take effect twice. Locals of the body are gone by
        // then, so a store made in it has been closed.
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by SIGKILL, signal 9 on Linux, gives 128 + 9 = 137, well away from the small
    // codes the bodies return.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Makes `writes` in one transaction on the store in `folder`, in a child process
// killed at the killAt-th write step (begin, each put or delete, commit); the
// child's status as InChild gives it.
int WriteKilledAt(const fs::path& folder, int killAt,
                  const std::function<void(SqliteSettingsStore&)>& writes) {
    return InChild([&] {
        SqliteSettingsStore store(folder.string());
        int step = 0;
        // Set after the constructor has finished, so steps taken while opening are not counted and
        // step 1 is the begin of the transaction below.
        store.SetWriteHook([&step, killAt] {
            if (++step == killAt) {
                // SIGKILL can't be caught, so no destructor, rollback or commit runs, and putting
                // things right is left to the next open.
                raise(SIGKILL);
            }
        });
        // Declared after the store and so destroyed before it: the commit, with the steps it
        // counts, runs on return while the store is still open. If killAt lies past the last step,
        // the child ends normally with 0.
        engine::SettingsTransaction tx(store);
        writes(store);
        return 0;
    });
}

TEST_F(SettingsSqliteTest, ATransactionIsOneCommit) {
    auto store = Open();
    store->SetInt("GameMoney", 500);
    RawDb raw(file());
    store->Begin();
    store->SetInt("GameMoney", 380);
    store->SetInt("upgrade_earn_level", 2);
    // The raw connection still reads 500 and no second key, because nothing reaches the file
    // before Commit.
    EXPECT_EQ(raw.Text("SELECT group_concat(key || '=' || int_value) FROM prefs"), "GameMoney=500");
    store->Commit();
    EXPECT_EQ(raw.Text("SELECT group_concat(key || '=' || int_value) FROM prefs ORDER BY key"),
              "GameMoney=380,upgrade_earn_level=2");
}

TEST_F(SettingsSqliteTest, AKillAtAnyStepOfACommitKeepsAllOrNone) {
    {
        auto store = Open();
        store->SetInt("GameMoney", 500);
        store->SetInt("upgrade_count_level", 3);
        store->SetInt("cur_animal_count", 3);
    }
    // The purchase that switches kind: begin, four puts, commit.
    const auto purchase = [this](int killAt) {
        return WriteKilledAt(folder, killAt, [](SqliteSettingsStore& store) {
            store.SetInt("GameMoney", 380);
            store.SetInt("upgrade_count_level", 4);
            store.SetInt("cur_animal_count", 1);
            store.SetInt("cur_animal", 2);
        });
    };
    // Step 1 is the begin, 2 to 5 are the puts and 6 is the commit. The hook runs before its step
    // takes effect, as a kill at 6 still leaves the old values. A killed round changes nothing, so
    // the next one needs no fresh setup.
    for (int killAt = 1; killAt <= 6; ++killAt) {
        SCOPED_TRACE(killAt);
        ASSERT_EQ(purchase(killAt), 128 + SIGKILL);
        auto store = Open();
        EXPECT_EQ(store->GetInt("GameMoney", -1), 500);
        EXPECT_EQ(store->GetInt("upgrade_count_level", -1), 3);
        EXPECT_EQ(store->GetInt("cur_animal_count", -1), 3);
        // This key did not exist before, so finding it would mean that a single put had got
        // through.
        EXPECT_FALSE(store->HasKey("cur_animal"));
    }
    // Past the commit the whole purchase is there.
    ASSERT_EQ(purchase(7), 0);
    auto store = Open();
    EXPECT_EQ(store->Entries(), (std::vector<engine::SettingEntry>{
                                    {"GameMoney", engine::SettingValue(380)},
                                    {"cur_animal", engine::SettingValue(2)},
                                    {"cur_animal_count", engine::SettingValue(1)},
                                    {"upgrade_count_level", engine::SettingValue(4)}}));
    EXPECT_TRUE(log.Problems().empty());
}

TEST_F(SettingsSqliteTest, AKillDuringAResetKeepsEverythingOrNothing) {
    // The debug panel's reset: every key goes, the level starts again at 1.
    const auto reset = [this](int killAt) {
        return WriteKilledAt(folder, killAt, [](SqliteSettingsStore& store) {
            // Deleting everything is one step however many keys there are, so this body has the
            // same four steps for any saved game.
            store.DeleteAll();
            store.SetInt("GameLevel", 1);
        });
    };
    for (int killAt = 1; killAt <= 4; ++killAt) {
        SCOPED_TRACE(killAt);
        {
            auto store = Open();
            store->SetInt("GameLevel", 9);
            store->SetInt("GameMoney", 1234);
        }
        ASSERT_EQ(reset(killAt), 128 + SIGKILL);
        auto store = Open();
        EXPECT_EQ(store->GetInt("GameLevel", -1), 9);
        EXPECT_EQ(store->GetInt("GameMoney", -1), 1234);
    }
    // Begin, delete, put, commit: past the fourth step the reset is done.
    EXPECT_EQ(reset(5), 0);
    EXPECT_EQ(Open()->Keys(), (std::vector<std::string>{"GameLevel"}));
}

TEST_F(SettingsSqliteTest, WritesWhileAnotherProgramHoldsTheLockArePendingAndRetried) {
    auto store = Open();
    store->SetInt("GameMoney", 10);
    RawDb other(file());
    // Takes the write lock straight away but leaves reading open, so the store fails when it saves
    // and not before.
    other.Exec("BEGIN IMMEDIATE;");
    for (int money = 11; money <= 20; ++money) {
        store->SetInt("GameMoney", money);
    }
    {
        engine::SettingsTransaction tx(*store);
        store->SetInt("GameLevel", 2);
        store->SetFloat("highest_record_1", 40.5f);
    }
    // One line for the whole run of failures; the session still sees every value.
    EXPECT_EQ(ProblemTexts(),
              (std::vector<std::string>{"error: Settings: cannot save the settings in " +
                                        file().string() + " (database is locked)"}));
    EXPECT_TRUE(store->HasPending());
    EXPECT_EQ(store->GetInt("GameMoney", -1), 20);
    EXPECT_EQ(store->GetInt("GameLevel", -1), 2);
    // The lock is still held, so this retry fails as well, without a second line in the log.
    EXPECT_FALSE(store->RetryPending());
    other.Exec("COMMIT;");
    EXPECT_TRUE(store->RetryPending());
    // Asked through the other connection, so the answer comes from the file and not from what the
    // store holds in memory.
    EXPECT_EQ(other.Text("SELECT group_concat(key, ',') FROM prefs ORDER BY key"),
              "GameLevel,GameMoney,highest_record_1");
    store.reset();
    store = Open();
    EXPECT_EQ(store->GetInt("GameMoney", -1), 20);
    EXPECT_EQ(store->GetFloat("highest_record_1", -1.0f), 40.5f);
    EXPECT_EQ(log.Problems().size(), 1u);
}

TEST_F(SettingsSqliteTest, AFullDiskKeepsWritesPendingUntilThereIsRoom) {
    auto store = Open();
    store->SetInt("GameMoney", 1);
    store->Flush();
    RawDb raw(file());
    // The limit is set to the pages already in use, which leaves no new ones for the 20000
    // characters written below.
    const int pages = std::stoi(raw.Text("PRAGMA page_count"));
    store->LimitPages(pages);
    {
        engine::SettingsTransaction tx(*store);
        store->SetInt("GameMoney", 2);
        store->SetString("big", std::string(20000, 'x'));
    }
    ASSERT_EQ(log.Problems().size(), 1u);
    EXPECT_EQ(log.Problems()[0].text, "Settings: cannot save the settings in " + file().string() +
                                          " (database or disk is full)");
    // The small change would have fitted, but it shares a transaction with the large one and is
    // rolled back with it.
    EXPECT_EQ(raw.Text("SELECT int_value FROM prefs WHERE key = 'GameMoney'"), "1");
    EXPECT_EQ(store->GetInt("GameMoney", -1), 2);
    // A limit of 0 lifts the cap, and the next ordinary set then saves the pending keys along with
    // its own.
    store->LimitPages(0);
    store->SetInt("GameLevel", 3);
    EXPECT_FALSE(store->HasPending());
    store.reset();
    store = Open();
    EXPECT_EQ(store->Keys(), (std::vector<std::string>{"GameLevel", "GameMoney", "big"}));
    EXPECT_EQ(store->GetString("big").size(), 20000u);
}

TEST_F(SettingsSqliteTest, AStatementRefusedInsideATransactionRollsBackAndTheNextCommitLands) {
    auto store = Open();
    store->SetInt("GameMoney", 1);
    RawDb raw(file());
    // Another program's trigger refuses one row: the statement fails but, unlike a
    // full disk, SQLite leaves the transaction open for the store to end.
    raw.Exec(
        "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'refused' "
        "BEGIN SELECT RAISE(ABORT, 'refused by a trigger'); END;");
    {
        engine::SettingsTransaction tx(*store);
        // The trigger has nothing against this row, yet it has to be undone together with the
        // refused one.
        store->SetInt("GameMoney", 2);
        store->SetInt("refused", 7);
    }
    ASSERT_EQ(ProblemTexts(),
              (std::vector<std::string>{"error: Settings: cannot save the settings in " +
                                        file().string() + " (refused by a trigger)"}));
    EXPECT_TRUE(store->HasPending());
    EXPECT_EQ(store->GetInt("GameMoney", -1), 2);
    // Nothing of the refused batch reached the file, and the store holds no lock.
    EXPECT_EQ(raw.Text("SELECT group_concat(key || '=' || int_value) FROM prefs"), "GameMoney=1");
    // Dropping the trigger needs the write lock, so this would fail if the store had left its
    // transaction open.
    raw.Exec("DROP TRIGGER refuse;");
    // Saves three keys: its own and the two still pending. SQLite does not nest BEGIN, so it also
    // shows that the failed transaction was properly ended.
    store->SetInt("GameLevel", 4);
    EXPECT_FALSE(store->HasPending());
    EXPECT_EQ(raw.Text("SELECT group_concat(key || '=' || int_value) FROM prefs ORDER BY key"),
              "GameLevel=4,GameMoney=2,refused=7");
    EXPECT_EQ(log.Problems().size(), 1u);
}

TEST_F(SettingsSqliteTest, ClosingTheStoreTriesOnceMoreToSaveWhatIsPending) {
    auto store = Open();
    {
        RawDb other(file());
        other.Exec("BEGIN IMMEDIATE;");
        // Fails on the lock and stays pending. No set or retry follows once the lock is gone, so
        // closing the store is the last chance to save it.
        store->SetInt("GameLevel", 7);
        other.Exec("COMMIT;");
    }
    store.reset();
    EXPECT_EQ(Open()->GetInt("GameLevel", -1), 7);
    log.Clear();
}

// A row that breaks the schema's rules and rows that do not.
struct SalvageCase {
    // Becomes part of the test's name, so it has to be unique and made of letters, digits and
    // underscores.
    const char* name;
    const char* damage;  // SQL run on a store holding three good values
    // The text expected between the brackets of the logged message.
    const char* reason;
    // The keys that must survive, in sorted order because they are compared with Keys().
    std::vector<std::string> kept;
};

// Adds the damage as a parameter to the SQLite fixture, so each case starts with its own folder
// and the same fixed clock.
class SettingsSalvageTest : public SettingsSqliteTest,
                            public ::testing::WithParamInterface<SalvageCase> {};

TEST_P(SettingsSalvageTest, EveryValidRowIsCarriedIntoTheNewFile) {
    const SalvageCase& c = GetParam();
    {
        auto store = Open();
        store->SetInt("GameLevel", 4);
        store->SetInt("GameMoney", 1545);
        store->SetFloat("highest_record_3", 61.25f);
    }
    {
        RawDb raw(file());
        // Done after the store has closed and before the next one opens, so the damage is found at
        // a start, which is when the store checks its file.
        raw.Exec(c.damage);
    }
    auto store = Open();
    const std::size_t n = c.kept.size();
    // The message is built from the expected keys: three of them give "and kept 3 values in a new
    // one".
    EXPECT_EQ(ProblemTexts(),
              (std::vector<std::string>{
                  "error: Settings: " + file().string() + " is not a valid settings store (" +
                  c.reason + "); moved it to " + moved() + " and kept " + std::to_string(n) +
                  (n == 1 ? " value" : " values") + " in a new one"}));
    EXPECT_TRUE(fs::exists(moved()));
    EXPECT_EQ(store->Keys(), c.kept);
    store.reset();
    // They are in the file, not only in memory.
    store = Open();
    EXPECT_EQ(store->Keys(), c.kept);
    if (!c.kept.empty() && c.kept[1] == "GameMoney") {
        EXPECT_EQ(store->GetInt("GameMoney", -1), 1545);
        EXPECT_EQ(store->GetFloat("highest_record_3", -1.0f), 61.25f);
    }
    EXPECT_EQ(log.Problems().size(), 1u);
}

// The first two cases switch off CHECK constraints on the raw connection, as the table would
// refuse the rows otherwise. "bad" has an unknown type, "mixed" fills two value columns, and
// "wide" holds 9999999999, above the int32 maximum of 2147483647; none of them is kept. The third
// case changes the table's layout and no row, so the three good values are all carried over.
INSTANTIATE_TEST_SUITE_P(
    Damage, SettingsSalvageTest,
    ::testing::Values(SalvageCase{"TypeOutsideTheCheck",
                                  "PRAGMA ignore_check_constraints = 1; "
                                  "INSERT INTO prefs VALUES ('bad', 7, 1, NULL, NULL);",
                                  "integrity check failed: CHECK constraint failed in prefs",
                                  {"GameLevel", "GameMoney", "highest_record_3"}},
                      SalvageCase{"ValueInTheWrongColumn",
                                  "PRAGMA ignore_check_constraints = 1; "
                                  "INSERT INTO prefs VALUES ('mixed', 1, 5, 2.5, NULL); "
                                  "INSERT INTO prefs VALUES ('wide', 1, 9999999999, NULL, NULL);",
                                  "integrity check failed: CHECK constraint failed in prefs",
                                  {"GameLevel", "GameMoney", "highest_record_3"}},
                      SalvageCase{"AnExtraColumn",
                                  "ALTER TABLE prefs ADD COLUMN extra TEXT;",
                                  "damaged schema",
                                  {"GameLevel", "GameMoney", "highest_record_3"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsSqliteTest, AKillAtAnyStepOfARepairLeavesTheValuesForTheNextStart) {
    {
        auto store = Open();
        store->SetInt("GameLevel", 4);
        store->SetInt("GameMoney", 1545);
        store->SetFloat("highest_record_3", 61.25f);
    }
    {
        RawDb raw(file());
        raw.Exec(
            "PRAGMA ignore_check_constraints = 1; "
            "INSERT INTO prefs VALUES ('bad', 7, 1, NULL, NULL);");
    }
    // With no log file beside it, the main file alone is the whole damaged database, so its bytes
    // are enough to recreate it for each round.
    ASSERT_EQ(FolderFiles(), (std::vector<std::string>{SqliteSettingsStore::kFileName}));
    const std::string damaged = ReadFile(file());
    // Puts the damaged file back into an empty folder, then opens it in a child. The hook goes to
    // the constructor because the repair happens while the store is opening, too early for
    // SetWriteHook.
    const auto repairKilledAt = [&](int killAt) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        WriteFile(file(), damaged);
        return InChild([&] {
            int step = 0;
            SqliteSettingsStore store(folder.string(), [&step, killAt] {
                if (++step == killAt) {
                    raise(SIGKILL);
                }
            });
            // Reached when the child was not killed. The count goes through a file because the
            // parent can't see the child's copy of `step`.
            std::ofstream(root / "steps") << step;
            return store.persistent() ? 0 : 1;
        });
    };
    // A step number far beyond reach (1 << 30 is about a thousand million) lets one repair run to
    // its end, just to count the steps.
    ASSERT_EQ(repairKilledAt(1 << 30), 0);
    int steps = 0;
    std::ifstream(root / "steps") >> steps;
    // The new file's schema, its three values and its commit, then the two renames.
    ASSERT_GE(steps, 5);
    // The bound is the measured count, so steps added to the repair later are tried as well.
    for (int killAt = 1; killAt <= steps; ++killAt) {
        SCOPED_TRACE("killed at step " + std::to_string(killAt) + " of " + std::to_string(steps));
        ASSERT_EQ(repairKilledAt(killAt), 128 + SIGKILL);
        // What this start logs is not compared; the values it ends up with are what counts.
        log.Clear();
        auto store = Open();
        EXPECT_TRUE(store->persistent());
        EXPECT_EQ(store->Keys(),
                  (std::vector<std::string>{"GameLevel", "GameMoney", "highest_record_3"}));
        EXPECT_EQ(store->GetInt("GameMoney", -1), 1545);
        EXPECT_EQ(store->GetFloat("highest_record_3", -1.0f), 61.25f);
        store.reset();
        // Repaired for good: a third start has nothing to say and finds the same.
        log.Clear();
        EXPECT_EQ(Open()->GetInt("GameLevel", -1), 4);
        EXPECT_TRUE(log.Problems().empty());
        const std::vector<std::string> files = FolderFiles();
        // Whichever step the kill hit, the unfinished new file must not stay in the folder.
        EXPECT_EQ(std::count(files.begin(), files.end(),
                             SqliteSettingsStore::kFileName + std::string(".repair")),
                  0);
    }
    log.Clear();
}

TEST_F(SettingsSqliteTest, AnEmptiedFileIsReportedOnce) {
    // SQLite takes a file of 0 bytes for a new database and opens it without complaint, so the
    // store has to notice the lost content itself.
    WriteFile(file(), "");
    auto store = Open();
    EXPECT_EQ(ProblemTexts(),
              (std::vector<std::string>{"error: Settings: " + file().string() +
                                        " was empty (0 bytes); starting with no saved progress"}));
    EXPECT_TRUE(store->persistent());
    store->SetInt("GameLevel", 1);
    store.reset();
    EXPECT_EQ(Open()->GetInt("GameLevel", 0), 1);
    EXPECT_EQ(log.Problems().size(), 1u);
}

TEST_F(SettingsSqliteTest, AReadOnlyFolderStillPlaysTheSavedProgress) {
    {
        auto store = Open();
        store->SetInt("GameLevel", 9);
        store->SetInt("GameMoney", 1234);
    }
    // Root writes anywhere: the child gives up root to see the folder as a player would.
    const std::string path = file().string();
    const std::string folderPath = folder.string();
    // Read and search rights without write: the saved file can be read, but no file can be created
    // beside it, not even the log and index that a WAL database uses.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read |
                                fs::perms::others_exec);
    const int status = InChild([&] {
        // Giving up root can't be taken back within a process, so it happens in the child. The
        // parent keeps the rights it needs to restore the folder and clean up.
        if (geteuid() == 0 && setuid(65534) != 0) {
            // A gtest failure in the child would not reach the parent, so each check has its own
            // exit code that tells which one failed.
            return 10;
        }
        engine::LogCapture childLog;
        SqliteSettingsStore store(folderPath);
        if (store.GetInt("GameLevel", -1) != 9 || store.GetInt("GameMoney", -1) != 1234) {
            return 11;
        }
        // Changes play on in memory.
        store.SetInt("GameMoney", 1300);
        if (store.GetInt("GameMoney", -1) != 1300 || store.persistent()) {
            return 12;
        }
        if (childLog.Problems().size() != 1 ||
            childLog.Problems()[0].text.rfind("Settings: cannot write " + path + " (", 0) != 0 ||
            childLog.Problems()[0].text.find(
                "); playing from what it holds, keeping changes in memory and trying again as "
                "play goes on") == std::string::npos) {
            return 13;
        }
        return 0;
    });
    // Write permission has to return before the next Open and before the fixture deletes the
    // folder.
    fs::permissions(folder, fs::perms::owner_all, std::filesystem::perm_options::add);
    EXPECT_EQ(status, 0);
    // The 1300 was held in the child's memory and ended with it, so the file still has the old
    // amount.
    EXPECT_EQ(Open()->GetInt("GameMoney", -1), 1234);
}

TEST_F(SettingsSqliteTest, AFullDiskAtStartKeepsTheSessionUntilThereIsRoom) {
    // A disk with no room: the child may not grow any file until the limit is lifted.
    for (const bool saved : {false, true}) {
        SCOPED_TRACE(saved ? "a saved game" : "a first start");
        // Both rounds share one fixture, so the second must not find the file of the first.
        fs::remove_all(folder);
        fs::create_directories(folder);
        if (saved) {
            auto store = Open();
            store->SetInt("GameLevel", 9);
            store->SetInt("GameMoney", 1234);
        }
        const std::string path = file().string();
        const int status = InChild([&] {
            // Writing past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. When it
            // is ignored, the write fails with an error instead, as on a full disk.
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            const rlim_t room = limit.rlim_cur;
            // The soft limit alone is lowered. The hard limit stays as it was, so the process may
            // raise the soft one again later.
            limit.rlim_cur = 0;
            setrlimit(RLIMIT_FSIZE, &limit);
            engine::LogCapture childLog;
            SqliteSettingsStore store(folder.string());
            // A saved game gives its level 9 even now, while a first start has none and gives the
            // default 1. In both rounds the store may not claim to be persistent yet.
            if (store.persistent() || store.GetInt("GameLevel", 1) != (saved ? 9 : 1)) {
                return 11;
            }
            {
                engine::SettingsTransaction tx(store);
                store.SetInt("GameMoney", 77);
                store.SetInt("upgrade_earn_level", 2);
            }
            // The retry has to fail while the limit is in force, and the value set in the session
            // must still be readable afterwards.
            if (store.RetryPending() || store.GetInt("GameMoney", -1) != 77) {
                return 12;
            }
            if (childLog.Problems().size() != 1 ||
                childLog.Problems()[0].text.rfind("Settings: cannot ", 0) != 0 ||
                childLog.Problems()[0].text.find("trying again as play goes on") ==
                    std::string::npos) {
                return 13;
            }
            // Room again: the next retry opens the file and writes the session.
            limit.rlim_cur = room;
            setrlimit(RLIMIT_FSIZE, &limit);
            if (!store.RetryPending() || !store.persistent()) {
                return 14;
            }
            return 0;
        });
        EXPECT_EQ(status, 0);
        auto store = Open();
        // In the round with a saved game this replaces the earlier 1234, so the session's value
        // wins over the stored one.
        EXPECT_EQ(store->GetInt("GameMoney", -1), 77);
        EXPECT_EQ(store->GetInt("upgrade_earn_level", -1), 2);
        // The child never sets the level: it is either the 9 saved before or missing, and then the
        // default -1 comes back. Opening late must therefore not wipe what the file held.
        EXPECT_EQ(store->GetInt("GameLevel", -1), saved ? 9 : -1);
        // Problems logged in the child stay in its own process, so this covers the parent's
        // starts, which have found a valid file.
        EXPECT_TRUE(log.Problems().empty());
    }
}

// ---- data folder -------------------------------------------------------------

class SettingsDataFolderTest : public ::testing::Test {
protected:
    // The environment belongs to the whole test process, so both variables are saved before a test
    // changes them and put back in the destructor.
    SettingsDataFolderTest() {
        base = fs::temp_directory_path() / ("pullrun-data-" + std::to_string(getpid()));
        Save("XDG_DATA_HOME", xdg);
        Save("HOME", home);
    }
    ~SettingsDataFolderTest() override {
        Restore("XDG_DATA_HOME", xdg);
        Restore("HOME", home);
        std::error_code ec;
        fs::remove_all(base, ec);
    }
    // Copies the text, since the pointer from getenv may not outlast a later setenv. For an unset
    // variable `out` stays empty.
    static void Save(const char* name, std::optional<std::string>& out) {
        if (const char* v = std::getenv(name)) {
            out = v;
        }
    }
    // An empty optional means that the variable was not set at all, which differs from set to an
    // empty string, so it is removed again.
    static void Restore(const char* name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

    fs::path base;
    std::optional<std::string> xdg;
    std::optional<std::string> home;
    engine::LogCapture log;
};

TEST_F(SettingsDataFolderTest, UsesXdgDataHomeAndCreatesTheFolder) {
    setenv("XDG_DATA_HOME", (base / "xdg").c_str(), 1);
    const std::string folder = engine::DefaultDataFolder("pullrun");
    EXPECT_EQ(folder, (base / "xdg" / "pullrun").string());
    // The fixture does not create `base`, so the missing parents must have been made along with
    // the folder itself.
    EXPECT_TRUE(fs::is_directory(folder));
}

TEST_F(SettingsDataFolderTest, FallsBackToHomeWhenXdgIsUnsetOrRelative) {
    setenv("HOME", (base / "home").c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(engine::DefaultDataFolder("pullrun"),
              (base / "home" / ".local" / "share" / "pullrun").string());
    // The XDG rules ask for an absolute path and say to ignore a relative one, so the result is
    // the same as with the variable unset, and nothing is logged.
    setenv("XDG_DATA_HOME", "relative/path", 1);
    EXPECT_EQ(engine::DefaultDataFolder("pullrun"),
              (base / "home" / ".local" / "share" / "pullrun").string());
    EXPECT_TRUE(log.Problems().empty());
}

TEST_F(SettingsDataFolderTest, RefusesANameThatIsAPath) {
    setenv("XDG_DATA_HOME", (base / "xdg").c_str(), 1);
    // Joined to the data home, this name would lead to base / "escape", outside the "xdg" folder.
    // The refusal shows as an empty string, which callers have to tell apart from a usable path.
    EXPECT_EQ(engine::DefaultDataFolder("../escape"), "");
    EXPECT_EQ(log.Problems().size(), 1u);
    EXPECT_EQ(log.Problems()[0].text, "Data folder: \"../escape\" is not a plain folder name");
}

}  // namespace
