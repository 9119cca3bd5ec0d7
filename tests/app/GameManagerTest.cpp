/*
 * Plays the whole game through scripts and checks what the manager and the scene hold afterwards:
 * money, saved values, haptics, time away, and the lines and pads a level sets out. Most tests
 * seed saved values through Start, drive the game with Run, then read the singletons or search the
 * scene. The game has to be opened first, because gm() and home() dereference without a check. The
 * broken-tables test opens the game itself, as it needs its own resource folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/DataMgr.h"
#include "data/Prefs.h"
#include "engine/device/Devices.h"
#include "engine/graphics/TextMesh.h"
#include "engine/settings/SettingsStore.h"
#include "gameplay/AnimalBase.h"
#include "gameplay/GameManager.h"
#include "gameplay/GameScene.h"
#include "gameplay/PlayerCtrl.h"
#include "gameplay/RewardLine.h"
#include "gameplay/SpeedUpBuff.h"
#include "gameplay/TargetLine.h"
#include "support/GameHarness.h"
#include "ui/UIHomPanel.h"

namespace {

class GameManagerTest : public ::testing::Test {
protected:
    // Opens a game on the given saved values, installs a recording motor and gives the home panel
    // 2.5 s to come up. A test may call it again to begin afresh; haptics then points at the new
    // recorder.
    void Start(GameHarness::Prefs prefs = {}) {
        game.Open(prefs);
        haptics = &game.devices().Install<engine::FakeHaptics>();
        Run("wait 2.5");
    }
    void Run(const std::string& script) { game.Run(script); }
    GameManager& gm() { return *GameManager::Instance(); }
    UIHomPanel& home() { return *gm().homPanel.Get(); }

    GameHarness game;
    engine::FakeHaptics* haptics = nullptr;
};

TEST_F(GameManagerTest, MoneyIsCountedSpentAndWrittenAtOnce) {
    Start({{"GameMoney", 99}});
    haptics->Clear();
    EXPECT_FALSE(gm().IsEnoughResouce(100, ResourceType::Money));
    EXPECT_TRUE(gm().IsEnoughResouce(0, ResourceType::Money));
    // The stored 99 comes back, not the 500 passed in. Further down a stored 0 wins over it too:
    // zero is a value, not a missing one.
    EXPECT_EQ(gm().GetMoney(500, false), 99);
    gm().AddRescoure(0, ResourceType::Money);
    // Adding nothing must not buzz, or the count of two at the end of the test would be three.
    EXPECT_TRUE(haptics->calls().empty());
    gm().AddRescoure(1, ResourceType::Money);
    EXPECT_TRUE(gm().IsEnoughResouce(100, ResourceType::Money));
    EXPECT_TRUE(gm().UseRescoure(100, ResourceType::Money));
    EXPECT_EQ(gm().Money(), 0);
    EXPECT_EQ(Prefs::GetInt("GameMoney", -1), 0);
    EXPECT_EQ(gm().GetMoney(500, false), 0);
    EXPECT_EQ(haptics->calls().size(), 2u);  // one per payment, one per purchase
    EXPECT_FALSE(gm().UseRescoure(5, ResourceType::Money));
}

TEST_F(GameManagerTest, HapticsOffReachesNoMotor) {
    Start({{"GameHaptics", 0}, {"GameMoney", 10}});
    haptics->Clear();
    gm().AddRescoure(5, ResourceType::Money);
    gm().LightShake();
    gm().TriggerHeavyImpact();
    EXPECT_TRUE(haptics->calls().empty());
    EXPECT_FALSE(gm().IsHapticsOn());
}

TEST_F(GameManagerTest, OfflineTimeCountsWholeSecondsAwayOfAtLeastOne) {
    Start();
    Run("focus off\nclock +2500\nfocus on");
    EXPECT_EQ(gm().OfflineTime(), 2);
    // 2500 ms away gave 2 whole seconds; 800 ms holds none, so the earlier 2 stays instead of
    // becoming 0.
    Run("focus off\nclock +800\nfocus on");
    EXPECT_EQ(gm().OfflineTime(), 2);
    EXPECT_FALSE(Prefs::GetString("offline_timestamp").empty());
}

TEST_F(GameManagerTest, StampsOutsideThePastAreClampedBeforeTheDifference) {
    // Before 1970 counts as 1970, after now as now: no difference can overflow.
    Start({{"offline_timestamp", std::string("0")}});
    Run("focus on");
    // Measured with a stamp of 0, so the cases below need no fixed number for the time since 1970.
    const std::int32_t from1970 = gm().OfflineTime();
    struct Case {
        const char* stamp;
        bool as1970;
    };
    const Case cases[] = {
        {"-9223372036854775808", true},
        {"-1", true},
        {"9223372036854775807", false},
        {"99999999999999", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stamp);
        Start({{"offline_timestamp", std::string(c.stamp)}});
        Run("focus on");
        // A stamp of -1 must give the same as 0, while one far ahead is pulled back to now,
        // leaving a difference of 0.
        EXPECT_EQ(gm().OfflineTime(), c.as1970 ? from1970 : 0);
    }
}

TEST_F(GameManagerTest, LevelNumbersPastTheTableCycleAndKeepTheirOwnRecord) {
    const auto levels = 12;
    // Level 15 plays row 3 of the 12 (15 - 12), but its record is read under 15. The line must
    // stand at 20.5; the 7.0 saved for level 3 would expose a mix-up.
    Start({{"GameLevel", levels + 3}, {"highest_record_15", 20.5f}, {"highest_record_3", 7.0f}});
    const LevelConfig* level = GameScene::Instance()->level;
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->id, 3);
    std::vector<RewardLine*> lines;
    engine::FindObjectsOfType<RewardLine>(lines);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_FLOAT_EQ(lines[0]->transform()->position().z, 20.5f);
    EXPECT_EQ(lines[0]->GetRewardValue(), 50);
    auto* text = lines[0]->gameObject()->GetComponentInChildren<engine::TextMesh>(true);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "HIGHEST SCORE\n-----------------\n20.50m");
    std::vector<TargetLine*> targets;
    engine::FindObjectsOfType<TargetLine>(targets);
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_FLOAT_EQ(targets[0]->transform()->position().z, static_cast<float>(level->runwayLength));
    std::vector<::SpeedUpBuff*> pads;
    engine::FindObjectsOfType<::SpeedUpBuff>(pads);
    ASSERT_EQ(pads.size(), level->speedUpBuffs.size());
    for (std::size_t i = 0; i < pads.size(); ++i) {
        EXPECT_FLOAT_EQ(pads[i]->transform()->position().z, level->speedUpBuffs[i]);
    }
}

TEST_F(GameManagerTest, NoRecordLineWhenTheBestIsTooSmallOrAtTheEnd) {
    // The record is seeded for level 1, which is played when no level is saved. 0 and 0.5 are too
    // small for a line, 39.96 is too near the end.
    for (float best : {0.0f, 0.5f, 39.96f}) {
        Start({{"highest_record_1", best}});
        std::vector<RewardLine*> lines;
        engine::FindObjectsOfType<RewardLine>(lines);
        EXPECT_TRUE(lines.empty()) << best;
    }
}

TEST_F(GameManagerTest, TheHomePanelShowsMoneyShortAndUpgradesAtTheirEnd) {
    Start({{"GameMoney", 1500}, {"upgrade_earn_level", 30}});
    EXPECT_EQ(home().moneyText->text(), "1.5K");
    UIUpgradeBtn* earn = home().upgradeEarnBtn.Get();
    ASSERT_NE(earn, nullptr);
    EXPECT_EQ(earn->needText->text(), "MAX");
    EXPECT_EQ(earn->tipText->text(), "");
    UIUpgradeBtn* count = home().upgradeCountBtn.Get();
    const UpgradeConfig* row = PlayerCtrl::Instance()->GetUpgradeMessage(UpgradeType::Count);
    ASSERT_NE(row, nullptr);
    std::string cost = "$";
    cost += std::to_string(row->upgradeCost);
    EXPECT_EQ(count->needText->text(), cost);
    EXPECT_EQ(count->tipText->text(), "+1");
    // Refusals within 0.2 s give one not-enough cue.
    Start({{"GameMoney", 0}});
    auto* anim = home().moneyAnimator.Get();
    ASSERT_NE(anim, nullptr);
    Run("click upgradeStaminaBtn");
    EXPECT_EQ(home().notEnonghPlayDelayTags.size(), 1u);
    // This click falls within 0.2 s of the first; waiting 0.3 s outlasts the delay, so the list
    // must be empty again.
    Run("click upgradeStaminaBtn\nwait 0.3");
    EXPECT_TRUE(home().notEnonghPlayDelayTags.empty());
}

TEST_F(GameManagerTest, BrokenTablesBuildNoPlayScene) {
    const std::string dir = ::testing::TempDir() + "pullrun-broken-res";
    std::filesystem::create_directories(dir + "/Data");
    std::ofstream(dir + "/Data/GameData.json") << R"({"levels": [ {"id": 1,, ]})";
    game.Open({}, dir);
    Run("wait 1");
    const auto problems = game.session().TakeProblems();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].text.rfind("Data/GameData: line 1", 0), 0u) << problems[0].text;
    EXPECT_FALSE(GameManager::Instance()->IsStarted());
    EXPECT_EQ(GameScene::Instance()->level, nullptr);
    std::vector<AnimalBase*> animals;
    engine::FindObjectsOfType<AnimalBase>(animals);
    EXPECT_TRUE(animals.empty());
    std::filesystem::remove_all(dir);
}

}  // namespace
