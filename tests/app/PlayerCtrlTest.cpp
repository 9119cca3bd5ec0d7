#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>

#include "app/ButtonLookup.h"
#include "data/DataMgr.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/device/Devices.h"
#include "engine/settings/SettingsStore.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/ActionEvent.h"
#include "gameplay/AnimalBase.h"
#include "gameplay/GameManager.h"
#include "gameplay/PlayerCtrl.h"
#include "gameplay/RewardLine.h"
#include "gameplay/TextFormat.h"
#include "support/GameHarness.h"

namespace {

// The controller inside the real play scene, with a chosen save.
class PlayerCtrlTest : public ::testing::Test {
protected:
    void Start(GameHarness::Prefs prefs) {
        game.Open(prefs);
        Run("wait 2.5");
    }
    void Run(const std::string& script) { game.Run(script); }
    PlayerCtrl& pc() { return *PlayerCtrl::Instance(); }
    const AnimalConfig& kind() { return *DataMgr::gd()->animalsDic.Find(pc().CurAnimalId()); }
    std::vector<float> TeamZ() {
        std::vector<float> z;
        for (const auto& a : pc().animalBases) {
            z.push_back(a->transform()->position().z);
        }
        return z;
    }

    GameHarness game;
};

TEST_F(PlayerCtrlTest, SpeedAndDrainShareTheResistanceAmongTheAnimals) {
    struct Case {
        int level, animal, count;
        float speed, drain;  // worked out from the shipped tables
    };
    const Case cases[] = {
        {1, 1, 1, 1.2f, 2.5f},            // deer on the cart: 2 - 10 * 0.08, 10 * 0.25
        {3, 1, 3, 1.626667f, 1.166667f},  // three deer on the wagon (resistance 14)
        {5, 4, 2, 1.7825f, 1.995f},       // two bulls on the truck (19)
        {12, 8, 4, 2.75f, 1.6f},          // four rexes on the tank (40)
        {11, 1, 1, 0.2f, 10.0f},          // a deer on the tank: a crawl, not 2 - 3.2
    };
    for (const Case& c : cases) {
        Start({{"GameLevel", c.level}, {"cur_animal", c.animal}, {"cur_animal_count", c.count}});
        const GameData& gd = *DataMgr::gd();
        const AnimalConfig& k = kind();
        EXPECT_NEAR(pc().CurSpeed(), c.speed, 1e-4f) << c.level;
        EXPECT_NEAR(pc().CurReduceSpeed(), c.drain, 1e-4f) << c.level;
        EXPECT_FLOAT_EQ(pc().MaxStamina(), k.stamina);
        EXPECT_EQ(pc().FootstepCount(), gd.levelsDic.Find(c.level)->runwayLength * 2);
    }
}

TEST_F(PlayerCtrlTest, ATeamTooWeakForItsCarStillCrawlsForwardWhileHeld) {
    // One bull fresh from a switch on the tank (2.4 - 40 * 0.065 = -0.2) and one deer
    // on the bus (2 - 32 * 0.08 = -0.56) crawl at a tenth of their pace.
    const struct {
        int level, animal;
        float speed;
    } cases[] = {{11, 4, 0.24f}, {9, 1, 0.2f}};
    for (const auto& c : cases) {
        Start({{"GameLevel", c.level}, {"cur_animal", c.animal}});
        const std::vector<float> before = TeamZ();
        Run("click gamePlayBtn\nwait 0.2\ndown 540 700\nwait 2");
        // Two seconds at the crawl: 0.48 m or 0.4 m ahead, none of it backwards.
        EXPECT_NEAR(pc().GetMoveDistance(), 2.0f * c.speed, 0.02f) << c.level;
        ASSERT_EQ(TeamZ().size(), before.size());
        EXPECT_NEAR(TeamZ()[0] - before[0], 2.0f * c.speed, 0.02f) << c.level;
        // The feet keep pace with the crawl: 0.24 or 0.2 m/s over 0.5 m per 1 s.
        EXPECT_NEAR(pc().mainAnimal->m_fCurMoveAnimatPower, 2.0f * c.speed, 1e-4f) << c.level;
        Run("up\nframes 2");
    }
}

TEST_F(PlayerCtrlTest, AHerdStandsSideBySideBehindTheMainAnimal) {
    // Five of a kind that grows to five, in herd mode.
    Start({{"cur_animal", 9}, {"cur_animal_count", 5}, {"upgrade_count_model", 0}});
    ASSERT_EQ(pc().animalBases.size(), 5u);
    const engine::Vec3 base = pc().animalBases[0]->transform()->position();
    const float interval = kind().interval;
    const float expected[5][2] = {{0, 0}, {1, -0.2f}, {-1, -0.2f}, {2, -0.4f}, {-2, -0.4f}};
    for (int i = 0; i < 5; ++i) {
        const engine::Vec3 p =
            pc().animalBases[static_cast<std::size_t>(i)]->transform()->position() - base;
        EXPECT_NEAR(p.x, expected[i][0] * interval, 1e-4f) << i;
        EXPECT_NEAR(p.z, expected[i][1], 1e-4f) << i;
    }
    // The main animal is the one nearest the world origin.
    EXPECT_EQ(pc().mainAnimal.Get(), pc().animalBases[0].Get());
}

TEST_F(PlayerCtrlTest, FootstepsAreRecordedAtMostEveryFifteenHundredths) {
    Start({});
    Run("click gamePlayBtn\nwait 0.2\ndown 540 700\nframes 3");
    auto* relay = pc().mainAnimal->gameObject()->GetComponentInChildren<ActionEvent>(true);
    ASSERT_NE(relay, nullptr);
    Run("wait 0.5");  // clear of any recent step
    const std::int32_t money = GameManager::Instance()->Money();
    relay->ValidRecord();
    relay->ValidRecord();  // the same frame: throttled
    Run("wait 0.1");
    relay->ValidRecord();  // 0.1 s later: still throttled
    EXPECT_EQ(GameManager::Instance()->Money() - money, pc().CurEarnings());
    Run("wait 0.1");
    const std::int32_t before = GameManager::Instance()->Money();
    relay->ValidRecord();
    EXPECT_EQ(GameManager::Instance()->Money() - before, pc().CurEarnings());
    // Released, a step records nothing.
    Run("up\nframes 2\nwait 0.2");
    const std::int32_t released = GameManager::Instance()->Money();
    relay->ValidRecord();
    EXPECT_EQ(GameManager::Instance()->Money(), released);
}

TEST_F(PlayerCtrlTest, MaximumStaminaFallsPerFootstepDownToAFloor) {
    Start({});
    Run("click gamePlayBtn\nwait 0.2\nhold 4");
    const int steps = static_cast<int>(GameManager::Instance()->Money() / pc().CurEarnings());
    ASSERT_GT(steps, 0);
    // The deer's 100 loses 0.15 a footstep; a few footsteps stay far from the floor of
    // 30 (which the model's own test walks down to).
    EXPECT_NEAR(pc().MaxStamina(), 100.0f - 0.15f * static_cast<float>(steps), 1e-3f);
}

TEST_F(PlayerCtrlTest, TheBestOfARunIsWhereTheTeamStoppedNotItsLastFootstep) {
    // One deer on the truck: 0.48 m/s and 4.75 a second, so 100 stamina last
    // 21.05 s of holding, 10.1 m; the last recorded footstep lies up to 0.5 m behind.
    Start({{"GameLevel", 5}});
    Run("click gamePlayBtn\nwait 0.5\ndown 540 700\nwait 22");
    ASSERT_TRUE(pc().IsOver());
    const float reached = pc().GetMoveDistance();
    EXPECT_NEAR(reached, 10.1f, 0.05f);
    EXPECT_GT(reached - pc().MoveDistance(), 0.0f);  // part of a step unrecorded
    EXPECT_FLOAT_EQ(game.settings().GetFloat("highest_record_5", 0.0f), reached);
    EXPECT_EQ(pc().DistanceText(), "10.11m \u2014\u2014");

    // A better best stays and is what the text shows.
    Start({{"GameLevel", 5}, {"highest_record_5", 30.0f}});
    Run("click gamePlayBtn\nwait 0.5\ndown 540 700\nwait 22");
    ASSERT_TRUE(pc().IsOver());
    EXPECT_FLOAT_EQ(game.settings().GetFloat("highest_record_5", 0.0f), 30.0f);
    EXPECT_EQ(pc().DistanceText(), "30.00m \u2014\u2014");
}

TEST_F(PlayerCtrlTest, ACompletedRunShowsTheBestItJustSet) {
    // Completed with the debug key after 2 s of holding at 1.2 m/s: 2.4 m, most
    // likely between two footsteps; the text reads what the level saved.
    Start({});
    Run("click gamePlayBtn\nwait 0.5\ndown 540 700\nwait 2\nkey C\nframes 2");
    ASSERT_TRUE(pc().IsOver());
    const float best = game.settings().GetFloat("highest_record_1", 0.0f);
    EXPECT_NEAR(best, 2.4f, 0.05f);
    EXPECT_EQ(pc().DistanceText(), FormatN2(best) + "m \u2014\u2014");
}

// The level setup puts a line worth 50 at the best distance; passing it pays
// that once on top of the footsteps (1 each, and each takes 0.15 off the deer's
// maximum stamina, which counts them).
TEST_F(PlayerCtrlTest, TheBestDistanceLinePaysItsRewardOnceWhenTheTeamPassesIt) {
    Start({{"highest_record_1", 1.5f}});
    std::vector<RewardLine*> lines;
    engine::FindObjectsOfType<RewardLine>(lines);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->GetRewardValue(), 50);
    const auto footsteps = [&] {
        return static_cast<std::int32_t>(std::lround((100.0f - pc().MaxStamina()) / 0.15f));
    };
    const auto money = [] { return GameManager::Instance()->Money(); };
    Run("click gamePlayBtn\nwait 0.2\ndown 540 700\nwait 0.8");
    ASSERT_LT(pc().GetMoveDistance(), 1.3f);
    ASSERT_GT(footsteps(), 0);
    EXPECT_EQ(money(), footsteps() * pc().CurEarnings());
    // Past the line, and on for a few more seconds beyond it.
    Run("wait 3");
    ASSERT_GT(pc().GetMoveDistance(), 3.5f);
    EXPECT_EQ(money(), footsteps() * pc().CurEarnings() + 50);
}

