/*
 * Drives the debug panel of the running game by clicking its buttons by name, then checks the
 * effect in the JSON dump, the stored prefs and the live objects. A test usually calls OpenPanel
 * first, which waits for the home panel and presses its debug button. Prefs set by a script are
 * followed by a reload so that the game starts from them. A reload also closes the panel and
 * replaces the scene, so the panel has to be opened and scene objects looked up again afterwards.
 */
#include <gtest/gtest.h>

#include <sstream>

#include <nlohmann/json.hpp>

#include "content/ModelViewer.h"
#include "data/DataMgr.h"
#include "engine/DeveloperTools.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/FrameRateCounter.h"
#include "engine/ui/LogConsole.h"
#include "gameplay/Car.h"
#include "gameplay/GameManager.h"
#include "gameplay/GameScene.h"
#include "gameplay/PlayerCtrl.h"
#include "support/GameHarness.h"
#include "ui/HideOrShowUI.h"
#include "ui/UIGMPanel.h"
#include "ui/UIManager.h"

namespace {

// The debug panel in the real game, headless, on a fresh in-memory save.
class GMPanelTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so no test sees the save of another.
    GMPanelTest() { game.Open(); }
    void Run(const std::string& script) { game.Run(script); }
    nlohmann::json Dump() { return game.Dump(); }
    // Home panel up and its buttons shown, then the debug panel opened.
    void OpenPanel() { Run("wait 2.5\nclick GMBtn"); }
    // Looks the panel up on each call, so no pointer is carried across a reload.
    UIGMPanel& panel() {
        auto* p = UIManager::Instance()->GetUIBase<UIGMPanel>(UIName::GMPanel);
        EXPECT_NE(p, nullptr);
        return *p;
    }
    // Works only while the panel is shown: a hidden panel has no texts in the dump, and converting
    // the missing entry to a string throws.
    std::string GoText() { return Dump()["ui"]["texts"]["GMPanel"]["stipBtnText"]; }

    GameHarness game;
};

TEST_F(GMPanelTest, TheChosenLevelStaysBetweenOneAndTwiceTheTables) {
    OpenPanel();
    // The shipped tables have 12 levels, so the panel reaches level 24.
    ASSERT_EQ(DataMgr::gd()->levels.size(), 12u);
    EXPECT_EQ(panel().MaxLevel(), 24);
    EXPECT_EQ(GoText(), "Go Level 1");
    Run("click reduceLvBtn");
    EXPECT_EQ(GoText(), "Go Level 1");
    Run("click addLvBtn\nclick addLvBtn");
    EXPECT_EQ(GoText(), "Go Level 3");
    // The slider follows the buttons as level / max, here 3 / 24 = 0.125.
    EXPECT_FLOAT_EQ(Dump()["ui"]["sliders"]["lvSlider"].get<float>(), 3.0f / 24.0f);

    // The slider picks max × value, halves to even, never below 1.
    struct Case {
        const char* value;
        const char* shown;
    };
    // With a maximum of 24, 0 gives level 0, which is raised to 1, and 0.1875 gives 4.5, which
    // rounding half up would turn into 5. The fractions are exact in binary, so the halves are
    // true ties.
    const Case cases[] = {
        {"0", "Go Level 1"},      {"0.0625", "Go Level 2"},  // 1.5 rounds to 2
        {"0.1875", "Go Level 4"},                            // 4.5 rounds to 4
        {"0.3125", "Go Level 8"},                            // 7.5 rounds to 8
        {"0.5", "Go Level 12"},   {"1", "Go Level 24"},
    };
    for (const Case& c : cases) {
        Run(std::string("slide lvSlider ") + c.value);
        EXPECT_EQ(GoText(), c.shown) << c.value;
    }
    Run("click addLvBtn");
    EXPECT_EQ(GoText(), "Go Level 24");
    EXPECT_FLOAT_EQ(Dump()["ui"]["sliders"]["lvSlider"].get<float>(), 1.0f);
}

