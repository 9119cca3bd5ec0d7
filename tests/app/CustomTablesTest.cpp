/*
 * Runs the game on an edited copy of the shipped tables and checks both how bad tables are refused
 * and how extreme but allowed values behave. A test hands Start a function that changes the parsed
 * JSON; Start writes the result into a private temporary folder and builds a session that reads
 * from there. The test then drives that session with script lines through Run or with RunAutoplay,
 * and compares problems, panels, settings and printed text. Start must come first, since the
 * session and runner do not exist before it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Autoplay.h"
#include "app/GameSession.h"
#include "app/ScenarioRunner.h"
#include "data/DataMgr.h"
#include "engine/device/Devices.h"
#include "engine/settings/SettingsStore.h"
#include "engine/ui/Button.h"
#include "gameplay/GameManager.h"
#include "gameplay/PlayerCtrl.h"
#include "ui/UIDataErrorPanel.h"
#include "ui/UIManager.h"

namespace fs = std::filesystem;

namespace {

// The game started on the shipped tables with a change, in a resource folder of
// its own (the templates are built in code; only the tables come from disk).
class CustomTablesTest : public ::testing::Test {
protected:
    CustomTablesTest() {
        static int counter = 0;
        // The process id keeps test programs running side by side apart, and the counter does the
        // same for the fixtures within one program, so no two tests write the same tables.
        dir = fs::temp_directory_path() /
              ("pullrun-tables-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
        fs::create_directories(dir / "Data");
    }
    ~CustomTablesTest() override {
        // The runner was built on a reference to the session, so it goes first, and the session
        // goes before the folder it was started on. The error_code form of remove_all reports a
        // failure instead of throwing out of the destructor.
        runner.reset();
        session.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // May be called again within a test for a fresh session. It parses the shipped file each time,
    // so changes from an earlier call do not add up. The prefs are set once the session exists,
    // because they go into its own settings store.
    void Start(const std::function<void(nlohmann::json&)>& change,
               const std::vector<std::pair<std::string, engine::SettingValue>>& prefs = {}) {
        // Both are cleared up front: assigning a new session directly would construct it while the
        // old one is still alive.
        runner.reset();
        session.reset();
        std::ifstream in(fs::path(PULLRUN_RESOURCES_DIR) / "Data" / "GameData.json");
        nlohmann::json tables = nlohmann::json::parse(in);
        change(tables);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the session is built.
        std::ofstream(dir / "Data" / "GameData.json") << tables.dump();
        GameSession::Options options;
        options.resourcesFolder = dir.string();
        session = std::make_unique<GameSession>(options);
        for (const auto& [key, value] : prefs) {
            session->runtime().GetService<engine::Devices>().settings().Set(key, value);
        }
        runner = std::make_unique<ScenarioRunner>(*session, out, err);
    }
    void Run(const std::string& script) {
        std::istringstream in(script);
        // A failed ASSERT returns from this helper only; the calling test carries on with its next
        // line.
        ASSERT_EQ(runner->Run(in), 0) << err.str();
    }
    // False means either that no such button was found or that it is inactive or disabled.
    static bool ButtonShown(const char* name) {
        std::vector<engine::Button*> buttons;
        engine::FindObjectsOfType<engine::Button>(buttons);
        for (engine::Button* b : buttons) {
            if (b->gameObject()->name() == name && b->isActiveAndEnabled()) {
                return true;
            }
        }
        return false;
    }

    // Members are destroyed in reverse order, so the streams given to the runner must stay
    // declared above it.
    fs::path dir;
    std::ostringstream out, err;
    std::unique_ptr<GameSession> session;
    std::unique_ptr<ScenarioRunner> runner;
};

// The second entry also says 0 although the tests erase that field: a missing number counts as 0
// and fails the same range check.
const char* kNoRecovery =
    "Data/GameData: animals[0].restoreSpeed is 0, not 0.01 to 1000000; "
    "animals[1].restoreSpeed is 0, not 0.01 to 1000000";

TEST_F(CustomTablesTest, ShowAnErrorScreenInsteadOfAnEmptyHomePanel) {
    Start([](nlohmann::json& t) {
        t["animals"][0]["restoreSpeed"] = 0;
        t["animals"][1].erase("restoreSpeed");
    });
    Run("wait 2.5");
    const auto problems = session->TakeProblems();
    // Two bad fields make one problem, with the entries joined by "; ".
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].text, kNoRecovery);
    const nlohmann::json d = nlohmann::json::parse(session->Dump());
    EXPECT_EQ(d["panels"]["DataErrorPanel"], "Show");
    EXPECT_FALSE(d["panels"].contains("HomePanel"));
    auto* panel =
        dynamic_cast<UIDataErrorPanel*>(UIManager::Instance()->GetUIBase(UIDataErrorPanel::kName));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->gameObject()->activeInHierarchy());
    // One problem a line.
    EXPECT_EQ(panel->messageText->text(),
              "Data/GameData: animals[0].restoreSpeed is 0, not 0.01 to 1000000\n"
              "animals[1].restoreSpeed is 0, not 0.01 to 1000000");
    EXPECT_FALSE(ButtonShown("gamePlayBtn"));
}

TEST_F(CustomTablesTest, ModelsThatDoNotExistRefuseTheTablesNamingRecordAndField) {
    Start([](nlohmann::json& t) {
        // Each name is looked up in the folder for its own table, so one bad entry in each covers
        // both lookups.
        t["animals"][2]["name"] = "Animal_Nope";
        t["weights"][0]["name"] = "Car_Nope";
    });
    Run("wait 2.5");
    const auto problems = session->TakeProblems();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].text,
              "Data/GameData: animals[2].name 'Animal_Nope' has no model in Animals; "
              "weights[0].name 'Car_Nope' has no model in Cars");
    const nlohmann::json d = nlohmann::json::parse(session->Dump());
    EXPECT_EQ(d["panels"]["DataErrorPanel"], "Show");
    EXPECT_FALSE(ButtonShown("gamePlayBtn"));
}

TEST_F(CustomTablesTest, AutoplayStopsAtOnceWithTheError) {
    Start([](nlohmann::json& t) {
        t["animals"][0]["restoreSpeed"] = 0;
        t["animals"][1].erase("restoreSpeed");
    });
    std::ostringstream played;
    EXPECT_EQ(RunAutoplay(*session, 3, played), 1);
    EXPECT_EQ(played.str(),
              std::string("autoplay: the game tables were refused: ") + kNoRecovery + "\n");
    // Within the frames that load the play scene, not the 20 s it waits for a home panel.
    EXPECT_LT(session->runtime().time().frameCount, 10);
}

TEST_F(CustomTablesTest, AutoplayGivesUpOnARunThatNeverEnds) {
    // Within the bounds, but the team neither tires nor gets anywhere: no drain,
    // and the car holds the slowest kind allowed to its crawl of 1 mm a second.
    Start([](nlohmann::json& t) {
        t["animals"][0]["consumeK"] = 0;
        t["animals"][0]["slowDownK"] = 1;
        t["animals"][0]["speed"] = 0.01;
    });
    std::ostringstream played;
    EXPECT_EQ(RunAutoplay(*session, 1, played), 1);
    EXPECT_EQ(played.str(), "autoplay: level 1 did not end in 900 s of play\n");
    session->TakeProblems();
}

TEST_F(CustomTablesTest, EveryLevelEndsAtEverySpeedTheTablesAllow) {
    // Fast teams cover metres between two looks of the trigger area: the lines are
    // still reached, however far a step goes.
    for (const float speed : {30.0f, 100.0f}) {
        SCOPED_TRACE(speed);
        std::size_t levels = 0;
        // Captured by reference because levels is filled in while Start runs the change. Taking
        // the count from the table keeps the test in step with it.
        Start([&](nlohmann::json& t) {
            for (nlohmann::json& kind : t["animals"]) {
                kind["speed"] = speed;
            }
            levels = t["levels"].size();
        });
        std::ostringstream played;
        EXPECT_EQ(RunAutoplay(*session, static_cast<int>(levels), played), 0) << played.str();
        EXPECT_EQ(played.str().find("did not end"), std::string::npos) << played.str();
        // Each finished level moves the stored number on by one, so after all of them it is one
        // past the last: 12 levels leave 13.
        EXPECT_EQ(session->runtime().GetService<engine::Devices>().settings().GetInt("GameLevel"),
                  static_cast<std::int32_t>(levels) + 1)
            << played.str();
    }
}

TEST_F(CustomTablesTest, EarningsFromManyBigUpgradesStopAtTheLimit) {
    // 3000 rows of the largest allowed value: 2999 bought rows add 2,999,000,000,
    // past the 2,147,483,647 an int32 holds.
    Start(
        [](nlohmann::json& t) {
            nlohmann::json row = {{"level", 1}, {"upgradeCost", 10}, {"upgradeValue", 1000000}};
            t["upgradeEarnTable"] = std::vector<nlohmann::json>(3000, row);
        },
        {{"upgrade_earn_level", 3000}, {"GameMoney", 2147483000}});
    Run("wait 2.5");
    EXPECT_TRUE(session->TakeProblems().empty());
    PlayerCtrl& pc = *PlayerCtrl::Instance();
    EXPECT_EQ(pc.CurEarnings(), 2147483647);
    // One footstep's pay at the top of the money.
    GameManager::Instance()->AddRescoure(pc.CurEarnings(), ResourceType::Money);
    // The money began at 2,147,483,000, just 647 below the limit, so adding a full payment has to
    // stop at the top instead of wrapping to a negative number.
    EXPECT_EQ(GameManager::Instance()->Money(), 2147483647);
    // One level below, the next row still buys and the sum stays at the top.
    Start(
        [](nlohmann::json& t) {
            nlohmann::json row = {{"level", 1}, {"upgradeCost", 10}, {"upgradeValue", 1000000}};
            t["upgradeEarnTable"] = std::vector<nlohmann::json>(3000, row);
        },
        {{"upgrade_earn_level", 2999}, {"GameMoney", 100}});
    Run("wait 2.5\nclick upgradeEarnBtn\nwait 0.1");
    // Level 2999 already counts 2998 rows, or 2,998,000,000, so the sum is at the limit both
    // before and after this purchase. The money shows that the row was really bought: 100 - 10 =
    // 90.
    EXPECT_EQ(PlayerCtrl::Instance()->CurEarnings(), 2147483647);
    EXPECT_EQ(GameManager::Instance()->Money(), 90);
}

}  // namespace
