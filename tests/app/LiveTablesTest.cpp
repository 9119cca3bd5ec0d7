/*
 * Edits the game's tables on disk while a session runs and checks when the change reaches play. A
 * valid edit waits for the next level load or the reload key; a broken one is refused with a
 * banner while the old tables stay in use. Each test writes the tables into its own folder, opens
 * a session on it, and alternates edits with scripted waits that give the watch time to notice
 * them. State is read back from the session's JSON dump, the settings store and the player
 * singleton, so a session must be open before any of the reading helpers is called.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameSession.h"
#include "app/ScenarioRunner.h"
#include "data/DataMgr.h"
#include "engine/device/Devices.h"
#include "engine/settings/SettingsStore.h"
#include "gameplay/LiveTables.h"
#include "gameplay/PlayerCtrl.h"
#include "support/TablesFolder.h"
#include "ui/UIDataErrorPanel.h"
#include "ui/UIManager.h"
#include "ui/UINoticeStrip.h"

namespace {

using Entries = std::vector<std::pair<std::string, engine::SettingValue>>;

// The game on a resource folder of its own whose tables the test edits while it
// plays, with the watch on as in the developer's window.
class LiveTablesTest : public ::testing::Test {
protected:
    ~LiveTablesTest() override { Close(); }

    // Starts a new session on the test's folder, ending the one before. The settings store belongs
    // to the session, so prefs can only be written once it exists, and they go in before the first
    // script runs.
    void Open(bool watch = true, const Entries& prefs = {}) {
        Close();
        GameSession::Options options;
        options.resourcesFolder = folder.path();
        options.watchTables = watch;
        options.echoLog = false;
        session = std::make_unique<GameSession>(options);
        for (const auto& [key, value] : prefs) {
            Settings().Set(key, value);
        }
        runner = std::make_unique<ScenarioRunner>(*session, out, err);
    }
    // The runner was built on the session, so it has to go first.
    void Close() {
        runner.reset();
        session.reset();
    }
    // A script that fails ends only this function, as ASSERT returns from the function it stands
    // in; the calling test carries on with its next line.
    void Run(const std::string& script) {
        std::istringstream in(script);
        ASSERT_EQ(runner->Run(in), 0) << err.str();
    }
    engine::SettingsStore& Settings() {
        return session->runtime().GetService<engine::Devices>().settings();
    }
    // A copy of every saved key and value, so that two moments can be compared as a whole.
    Entries Saved() {
        Entries all;
        for (const auto& e : Settings().Entries()) {
            all.emplace_back(e.key, e.value);
        }
        return all;
    }
    nlohmann::json Dump() { return nlohmann::json::parse(session->Dump()); }
    // The banner's error, or "" while it is not on screen.
    std::string Banner() {
        const nlohmann::json d = Dump();
        // A panel missing from the dump reads as "", the same as one not shown.
        if (d["panels"].value(UINoticeStrip::kName, "") != "Show") {
            return "";
        }
        return d["ui"]["texts"][UINoticeStrip::kName]["messageText"];
    }
    static void SetDeerSpeed(nlohmann::json& t, double speed) { t["animals"][0]["speed"] = speed; }
    static float Speed() { return PlayerCtrl::Instance()->CurSpeed(); }

    TablesFolder folder;
    std::ostringstream out, err;
    std::unique_ptr<GameSession> session;
    std::unique_ptr<ScenarioRunner> runner;
};

// One deer on level 1's car (resistance 10, slowDownK 0.08): speed - 0.8.
constexpr float kShippedSpeed = 1.2f;
// The same deer with the 3.0 the tests write through SetDeerSpeed: 3.0 - 10 * 0.08 = 2.2.
constexpr float kEditedSpeed = 2.2f;

TEST_F(LiveTablesTest, AnEditedSpeedComesWithTheNextLevelLoad) {
    struct Case {
        const char* how;
        const char* script;
    };
    const Case cases[] = {
        {"retry after a failed run",
         "click gamePlayBtn\nwait 0.2\nkey F\nwait 2.5\nclick resultBtn"},
        {"next after a completed run",
         "click gamePlayBtn\nwait 0.2\nkey C\nwait 3.5\nclick resultBtn"},
        {"the reload key at once", "key R"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Write begins from the shipped tables each time, not from what the file holds, so an
        // empty edit restores them and clears the 3.0 left by the case before.
        folder.Write([](nlohmann::json&) {});
        Open();
        Run("wait 2.5");
        ASSERT_FLOAT_EQ(Speed(), kShippedSpeed);
        folder.Write([](nlohmann::json& t) { SetDeerSpeed(t, 3.0); });
        // Seen, checked and held back: the team in play keeps its tables.
        Run("wait 1");
        EXPECT_FLOAT_EQ(Speed(), kShippedSpeed);
        EXPECT_EQ(Banner(), "");
        Run(std::string(c.script) + "\nwait 2.5");
        EXPECT_FLOAT_EQ(Speed(), kEditedSpeed);
        EXPECT_EQ(Dump()["panels"]["HomePanel"], "Show");
    }
}

TEST_F(LiveTablesTest, ABrokenEditIsRefusedTheTablesStayAndTheBannerSaysWhy) {
    struct Case {
        const char* what;
        std::function<void(TablesFolder&)> write;
        const char* names;  // what the error must name
    };
    const Case cases[] = {
        {"a value out of bounds",
         [](TablesFolder& f) {
             f.Write([](nlohmann::json& t) {
                 // A good change goes in beside the bad one: if the file were taken in part, the
                 // speed would rise to 2.2 and the check after the reload would catch it.
                 SetDeerSpeed(t, 3.0);
                 t["animals"][0]["restoreSpeed"] = 0;
             });
         },
         "animals[0].restoreSpeed is 0, not 0.01 to 1000000"},
        {"a car that is not there",
         [](TablesFolder& f) {
             f.Write([](nlohmann::json& t) { t["levels"][0]["weightId"] = 99; });
         },
         "level 1 names car 99"},
        {"a file cut short while saving", [](TablesFolder& f) { f.WriteText("{\"levels\": ["); },
         "Data/GameData"},
    };
    const Entries progress = {{"GameMoney", 500},
                              {"GameLevel", 1},
                              {"upgrade_earn_level", 3},
                              {"upgrade_stamina_level", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        folder.Write([](nlohmann::json&) {});
        Open(true, progress);
        Run("wait 2.5");
        // Taken after the start, so that anything the game saves while opening is already in it
        // and only later changes count.
        const Entries before = Saved();
        const float speed = Speed();

        c.write(folder);
        Run("wait 1");
        const std::string shown = Banner();
        EXPECT_NE(shown.find(c.names), std::string::npos) << shown;
        // The retry plays on with the tables it had, the banner still up.
        Run("reload\nwait 2.5");
        EXPECT_EQ(Dump()["panels"]["HomePanel"], "Show");
        EXPECT_FALSE(Dump()["panels"].contains("DataErrorPanel"));
        EXPECT_FLOAT_EQ(Speed(), speed);
        EXPECT_EQ(Banner(), shown);
        EXPECT_EQ(UIDataErrorPanel::Lines(DataMgr::ReloadError()), shown);
        // So does the key, which reloads nothing while the file is broken.
        Run("key R\nwait 1");
        EXPECT_EQ(Banner(), shown);
        EXPECT_EQ(Saved(), before);

        // Fixed: the banner goes by itself, the next load brings the fix.
        folder.Write([](nlohmann::json& t) { SetDeerSpeed(t, 3.0); });
        Run("wait 1");
        EXPECT_EQ(Banner(), "");
        // The banner clears as soon as the file reads well, but the new speed still waits for a
        // load.
        Run("reload\nwait 2.5");
        EXPECT_FLOAT_EQ(Speed(), kEditedSpeed);
        EXPECT_TRUE(DataMgr::ReloadError().empty());
        EXPECT_EQ(Saved(), before);
        session->TakeProblems();
    }
}

TEST_F(LiveTablesTest, SavedValuesTheNewTablesNoLongerAllowAreRepairedAsAtStart) {
    // A horse team of three with earnings bought up to level 6.
    Open(true, {{"cur_animal", 2}, {"cur_animal_count", 3}, {"upgrade_earn_level", 6}});
    Run("wait 2.5");
    ASSERT_EQ(PlayerCtrl::Instance()->CurAnimalId(), 2);
    ASSERT_EQ(PlayerCtrl::Instance()->CurAnimals(), 3);
    // Emptied here so that the warnings gathered at the end come from the reload alone.
    session->TakeProblems();
    // Both saved values now lie past their limits: three horses where two are allowed, and
    // earnings level 6 in a table of three rows. The load must bring them down to 2 and 3, in the
    // settings as well as in play, with a warning naming each key.
    folder.Write([](nlohmann::json& t) {
        t["animals"][1]["maxCount"] = 2;
        t["upgradeEarnTable"] = {t["upgradeEarnTable"][0], t["upgradeEarnTable"][1],
                                 t["upgradeEarnTable"][2]};
    });
    Run("wait 1\nreload\nwait 2.5");
    EXPECT_EQ(PlayerCtrl::Instance()->CurAnimals(), 2);
    EXPECT_EQ(Settings().GetInt("cur_animal_count"), 2);
    EXPECT_EQ(Settings().GetInt("upgrade_earn_level"), 3);
    std::string warnings;
    for (const auto& p : session->TakeProblems()) {
        warnings += p.text + "\n";
    }
    EXPECT_NE(warnings.find("cur_animal_count"), std::string::npos) << warnings;
    EXPECT_NE(warnings.find("upgrade_earn_level"), std::string::npos) << warnings;
}

TEST_F(LiveTablesTest, TablesRefusedAtStartComeIntoPlayOnceTheFileIsFixed) {
    folder.Write([](nlohmann::json& t) { t["animals"][0]["restoreSpeed"] = 0; });
    Open();
    Run("wait 2.5");
    EXPECT_EQ(Dump()["panels"]["DataErrorPanel"], "Show");
    // With no earlier tables to play on, the full error panel takes the banner's place.
    EXPECT_EQ(Banner(), "");
    folder.Write([](nlohmann::json&) {});
    // No reload is asked for: once the file is good, the watch alone must bring the game up.
    Run("wait 3");
    EXPECT_EQ(Dump()["panels"]["HomePanel"], "Show");
    EXPECT_FALSE(Dump()["panels"].contains("DataErrorPanel"));
    session->TakeProblems();
}

TEST_F(LiveTablesTest, WithoutTheWatchABrokenEditStillStopsTheGame) {
    // A watched session before must leave no trace in the tables' loader.
    Open(true);
    Run("wait 2.5");
    Open(false);
    Run("wait 2.5");
    EXPECT_EQ(session->liveTables(), nullptr);
    folder.Write([](nlohmann::json& t) { t["animals"][0]["restoreSpeed"] = 0; });
    // Without the watch the key does nothing, so the home panel stays. The reload that follows
    // reads the broken file and ends on the error panel, not the banner.
    Run("key R\nwait 1");
    EXPECT_EQ(Dump()["panels"]["HomePanel"], "Show");
    Run("reload\nwait 2.5");
    EXPECT_EQ(Dump()["panels"]["DataErrorPanel"], "Show");
    EXPECT_EQ(Banner(), "");
    session->TakeProblems();
}

}  // namespace