TEST_F(GMPanelTest, TheLevelButtonsAtTheEndsOfTheNumbersStayInRange) {
    // A save at the last level number: "+" must not wrap past it.
    struct Case {
        const char* level;
        const char* button;
        const char* shown;
    };
    // From the same huge level the two buttons differ: "+" is capped at the panel's maximum of 24,
    // while "-" just takes one off and may stay far above it. At level 1 "-" has no effect.
    const Case cases[] = {
        {"2147483647", "addLvBtn", "Go Level 24"},
        {"2147483647", "reduceLvBtn", "Go Level 2147483646"},
        {"1", "reduceLvBtn", "Go Level 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.level) + " " + c.button);
        Run(std::string("set GameLevel int ") + c.level + "\nreload");
        OpenPanel();
        Run(std::string("click ") + c.button);
        EXPECT_EQ(GoText(), c.shown);
        Run("click stipBtn\nwait 0.5");
        // Go stores the chosen level, so a number that had wrapped would show up here as negative.
        EXPECT_GE(Dump()["prefs"]["GameLevel"].get<std::int64_t>(), 1);
    }
}

TEST_F(GMPanelTest, GoRestartsAtTheChosenLevelKeepingMoneyAndUpgrades) {
    Run("set GameMoney int 500\nset upgrade_earn_level int 3\nreload");
    OpenPanel();
    // Six presses from level 1 choose level 7.
    for (int i = 0; i < 6; ++i) {
        Run("click addLvBtn");
    }
    Run("click stipBtn\nwait 0.5");
    const nlohmann::json d = Dump();
    EXPECT_EQ(d["level"], 7);
    EXPECT_EQ(d["money"], 500);
    EXPECT_EQ(d["prefs"]["GameLevel"], 7);
    EXPECT_EQ(d["prefs"]["upgrade_earn_level"], 3);
    // A new scene: the panel is closed again.
    EXPECT_FALSE(d["panels"].contains("GMPanel"));
}

TEST_F(GMPanelTest, ResetWipesTheWholeStoreAndStartsAfresh) {
    // The note entry is a string beside the game's numbers, so the reset is seen to clear the
    // whole store and not just a list of known numbers.
    Run("set GameMoney int 900\nset GameLevel int 5\nset upgrade_count_level int 4\n"
        "set note string kept?\nreload");
    OpenPanel();
    EXPECT_EQ(Dump()["level"], 5);
    // One tap only asks; unanswered, the question goes away and nothing is lost.
    Run("click resetGameBtn\nwait 0.5");
    EXPECT_TRUE(panel().IsResetArmed());
    EXPECT_EQ(Dump()["ui"]["texts"]["GMPanel"]["resetGameBtnText"], UIGMPanel::kResetConfirmText);
    EXPECT_EQ(Dump()["prefs"]["GameMoney"], 900);
    // With the 0.5 s above this makes 3.5 s since the tap, long enough for the question to lapse.
    Run("wait 3");
    EXPECT_FALSE(panel().IsResetArmed());
    EXPECT_EQ(Dump()["ui"]["texts"]["GMPanel"]["resetGameBtnText"], UIGMPanel::kResetText);
    // The second tap comes 3.2 s after the first, too late to confirm it, so it counts as a new
    // first tap and the money stays.
    Run("click resetGameBtn\nwait 3.2\nclick resetGameBtn\nwait 0.5");
    EXPECT_EQ(Dump()["prefs"]["GameMoney"], 900);
    // Closing the panel forgets the question too.
    Run("click hideGMBtn\nwait 0.3\nclick GMBtn\nwait 0.3");
    EXPECT_FALSE(panel().IsResetArmed());
    EXPECT_EQ(Dump()["ui"]["texts"]["GMPanel"]["resetGameBtnText"], UIGMPanel::kResetText);

    // Two taps 0.5 s apart are a confirmed reset.
    Run("click resetGameBtn\nwait 0.5\nclick resetGameBtn\nwait 0.5");
    const nlohmann::json d = Dump();
    EXPECT_EQ(d["level"], 1);
    EXPECT_EQ(d["money"], 0);
    EXPECT_EQ(d["player"]["count"], 1);
    // The keys must be absent, not merely back at their defaults: the new game runs on defaults
    // without writing them.
    for (const char* key : {"note", "GameMoney", "GameLevel", "upgrade_count_level"}) {
        EXPECT_FALSE(d["prefs"].contains(key)) << key;
    }
}

TEST_F(GMPanelTest, HidingTheUiFadesTheListAndSurvivesARestart) {
    OpenPanel();
    auto* hide = UIManager::Instance()->GetUIBase<HideOrShowUI>(UIName::HideOrShowUI);
    ASSERT_NE(hide, nullptr);
    engine::GameObject* element = engine::GameObject::Create("Element");
    hide->UIList.emplace_back(element);

    Run("click hideUIBtn");
    nlohmann::json d = Dump();
    // The button names what the next press will do, so it reads "Show UI" while the interface is
    // hidden. The stored UIStatus is 0 for hidden and 1 for shown.
    EXPECT_EQ(d["ui"]["texts"]["GMPanel"]["hideUIBtnText"], "Show UI");
    EXPECT_EQ(d["prefs"]["UIStatus"], 0);
    // The test adds no CanvasGroup itself; hiding has to provide one. Blocking raycasts must go
    // off along with the alpha, or the invisible element would still catch taps.
    auto* group = element->GetComponent<engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->alpha(), 0.0f);
    EXPECT_FALSE(group->blocksRaycasts());

    // The next start reads the stored state back.
    Run("reload");
    OpenPanel();
    EXPECT_EQ(Dump()["ui"]["texts"]["GMPanel"]["hideUIBtnText"], "Show UI");
    // The list and the element belonged to the scene before the reload, so both are set up again.
    hide = UIManager::Instance()->GetUIBase<HideOrShowUI>(UIName::HideOrShowUI);
    element = engine::GameObject::Create("Element");
    hide->UIList.emplace_back(element);
    // Because the hidden state was read back, this first press shows the interface instead of
    // hiding it.
    Run("click hideUIBtn");
    d = Dump();
    EXPECT_EQ(d["ui"]["texts"]["GMPanel"]["hideUIBtnText"], "Hide UI");
    EXPECT_EQ(d["prefs"]["UIStatus"], 1);
    EXPECT_EQ(element->GetComponent<engine::CanvasGroup>()->alpha(), 1.0f);
}