TEST_F(PlayerCtrlTest, HoldingBeforePlayMovesNothingAndCostsNothing) {
    Start({});
    const std::vector<float> before = TeamZ();
    Run("hold 3\nwait 0.2");
    EXPECT_FALSE(pc().IsCanMove());
    EXPECT_FALSE(pc().IsStartMove());
    EXPECT_FLOAT_EQ(pc().curStamina, 100.0f);
    EXPECT_FLOAT_EQ(pc().GetMoveDistance(), 0.0f);
    EXPECT_EQ(GameManager::Instance()->Money(), 0);
    EXPECT_EQ(TeamZ(), before);
}

// One deer on the cart walks 1.2 m/s and takes a 0.5 m footstep every 0.417 s,
// each paying 1, the first halfway through the stride (0.25 m); held, the 100
// stamina drain by 2.5 a second.
TEST_F(PlayerCtrlTest, AFingerAlreadyDownWhenTheRunBeginsWalksWithItsFootsteps) {
    Start({});
    // Down on the frame after the play click, before the run has begun.
    Run("click gamePlayBtn\ndown 540 700\nframes 1");
    ASSERT_FALSE(pc().IsStartMove());
    Run("wait 3");
    EXPECT_TRUE(pc().IsStartMove());
    // Three seconds: 3.6 m and 7 footsteps (the first at 0.21 s).
    EXPECT_NEAR(pc().GetMoveDistance(), 3.6f, 0.1f);
    EXPECT_NEAR(GameManager::Instance()->Money(), 7, 1);
    EXPECT_NEAR(pc().MoveDistance(),
                0.5f * static_cast<float>(GameManager::Instance()->Money()) - 0.25f, 0.05f);
}

