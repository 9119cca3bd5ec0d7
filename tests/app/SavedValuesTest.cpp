/*
 * Starts the real game on saves that are damaged, locked, shared or cut off by a kill, and checks
 * what it loads, what it warns about and what reaches the store. SaveTest runs scripts against a
 * session, in memory or on a folder; SaveFolderTest adds a scratch folder, and the parameterised
 * suites build on these two. The SQLite file is also read and changed directly, so that results do
 * not rest on the game's own view alone. A session holds its folder while it lives, so a restart
 * must drop the old one first.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameSession.h"
#include "app/ScenarioRunner.h"
#include "data/DataMgr.h"
#include "engine/device/Devices.h"
#include "engine/settings/SettingsStore.h"
#include "engine/settings/SqliteSettingsStore.h"
#include "gameplay/GameManager.h"
#include "gameplay/GameScene.h"
#include "gameplay/PlayerCtrl.h"
#include "ui/UINoticeStrip.h"

namespace fs = std::filesystem;
using engine::SettingValue;

namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// The real game on a save of our choosing: in memory, or in a folder.
class SaveTest : public ::testing::Test {
protected:
    void Start(const std::vector<std::pair<std::string, SettingValue>>& prefs = {},
               const std::string& dataFolder = "") {
        // The runner refers to the session, so it goes first. The old session must be gone before
        // the next one is built, or a restart on the same folder would count as a second copy.
        runner.reset();
        session.reset();
        GameSession::Options options;
        options.resourcesFolder = PULLRUN_RESOURCES_DIR;
        options.dataFolder = dataFolder;
        session = std::make_unique<GameSession>(options);
        // Stored before the first frame runs, so the start-up that follows reads these values.
        for (const auto& [key, value] : prefs) {
            store().Set(key, value);
        }
        runner = std::make_unique<ScenarioRunner>(*session, out, err);
        Run("wait 2.5");
    }
    // A failed ASSERT leaves only this helper, and the calling test goes on. The err stream is not
    // cleared between scripts, so the message can hold output of earlier ones too.
    void Run(const std::string& script) {
        std::istringstream in(script);
        ASSERT_EQ(runner->Run(in), 0) << err.str();
    }
    engine::SettingsStore& store() {
        return session->runtime().GetService<engine::Devices>().settings();
    }
    // Takes the problems out of the session, so a second call gives only those that came since the
    // first. The local `out` hides the stream member of that name.
    std::vector<std::string> Warnings() {
        std::vector<std::string> out;
        for (const auto& e : session->TakeProblems()) {
            out.push_back(e.text);
        }
        return out;
    }
    // The state in which the player can press play: started, home panel up, a team present and not
    // a step walked yet.
    bool PlayOffered() {
        const nlohmann::json d = nlohmann::json::parse(session->Dump());
        return GameManager::Instance()->IsStarted() && d["panels"]["HomePanel"] == "Show" &&
               PlayerCtrl::Instance()->GetMoveDistance() == 0.0f &&
               !PlayerCtrl::Instance()->animalBases.empty();
    }

    // A panel that is absent from the dump counts as not shown.
    bool ShowsNotice() {
        const nlohmann::json d = nlohmann::json::parse(session->Dump());
        return d["panels"].value(UINoticeStrip::kName, "") == "Show";
    }

    // Members are destroyed from the last to the first: the runner before the session it drives,
    // and both before the streams the runner was given.
    std::ostringstream out, err;
    std::unique_ptr<GameSession> session;
    std::unique_ptr<ScenarioRunner> runner;
};

// One odd saved value and what a start must make of it. The warning is compared as a whole text,
// so its wording and number format are part of the case.
struct HostileValue {
    const char* key;
    SettingValue stored;
    // In the cases below this is an int even where a whole float was stored: 7.0 becomes 7 without
    // a warning.
    SettingValue repaired;  // what the store holds after the start
    const char* warning;    // empty: none
    // Other values saved beside it, for a limit that depends on them: a count of 10000 becomes 3
    // only because cur_animal is 4.
    std::vector<std::pair<std::string, SettingValue>> also = {};
};

class HostileSavedValueTest : public SaveTest,
                              public ::testing::WithParamInterface<HostileValue> {};

TEST_P(HostileSavedValueTest, IsRepairedWithOneWarningAndTheGameStaysPlayable) {
    const HostileValue& c = GetParam();
    std::vector<std::pair<std::string, SettingValue>> prefs = c.also;
    prefs.emplace_back(c.key, c.stored);
    Start(prefs);
    const std::vector<std::string> warnings = Warnings();
    if (std::string(c.warning).empty()) {
        // The front of the list is read only when the check fails, and so only when there is a
        // first warning.
        EXPECT_TRUE(warnings.empty()) << warnings.front();
    } else {
        // Comparing the whole list also catches a warning given twice or a second one beside it.
        EXPECT_EQ(warnings, (std::vector<std::string>{c.warning}));
    }
    EXPECT_EQ(store().Get(c.key), std::optional<SettingValue>(c.repaired));
    EXPECT_TRUE(PlayOffered());
    // Nothing left to repair on the next start.
    Run("reload\nwait 2.5");
    EXPECT_TRUE(Warnings().empty());
}

// The shipped tables: 43 count rows, 30 earnings and stamina rows, kind 4 grows to 3.
INSTANTIATE_TEST_SUITE_P(
    Saves, HostileSavedValueTest,
    ::testing::Values(
        HostileValue{"GameLevel", 0, 1, "Prefs: GameLevel held int 0; using 1"},
        HostileValue{"GameLevel", -5, 1, "Prefs: GameLevel held int -5; using 1"},
        HostileValue{"GameLevel", 7.0f, 7, ""},
        HostileValue{"GameLevel", std::string("7"), 1,
                     "Prefs: GameLevel held string \"7\"; using 1"},
        HostileValue{"GameMoney", 1545.0f, 1545, ""},
        HostileValue{"GameMoney", 1545.5f, 1546, "Prefs: GameMoney held float 1545.5; using 1546"},
        HostileValue{"GameMoney", -3, 0, "Prefs: GameMoney held int -3; using 0"},
        HostileValue{"GameMoney", 3.0e9f, kMax,
                     "Prefs: GameMoney held float 3e+09; using 2147483647"},
        HostileValue{"GameMoney", 1.0e10f, kMax,
                     "Prefs: GameMoney held float 1e+10; using 2147483647"},
        HostileValue{"GameMoney", 1.0e30f, kMax,
                     "Prefs: GameMoney held float 1e+30; using 2147483647"},
        HostileValue{"GameMoney", -1.0e30f, 0, "Prefs: GameMoney held float -1e+30; using 0"},
        HostileValue{"GameLevel", 1.0e30f, kMax,
                     "Prefs: GameLevel held float 1e+30; using 2147483647"},
        HostileValue{"GameMoney", std::numeric_limits<float>::infinity(), 0,
                     "Prefs: GameMoney held float inf; using 0"},
        HostileValue{"GameMoney", std::string("lots"), 0,
                     "Prefs: GameMoney held string \"lots\"; using 0"},
        HostileValue{"GameSound", 5, 1, "Prefs: GameSound held int 5; using 1"},
        HostileValue{"GameHaptics", -1, 0, "Prefs: GameHaptics held int -1; using 0"},
        HostileValue{"UIStatus", 2, 1, "Prefs: UIStatus held int 2; using 1"},
        HostileValue{"upgrade_count_level", 1000, 43,
                     "Prefs: upgrade_count_level held int 1000; using 43"},
        HostileValue{"upgrade_earn_level", kMin, 1,
                     "Prefs: upgrade_earn_level held int -2147483648; using 1"},
        HostileValue{"upgrade_stamina_level", 0, 1,
                     "Prefs: upgrade_stamina_level held int 0; using 1"},
        HostileValue{"upgrade_count_model", 7, 1, "Prefs: upgrade_count_model held int 7; using 1"},
        HostileValue{"cur_animal", 11, 1, "Prefs: cur_animal held int 11; using 1"},
        HostileValue{"cur_animal", 4.5f, 1, "Prefs: cur_animal held float 4.5; using 1"},
        HostileValue{"cur_animal", 4.0f, 4, ""},
        HostileValue{"cur_animal_count", 0, 1, "Prefs: cur_animal_count held int 0; using 1"},
        HostileValue{"cur_animal_count", -3, 1, "Prefs: cur_animal_count held int -3; using 1"},
        HostileValue{"cur_animal_count",
                     10000,
                     3,
                     "Prefs: cur_animal_count held int 10000; using 3",
                     {{"cur_animal", 4}}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// The store alone would not show that the game took the values, so the manager and the level
// object of the scene are asked as well.
TEST_F(SaveTest, AWholeFloatIsReadAsItsValueAndSavedAsAnInt) {
    Start({{"GameMoney", 1545.0f}, {"GameLevel", 3.0f}});
    EXPECT_EQ(GameManager::Instance()->Money(), 1545);
    EXPECT_EQ(GameManager::Instance()->CurrentLevel(), 3);
    EXPECT_EQ(GameScene::Instance()->level->id, 3);
    EXPECT_EQ(store().Get("GameMoney"), std::optional<SettingValue>(1545));
}

TEST_F(SaveTest, MoneyAndLevelNumbersStopAtTheLimit) {
    Start({{"GameMoney", kMax - 1}, {"GameLevel", kMax}});
    GameManager& gm = *GameManager::Instance();
    // The first call lands exactly on the limit, 2147483646 + 1. The second would pass it and must
    // leave it there, not wrap round to a negative amount.
    gm.AddRescoure(1, ResourceType::Money);
    gm.AddRescoure(1000, ResourceType::Money);
    EXPECT_EQ(gm.Money(), kMax);
    EXPECT_EQ(store().GetInt("GameMoney"), kMax);
    // 2147483647 cycles onto level id (2147483646 mod 12) + 1 = 7.
    EXPECT_EQ(GameScene::Instance()->level->id, 7);
    // Completing this level and pressing NEXT would lead to 2147483648; the level number has to
    // stay where it is, and so does the money.
    Run("click gamePlayBtn\nwait 0.2\nkey C\nwait 4\nclick resultBtn\nwait 2.5");
    EXPECT_EQ(GameManager::Instance()->CurrentLevel(), kMax);
    EXPECT_EQ(store().GetInt("GameLevel"), kMax);
    EXPECT_EQ(GameManager::Instance()->Money(), kMax);
    EXPECT_TRUE(PlayOffered());
}

// A save folder of its own, removed after the test.
class SaveFolderTest : public SaveTest {
protected:
    // The process id keeps test programs that run side by side apart, and the counter separates
    // the tests within one process.
    SaveFolderTest() {
        static int counter = 0;
        folder = fs::temp_directory_path() /
                 ("pullrun-save-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
    }
    // The session would otherwise live on until the base class is destroyed, with its save file
    // open while the folder is removed. The error code keeps a failed removal from throwing out of
    // a destructor.
    ~SaveFolderTest() override {
        runner.reset();
        session.reset();
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    // Called a second time it acts as quitting and launching again: Start drops the old session,
    // and without prefs the saved values stay as they were left.
    void StartHere(const std::vector<std::pair<std::string, SettingValue>>& prefs = {}) {
        Start(prefs, folder.string());
    }
    fs::path file() const { return folder / engine::SqliteSettingsStore::kFileName; }
    fs::path folder;
};

// A second program's view of the save file.
class OtherProgram {
public:
    explicit OtherProgram(const fs::path& p) { sqlite3_open(p.string().c_str(), &db_); }
    ~OtherProgram() { sqlite3_close(db_); }
    // The object owns its connection; a copy would close it a second time.
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;
    void Exec(const char* sql) { ASSERT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), 0); }
    // Gives the value as text, whichever typed column holds it: coalesce takes the first that is
    // not NULL, so the int 2 reads "2". A missing row or a query that fails gives the none marker.
    // The key goes into the SQL as it is, so it must not contain a quote.
    std::string Value(const std::string& key) {
        sqlite3_stmt* s = nullptr;
        std::string out = "<none>";
        const std::string sql =
            "SELECT coalesce(int_value, float_value, text_value) FROM prefs WHERE key = '" + key +
            "'";
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW) {
            out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        }
        // An open statement would keep sqlite3_close from closing the connection. On a null
        // statement this call does nothing.
        sqlite3_finalize(s);
        return out;
    }

private:
    sqlite3* db_ = nullptr;
};

// Completing a level saves the next level number, the money and the record at once, while the
// running game stays on the old number until NEXT is pressed. So for a while the file says 2 and
// CurrentLevel says 1.
TEST_F(SaveFolderTest, ACompletedLevelIsSavedBeforeTheResultPanel) {
    StartHere();
    Run("click gamePlayBtn\nwait 0.2\nhold 2");
    const float held = PlayerCtrl::Instance()->GetMoveDistance();
    Run("key C\nwait 4");
    // The team walks on past the line after the completion.
    const float after = PlayerCtrl::Instance()->GetMoveDistance();
    const std::int32_t money = GameManager::Instance()->Money();
    ASSERT_GT(held, 1.0f);
    ASSERT_GT(money, 0);
    // The result panel still belongs to level 1.
    EXPECT_EQ(GameManager::Instance()->CurrentLevel(), 1);
    {
        // The block ends this connection before the restart below.
        OtherProgram other(file());
        EXPECT_EQ(other.Value("GameLevel"), "2");
        EXPECT_EQ(other.Value("GameMoney"), std::to_string(money));
        // The exact distance at the line is not known here, but it lies between the one held
        // before the completion and the one after the finish walk.
        const float best = std::stof(other.Value("highest_record_1"));
        EXPECT_GE(best, held - 0.01f);
        EXPECT_LE(best, after);
    }
    // Quit on the result panel: the next start is level 2.
    StartHere();
    EXPECT_EQ(GameManager::Instance()->CurrentLevel(), 2);
    EXPECT_EQ(GameManager::Instance()->Money(), money);
    // NEXT after a completion moves one level, not two.
    Run("click gamePlayBtn\nwait 0.2\nkey C\nwait 4\nclick resultBtn\nwait 2.5");
    EXPECT_EQ(GameManager::Instance()->CurrentLevel(), 3);
    EXPECT_EQ(store().GetInt("GameLevel"), 3);
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(SaveFolderTest, ALockedSaveLosesNothingAcrossAReloadAndIsWrittenOnceFree) {
    StartHere({{"GameMoney", 200}});
    auto other = std::make_unique<OtherProgram>(file());
    // Takes the write lock at once without changing a row: the game can still read the file, but
    // its own writes fail until the COMMIT below.
    other->Exec("BEGIN IMMEDIATE;");
    Run("click upgradeEarnBtn\nwait 0.1\nclick gamePlayBtn\nwait 0.2\nhold 2\nkey C\nwait 4");
    const std::int32_t money = GameManager::Instance()->Money();
    Run("click resultBtn\nwait 2.5");
    // The reload read the values that could not be written.
    EXPECT_EQ(GameManager::Instance()->CurrentLevel(), 2);
    EXPECT_EQ(GameManager::Instance()->Money(), money);
    EXPECT_EQ(store().GetInt("upgrade_earn_level"), 2);
    EXPECT_TRUE(store().HasPending());
    EXPECT_EQ(other->Value("GameLevel"), "<none>");
    const std::vector<std::string> problems = Warnings();
    // The purchase, the run and the completion all had something to save, yet the trouble is told
    // only once.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0],
              "Settings: cannot save the settings in " + file().string() + " (database is locked)");
    other->Exec("COMMIT;");
    // Retried within a second, without another change.
    Run("wait 1.1");
    EXPECT_FALSE(store().HasPending());
    EXPECT_EQ(other->Value("GameLevel"), "2");
    EXPECT_EQ(other->Value("GameMoney"), std::to_string(money));
    EXPECT_EQ(other->Value("upgrade_earn_level"), "2");
    // The values held in memory go with the old session, so this start can only get them from the
    // file.
    other.reset();
    StartHere();
    EXPECT_EQ(GameManager::Instance()->CurrentLevel(), 2);
    EXPECT_EQ(GameManager::Instance()->Money(), money);
}

TEST_F(SaveFolderTest, ASecondCopyOnTheSameFolderPlaysReadOnlyAndWritesNothing) {
    StartHere({{"GameMoney", 5000}});
    Run("click upgradeEarnBtn\nwait 0.1");
    const std::int32_t money = GameManager::Instance()->Money();
    // Shows that the purchase went through, so there is progress for the second copy to start
    // from.
    ASSERT_LT(money, 5000);
    // The second copy is a second launch of the game on the same folder.
    const fs::path script = folder.parent_path() / (folder.filename().string() + ".script");
    // The stream is a temporary and closes at the end of this statement, so the script is complete
    // before the child reads it.
    std::ofstream(script) << "wait 2.5\nclick upgradeStaminaBtn\nwait 0.1\ndump\n"
                             "reload\nwait 2.5\ndump\n";
    // With the leak check on, a leak found in a sanitizer build would change the exit code checked
    // below. Standard error is joined to the pipe because the message is looked for in the same
    // text.
    const std::string command = std::string("ASAN_OPTIONS=detect_leaks=0 '") + PULLRUN_EXE +
                                "' --headless --data '" + folder.string() + "' --resources '" +
                                PULLRUN_RESOURCES_DIR + "' --script '" + script.string() + "' 2>&1";
    std::string said;
    {
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        char buf[512];
        while (std::fgets(buf, sizeof buf, pipe) != nullptr) {
            said += buf;
        }
        // Waits for the second copy to end, so the checks below do not race with it.
        EXPECT_EQ(pclose(pipe), 0) << said;
    }
    fs::remove(script);
    EXPECT_NE(said.find("[error] Settings: another copy of the game is using " + folder.string() +
                        "; playing from its saved progress, and nothing changed here is saved"),
              std::string::npos)
        << said;
    // It says so on screen too, and goes on saying it after a reload.
    std::vector<nlohmann::json> dumps;
    std::istringstream lines(said);
    // A dump is one line that begins with a brace; other output is passed over. The script asks
    // for two, one before and one after the reload.
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.front() == '{') {
            dumps.push_back(nlohmann::json::parse(line));
        }
    }
    ASSERT_EQ(dumps.size(), 2u) << said;
    for (const nlohmann::json& d : dumps) {
        EXPECT_EQ(d["panels"].value(UINoticeStrip::kName, ""), "Show");
        EXPECT_EQ(d["ui"]["texts"][UINoticeStrip::kName],
                  nlohmann::json({{"titleText", GameSession::kSaveHeldElsewhereTitle},
                                  {"messageText", GameSession::kSaveHeldElsewhereMessage},
                                  {"hintText", GameSession::kSaveHeldElsewhereHint}}));
        EXPECT_EQ(d["panels"]["HomePanel"], "Show");
    }
    // The first copy holds the folder, so it must not show the notice itself.
    EXPECT_FALSE(ShowsNotice());
    // The first copy plays on and saves; the second one's purchase never landed.
    Run("click upgradeCountBtn\nwait 1.1");
    const std::int32_t after = GameManager::Instance()->Money();
    EXPECT_LT(after, money);
    runner.reset();
    session.reset();
    {
        OtherProgram other(file());
        EXPECT_EQ(other.Value("GameMoney"), std::to_string(after));
        EXPECT_EQ(other.Value("upgrade_earn_level"), "2");
        EXPECT_EQ(other.Value("upgrade_count_level"), "2");
        // No row at all, rather than a 1: the stamina purchase was made in the second copy alone.
        EXPECT_EQ(other.Value("upgrade_stamina_level"), "<none>");
    }
    // Once the first copy is gone the folder is free again.
    StartHere();
    EXPECT_TRUE(Warnings().empty());
    EXPECT_EQ(GameManager::Instance()->Money(), after);
    EXPECT_FALSE(ShowsNotice());
}

// A row as another program (or an older build) may have left it in the file.
struct StoredRow {
    const char* key;
    const char* columns;  // type, int_value, float_value, text_value
    SettingValue repaired;
    std::vector<std::string> warnings;
};

class StoredRowTest : public SaveFolderTest, public ::testing::WithParamInterface<StoredRow> {};

// The number must be judged whole, before it is cut to 32 bits: 4294967300 is 2^32 + 4 and would
// be cut to 4, a valid animal, whereas the expected result is 1. Text '1200' under the int type is
// taken as 1200 without a warning, but 'abc' falls back to 0.
TEST_P(StoredRowTest, IsReadWholeAndRepairedNamingWhatWasStored) {
    const StoredRow& c = GetParam();
    // This start creates the file and its table for the INSERT. The session must then close, as
    // the row has to be found by a start and not slipped in under a running game.
    StartHere();
    runner.reset();
    session.reset();
    {
        OtherProgram other(file());
        other.Exec(
            ("INSERT INTO prefs VALUES ('" + std::string(c.key) + "', " + c.columns + ")").c_str());
    }
    StartHere();
    EXPECT_EQ(Warnings(), c.warnings);
    EXPECT_EQ(store().Get(c.key), std::optional<SettingValue>(c.repaired));
    EXPECT_TRUE(PlayOffered());
    // Written back: the next start has nothing to say.
    StartHere();
    EXPECT_TRUE(Warnings().empty());
    EXPECT_EQ(store().Get(c.key), std::optional<SettingValue>(c.repaired));
}

// 2^32 + 5, 2^31 and -2^40 do not fit in 32 bits; 3e9 is stored as an integer too.
INSTANTIATE_TEST_SUITE_P(
    Rows, StoredRowTest,
    ::testing::Values(
        StoredRow{"GameMoney",
                  "1, 4294967301, NULL, NULL",
                  kMax,
                  {"Prefs: GameMoney held int 4294967301; using 2147483647"}},
        StoredRow{"GameMoney",
                  "1, 2147483648, NULL, NULL",
                  kMax,
                  {"Prefs: GameMoney held int 2147483648; using 2147483647"}},
        StoredRow{"GameMoney",
                  "1, 3e9, NULL, NULL",
                  kMax,
                  {"Prefs: GameMoney held int 3000000000; using 2147483647"}},
        StoredRow{"GameLevel",
                  "1, -1099511627776, NULL, NULL",
                  1,
                  {"Prefs: GameLevel held int -1099511627776; using 1"}},
        StoredRow{"upgrade_count_level",
                  "1, 4294967301, NULL, NULL",
                  43,
                  {"Prefs: upgrade_count_level held int 4294967301; using 43"}},
        StoredRow{"cur_animal",
                  "1, 4294967300, NULL, NULL",
                  1,
                  {"Prefs: cur_animal held int 4294967300; using 1"}},
        StoredRow{"GameMoney", "1, '1200', NULL, NULL", 1200, {}},
        StoredRow{"GameMoney",
                  "1, 'abc', NULL, NULL",
                  0,
                  {"Prefs: GameMoney held string \"abc\"; using 0"}},
        StoredRow{"GameLevel",
                  "1, X'7A', NULL, NULL",
                  1,
                  {"Prefs: GameLevel held string \"z\"; using 1"}},
        StoredRow{
            "GameMoney", "1, 12.5, NULL, NULL", 13, {"Prefs: GameMoney held float 12.5; using 13"}},
        StoredRow{"highest_record_1",
                  "2, NULL, 1e300, NULL",
                  std::numeric_limits<float>::max(),
                  {"Settings: highest_record_1 held float 1e+300, beyond a float; using "
                   "3.4028235e+38"}}),
    [](const auto& info) { return "Row" + std::to_string(info.index); });

// The saved state a kill test reads back.
struct Saved {
    // ReadSaved fills these by position, so the order must match there; they share one type, and
    // the compiler would not notice a swap.
    std::int32_t money, level, countLevel, earnLevel, staminaLevel, kind, count;
};

// Reads through a store of its own, without a game. A value that was not saved yet reads as in a
// fresh save: no money, and 1 for the rest.
Saved ReadSaved(const fs::path& folder) {
    engine::SqliteSettingsStore s(folder.string());
    return {s.GetInt("GameMoney", 0),
            s.GetInt("GameLevel", 1),
            s.GetInt("upgrade_count_level", 1),
            s.GetInt("upgrade_earn_level", 1),
            s.GetInt("upgrade_stamina_level", 1),
            s.GetInt("cur_animal", 1),
            s.GetInt("cur_animal_count", 1)};
}

// Money plus what the bought upgrades cost: buying moves money into upgrades, so
// this never goes down unless a purchase was half saved.
std::int64_t Worth(const Saved& s, const GameData& gd) {
    // Summed in 64 bits, since money alone can fill 32.
    std::int64_t worth = s.money;
    const auto paid = [&](const std::vector<UpgradeConfig>& table, std::int32_t level) {
        // Level n was paid for with rows 0 to n - 2. Level 1 costs nothing, and level 3 adds rows
        // 0 and 1, as i = 2 fails 4 <= 3.
        for (std::int32_t i = 0; i + 2 <= level; ++i) {
            worth += table[static_cast<std::size_t>(i)].upgradeCost;
        }
    };
    paid(gd.upgradeCountTable, s.countLevel);
    paid(gd.upgradeEarnTable, s.earnLevel);
    paid(gd.upgradeStaminaTable, s.staminaLevel);
    return worth;
}

// A scripted session killed at each of its writes in turn, from a given save.
struct KillCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    std::vector<std::pair<std::string, SettingValue>> save;
    const char* script;
    // What the complete run must end on; no killed run may show a higher level.
    std::int32_t finalLevel;
    std::int32_t finalKind;
};

class KillTest : public SaveFolderTest, public ::testing::WithParamInterface<KillCase> {
protected:
    // Runs the script in a child that dies at write `killAt`: its exit code, or
    // minus the signal that ended it.
    int Play(int killAt) {
        // The parent has no session at this point, so the child is the one that holds the folder.
        const pid_t pid = fork();
        if (pid == 0) {
            GameSession::Options options;
            options.resourcesFolder = PULLRUN_RESOURCES_DIR;
            options.dataFolder = folder.string();
            GameSession game(options);
            auto* sqlite = dynamic_cast<engine::SqliteSettingsStore*>(
                &game.runtime().GetService<engine::Devices>().settings());
            int steps = 0;
            // Set once the session is built, so writes made while building it are not counted.
            // SIGKILL cannot be caught: no destructor runs and no buffer is flushed, as in a
            // sudden crash.
            sqlite->SetWriteHook([&steps, killAt] {
                if (++steps == killAt) {
                    raise(SIGKILL);
                }
            });
            std::ostringstream o, e;
            ScenarioRunner r(game, o, e);
            std::istringstream in(std::string("wait 2.5\n") + GetParam().script);
            const int rc = r.Run(in);
            // Reached only by a child that was not killed; the parent reads the number of writes
            // from here.
            std::ofstream(folder / "steps") << steps;
            // Leaves without destructors or exit handlers, so closing the game adds no write
            // beyond those counted, and the child does not go on to run the parent's remaining
            // tests. Code 3 marks a script that failed.
            _exit(rc == 0 ? 0 : 3);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        // Exit codes run from 0 to 255, so a negative result can only be a signal.
        return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
    }
    // Puts the folder back to the starting save of the case, so that one killed run leaves nothing
    // for the next.
    void Reset() {
        std::error_code ec;
        fs::remove_all(folder, ec);
        engine::SqliteSettingsStore store(folder.string());
        // Declared after the store, so it ends first, while the store is still there.
        engine::SettingsTransaction tx(store);
        for (const auto& [key, value] : GetParam().save) {
            store.Set(key, value);
        }
    }
};

TEST_P(KillTest, LeavesEveryChangeWholeOrNotAtAll) {
    // A full run first, to count the writes.
    Reset();
    // A write number the script does not come near, so this run plays to its end.
    ASSERT_EQ(Play(1 << 30), 0);
    int steps = 0;
    std::ifstream(folder / "steps") >> steps;
    // A script whose clicks missed their buttons would write little and leave hardly a moment to
    // test.
    ASSERT_GT(steps, 10);
    StartHere();  // for the tables
    // Still used after the session is dropped below, so the tables have to outlive it.
    const GameData& gd = *DataMgr::gd();
    const Saved full = ReadSaved(folder);
    EXPECT_EQ(full.level, GetParam().finalLevel);
    EXPECT_EQ(full.kind, GetParam().finalKind);
    runner.reset();
    session.reset();

    Reset();
    // The untouched starting save is the lower bound for the first kill.
    std::int64_t lastWorth = Worth(ReadSaved(folder), gd);
    std::int32_t lastLevel = ReadSaved(folder).level;
    for (int killAt = 1; killAt <= steps; ++killAt) {
        SCOPED_TRACE("killed at write " + std::to_string(killAt) + " of " + std::to_string(steps));
        Reset();
        // An exit code here would mean that the child finished with fewer writes than the first
        // run, so the script has to write the same number of times on each run.
        ASSERT_EQ(Play(killAt), -SIGKILL);
        const Saved s = ReadSaved(folder);
        // The team matches the count level: each step of it is one more animal,
        // and one past a kind's maximum is the next kind's first.
        std::int32_t kind = gd.player.startAnimal;
        std::int32_t count = 1;
        for (std::int32_t l = 1; l < s.countLevel; ++l) {
            const AnimalConfig* k = gd.animalsDic.Find(kind);
            // With a maximum of 3, the step from 3 gives 4 > 3: the team becomes one animal of the
            // next kind.
            if (++count > k->maxCount) {
                kind = k->switchId;
                count = 1;
            }
        }
        EXPECT_EQ(s.kind, kind);
        EXPECT_EQ(s.count, count);
        const std::int64_t worth = Worth(s, gd);
        // A later kill has more writes behind it, so worth and level may stay or rise but not
        // fall. A purchase saved with its price taken but its level missing would lower the worth
        // by that price.
        EXPECT_GE(worth, lastWorth);
        EXPECT_GE(s.level, lastLevel);
        EXPECT_LE(s.level, GetParam().finalLevel);
        lastWorth = worth;
        lastLevel = s.level;
    }
    // Killed at the very last write, the save must already be worth as much as after the complete
    // run.
    EXPECT_EQ(lastWorth, Worth(full, gd));
}

// Seven count purchases bring the first case to kind 3. The second starts at count level 16, which
// the walk in the test must turn into kind 6 with one animal, and its five purchases end on kind
// 7. The waits after a count purchase are part of the case, as they leave time for the team to
// change.
INSTANTIATE_TEST_SUITE_P(
    Sessions, KillTest,
    ::testing::Values(
        // Every upgrade a few times (the herd kinds switch at once, twice), a level
        // completed and NEXT pressed, one more purchase.
        KillCase{"HerdPurchasesAndALevel",
                 {{"GameMoney", 20000}},
                 "click upgradeEarnBtn\nwait 0.1\nclick upgradeStaminaBtn\nwait 0.1\n"
                 "click upgradeCountBtn\nwait 1.1\nclick upgradeCountBtn\nwait 1.1\n"
                 "click upgradeCountBtn\nwait 1.1\nclick upgradeCountBtn\nwait 1.1\n"
                 "click upgradeEarnBtn\nwait 0.1\nclick upgradeCountBtn\nwait 1.1\n"
                 "click upgradeCountBtn\nwait 1.1\nclick upgradeCountBtn\nwait 1.1\n"
                 "click gamePlayBtn\nwait 0.2\nkey C\nwait 4\nclick resultBtn\nwait 2.5\n"
                 "click upgradeStaminaBtn\nwait 0.1\n",
                 2,
                 3},
        // The first dinosaur grows in scale mode and switches after its growth
        // effect: the new kind must be saved with the purchase, not a second later.
        KillCase{"ScaleModeSwitch",
                 {{"GameMoney", 100000}, {"cur_animal", 6}, {"upgrade_count_level", 16}},
                 "click upgradeCountBtn\nwait 1.1\nclick upgradeCountBtn\nwait 1.1\n"
                 "click upgradeCountBtn\nwait 1.1\nclick upgradeCountBtn\nwait 2.5\n"
                 "click upgradeCountBtn\nwait 1.1\n",
                 1,
                 7}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