TEST_F(GMPanelTest, ClosingAndReopeningKeepsOneHandlerPerButtonAndTheHomePanelTakesInputAgain) {
    OpenPanel();
    Run("click addLvBtn\nclick hideGMBtn");
    nlohmann::json d = Dump();
    EXPECT_EQ(d["panels"]["GMPanel"], "Hide");
    EXPECT_FALSE(d["ui"]["texts"].contains("GMPanel"));
    // The home panel is on top again: its debug button works.
    Run("click GMBtn");
    EXPECT_EQ(Dump()["panels"]["GMPanel"], "Show");
    // Reopening shows the game's level again, and one press adds one.
    EXPECT_EQ(GoText(), "Go Level 1");
    // Level 2 was chosen before closing without going there, so the 1 above shows that closing
    // drops the choice. If reopening added a second handler, this single press would lead to 3.
    Run("click addLvBtn");
    EXPECT_EQ(GoText(), "Go Level 2");
}

TEST_F(GMPanelTest, MoneyAndTheAnimalSteps) {
    OpenPanel();
    Run("click addMoneyBtn\nframes 2");
    nlohmann::json d = Dump();
    EXPECT_EQ(d["money"], 10000);
    EXPECT_EQ(d["prefs"]["GameMoney"], 10000);
    EXPECT_EQ(d["ui"]["texts"]["HomePanel"]["moneyText"], "10.0K");

    struct Case {
        const char* button;
        int kind;
    };
    for (const Case& c :
         {Case{"dinosaurButton", 6}, Case{"digimonButton1", 9}, Case{"digimonButton2", 12}}) {
        Run(std::string("click ") + c.button + "\nwait 0.5");
        d = Dump();
        EXPECT_EQ(d["player"]["kind"], c.kind) << c.button;
        EXPECT_EQ(d["prefs"]["cur_animal"], c.kind) << c.button;
        // The next button needs the panel up again, and so does the press after the loop.
        OpenPanel();
    }
    // Read beforehand, so the check holds whichever mode the game starts in. The pref stores the
    // new mode: 1 when it was off, 0 when it was on.
    const bool scale = Dump()["player"]["scaleMode"];
    Run("click upgradeModelBtn\nwait 0.5");
    d = Dump();
    EXPECT_EQ(d["player"]["scaleMode"], !scale);
    EXPECT_EQ(d["prefs"]["upgrade_count_model"], scale ? 0 : 1);
}

