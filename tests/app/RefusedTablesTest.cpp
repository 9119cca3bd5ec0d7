/*
 * Starts the game on deliberately altered tables and checks how it gives up. Each test edits the
 * parsed shipped tables, the fixture writes them to a temporary folder, and a session is opened on
 * that folder. Two tests use a value the game refuses and look for the error panel or an autoplay
 * failure; the third uses values that load but give a run without an end. Start must come before
 * Run, which needs the runner it creates.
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
#include "engine/ui/Button.h"
#include "gameplay/GameManager.h"
#include "ui/UIDataErrorPanel.h"
#include "ui/UIManager.h"

namespace fs = std::filesystem;

namespace {

// The game started on the shipped tables with one change, in a resource folder
// of its own (the templates are built in code; only the tables come from disk).
class RefusedTablesTest : public ::testing::Test {
protected:
    RefusedTablesTest() {
        static int counter = 0;
        // The process id keeps test processes running side by side apart, and the counter
        // separates fixtures within one process.
        dir = fs::temp_directory_path() /
              ("pullrun-tables-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
        fs::create_directories(dir / "Data");
    }
    ~RefusedTablesTest() override {
        // The runner was built on the session, so it goes first; the folder goes last, and the
        // error_code overload keeps a failed removal from throwing out of the destructor.
        runner.reset();
        session.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void Start(const std::function<void(nlohmann::json&)>& change) {
        std::ifstream in(fs::path(PULLRUN_RESOURCES_DIR) / "Data" / "GameData.json");
        nlohmann::json tables = nlohmann::json::parse(in);
        change(tables);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the session is created on its folder.
        std::ofstream(dir / "Data" / "GameData.json") << tables.dump();
        GameSession::Options options;
        options.resourcesFolder = dir.string();
        session = std::make_unique<GameSession>(options);
        runner = std::make_unique<ScenarioRunner>(*session, out, err);
    }
    void Run(const std::string& script) {
        std::istringstream in(script);
        // A failed ASSERT here leaves only this helper; the calling test carries on.
        ASSERT_EQ(runner->Run(in), 0) << err.str();
    }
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

    fs::path dir;
    std::ostringstream out, err;
    std::unique_ptr<GameSession> session;
    std::unique_ptr<ScenarioRunner> runner;
};

// A missing restoreSpeed is reported as 0, so the erased field of animals[1] gives the same words
// as the explicit 0 of animals[0].
const char* kNoRecovery =
    "Data/GameData: animals[0].restoreSpeed is 0, not 0.01 to 1000000; "
    "animals[1].restoreSpeed is 0, not 0.01 to 1000000";

TEST_F(RefusedTablesTest, ShowAnErrorScreenInsteadOfAnEmptyHomePanel) {
    Start([](nlohmann::json& t) {
        t["animals"][0]["restoreSpeed"] = 0;
        t["animals"][1].erase("restoreSpeed");
    });
    Run("wait 2.5");
    const auto problems = session->TakeProblems();
    // Both bad values arrive as one problem, joined by a semicolon.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].text, kNoRecovery);
    const nlohmann::json d = nlohmann::json::parse(session->Dump());
    EXPECT_EQ(d["panels"]["DataErrorPanel"], "Show");
    EXPECT_FALSE(d["panels"].contains("HomePanel"));
    auto* panel = dynamic_cast<UIDataErrorPanel*>(
        UIManager::Instance()->GetUIBase(UIDataErrorPanel::kName));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->gameObject()->activeInHierarchy());
    // One problem a line.
    EXPECT_EQ(panel->messageText->text(),
              "Data/GameData: animals[0].restoreSpeed is 0, not 0.01 to 1000000\n"
              "animals[1].restoreSpeed is 0, not 0.01 to 1000000");
    EXPECT_FALSE(ButtonShown("gamePlayBtn"));
}

TEST_F(RefusedTablesTest, AutoplayStopsAtOnceWithTheError) {
    Start([](nlohmann::json& t) {
        t["animals"][0]["restoreSpeed"] = 0;
        t["animals"][1].erase("restoreSpeed");
    });
    std::ostringstream played;
    EXPECT_EQ(RunAutoplay(*session, 3, played), 1);
    EXPECT_EQ(played.str(), std::string("autoplay: the game tables were refused: ") +
                                kNoRecovery + "\n");
    // Within the frames that load the play scene, not the 20 s it waits for a home panel.
    EXPECT_LT(session->runtime().time().frameCount, 10);
}

TEST_F(RefusedTablesTest, AutoplayGivesUpOnARunThatNeverEnds) {
    // Within the bounds, but the team neither tires nor moves on: no drain, and
    // the car holds it back.
    Start([](nlohmann::json& t) {
        // Unlike restoreSpeed, a consumeK of 0 is accepted: autoplay reports its 900 s limit
        // below, not refused tables.
        t["animals"][0]["consumeK"] = 0;
        t["animals"][0]["slowDownK"] = 1;
    });
    std::ostringstream played;
    EXPECT_EQ(RunAutoplay(*session, 1, played), 1);
    EXPECT_EQ(played.str(), "autoplay: level 1 did not end in 900 s of play\n");
    session->TakeProblems();
}

}  // namespace