TEST_F(PlayerCtrlTest, ASlidingFingerPullsLikeAStillOne) {
    Start({});
    Run("click gamePlayBtn\nwait 0.5\ndown 540 700\nframes 1");
    // Five seconds of a thumb swept 200 px to and fro every frame.
    std::string sweep;
    for (int i = 0; i < 300; ++i) {
        sweep += "move " + std::to_string(i % 2 == 0 ? 340 : 540) + " 700\nframes 1\n";
    }
    Run(sweep);
    EXPECT_NEAR(pc().GetMoveDistance(), 6.0f, 0.1f);
    EXPECT_NEAR(pc().curStamina, 100.0f - 2.5f * 5.0f, 0.2f);
    // Paid by the metre walked, not for walking on the spot: 12 footsteps.
    EXPECT_NEAR(GameManager::Instance()->Money(), 12, 1);
    EXPECT_NEAR(pc().MoveDistance(),
                0.5f * static_cast<float>(GameManager::Instance()->Money()) - 0.25f, 0.05f);
}

TEST_F(PlayerCtrlTest, AReleaseTheGameNeverHearsStillStopsTheTeam) {
    struct Case {
        const char* what;
        std::function<void(GameHarness&)> letGo;
    };
    const Case cases[] = {
        {"cancelled by the system", [](GameHarness&) { engine::Input::Current().FingerCancel(0); }},
        {"lifted over a button",
         [](GameHarness& g) {
             engine::RectTransform* button = FindActiveButtonRect("settingBtn");
             ASSERT_NE(button, nullptr);
             const engine::Vec2 at = button->GetScreenRect().center();
             g.Run("move " + std::to_string(at.x) + " " + std::to_string(at.y) + "\nframes 1\nup");
         }},
    };
    for (const Case& c : cases) {
        Start({});
        Run("click gamePlayBtn\nwait 0.5\ndown 540 700\nwait 2");
        c.letGo(game);
        Run("frames 2");
        EXPECT_FALSE(pc().IsStartMove()) << c.what;
        const std::int32_t money = GameManager::Instance()->Money();
        const float stamina = pc().curStamina;
        const float distance = pc().GetMoveDistance();
        Run("wait 3");
        // Standing and resting: no footsteps paid, 12 stamina a second back (to
        // the worn maximum), and no more than the 0.15 m slide back.
        EXPECT_EQ(GameManager::Instance()->Money(), money) << c.what;
        EXPECT_FLOAT_EQ(pc().curStamina, pc().MaxStamina()) << c.what;
        EXPECT_GT(pc().curStamina, stamina) << c.what;
        EXPECT_LE(pc().GetMoveDistance(), distance) << c.what;
        EXPECT_GE(pc().GetMoveDistance(), distance - 0.16f) << c.what;
    }
}

TEST_F(PlayerCtrlTest, AJitteringThumbStillPullsTheTeam) {
    Start({});
    Run("click gamePlayBtn\nwait 0.2\ndown 540 700\nframes 2");
    // Ten seconds of a resting thumb that reports a pixel or two of movement every frame.
    std::string jitter;
    for (int i = 0; i < 600; ++i) {
        jitter += "move " + std::to_string(540 + (i % 3)) + " " + std::to_string(700 - (i % 2)) +
                  "\nframes 1\n";
    }
    Run(jitter + "up\nframes 2");
    // At 1.2 m/s for ten seconds the deer covers about 12 m.
    EXPECT_GT(pc().GetMoveDistance(), 8.0f);
    EXPECT_GT(GameManager::Instance()->Money(), 16);
    EXPECT_LT(pc().curStamina, 100.0f - 2.5f * 8.0f);
}

}  // namespace