TEST_F(GMPanelTest, TheViewerEntryOpensTheModelViewerOnlyWithTheDeveloperTools) {
    // The switch is shared by the whole program and outlives the fixture, so the last line puts it
    // back. The checks in between are EXPECTs, which do not return early and skip that line.
    const bool was = engine::DeveloperTools::Enabled();
    OpenPanel();
    engine::DeveloperTools::SetEnabled(false);
    Run("click viewerBtn\nframes 3");
    EXPECT_EQ(engine::FindObjectOfType<content::ModelViewer>(), nullptr);
    engine::DeveloperTools::SetEnabled(true);
    // The same press as before, on the panel that is still open, so the switch alone makes the
    // difference. The viewer takes the place of the game, hence no GameManager.
    Run("click viewerBtn\nframes 3");
    EXPECT_NE(engine::FindObjectOfType<content::ModelViewer>(), nullptr);
    EXPECT_EQ(engine::FindObjectOfType<GameManager>(), nullptr);
    // Its back button starts the game again.
    Run("click viewerBackBtn\nwait 1");
    EXPECT_EQ(engine::FindObjectOfType<content::ModelViewer>(), nullptr);
    EXPECT_NE(engine::FindObjectOfType<GameManager>(), nullptr);
    engine::DeveloperTools::SetEnabled(was);
}

TEST_F(GMPanelTest, SpeedUpClosesThePanel) {
    OpenPanel();
    Run("click speedBuffBtn\nframes 2");
    const nlohmann::json d = Dump();
    EXPECT_EQ(d["player"]["speedUp"], true);
    EXPECT_EQ(d["panels"]["GMPanel"], "Hide");
}

TEST_F(GMPanelTest, TheCounterTheConsoleAndTheReadOutOutliveThePanel) {
    OpenPanel();
    UIGMPanel& gm = panel();
    // Taken while the panel is open and used after it is hidden: these objects must not depend on
    // the panel staying up.
    engine::FrameRateCounter* fps = gm.fpsCounter.Get();
    engine::LogConsole* console = gm.logConsole.Get();
    ASSERT_NE(fps, nullptr);
    ASSERT_NE(console, nullptr);
    EXPECT_FALSE(fps->isShown());
    EXPECT_FALSE(console->isShown());
    EXPECT_FALSE(Dump()["ui"]["texts"].contains("LogPanel"));

    // Logged while the console is still hidden, so finding the text later shows that it collects
    // messages even when it is not on screen.
    engine::LogWarning("wheel off");
    // 70 frames are a little over a second at 60 a second, which gives the counter time to settle
    // on a reading.
    Run("click fpsBtn\nclick dataLogBtn\nclick showLogBtn\nclick hideGMBtn\nframes 70");
    EXPECT_TRUE(fps->isShown());
    EXPECT_EQ(fps->text(), "60 FPS");
    EXPECT_TRUE(console->isShown());
    EXPECT_NE(console->text().find("wheel off"), std::string::npos) << console->text();
    const nlohmann::json d = Dump();
    ASSERT_TRUE(d["ui"]["texts"].contains("LogPanel"));
    EXPECT_EQ(d["ui"]["texts"]["LogPanel"]["text12"], "精力值：100");
    EXPECT_EQ(d["ui"]["texts"]["LogPanel"]["text14"], "调试数值");

    // Each toggles back off.
    Run("click hideLogBtn\nclick GMBtn\nclick fpsBtn\nclick dataLogBtn");
    EXPECT_FALSE(fps->isShown());
    EXPECT_FALSE(console->isShown());
    EXPECT_FALSE(Dump()["ui"]["texts"].contains("LogPanel"));
}

TEST_F(GMPanelTest, TheSceneryAndCarSwitchesChangeWhatIsShown) {
    OpenPanel();
    PlayerCtrl* player = PlayerCtrl::Instance();
    GameScene* scene = GameScene::Instance();
    ASSERT_NE(player, nullptr);
    // The old car and scenery pointers are only compared later, not followed, since switching may
    // destroy what they point to. The player and scene are used again, so both have to survive the
    // switches.
    const Car* car = player->CurCar();
    const std::int32_t bg = scene->bgLv;
    const engine::GameObject* scenery = scene->bgScene.Get();
    ASSERT_NE(car, nullptr);
    Run("click switchCarBtn\nclick switchBgBtn\nframes 2");
    EXPECT_NE(player->CurCar(), car);
    EXPECT_NE(scene->bgLv, bg);
    EXPECT_NE(scene->bgScene.Get(), scenery);
    // A cleared reference would also differ from the old scenery, so this makes sure that
    // something new took its place.
    ASSERT_NE(scene->bgScene.Get(), nullptr);
    // The panel stays up for more switching.
    EXPECT_EQ(Dump()["panels"]["GMPanel"], "Show");
}

}  // namespace
