#include <gtest/gtest.h>

#include <sstream>

#include "app/GameSession.h"
#include "app/ScenarioRunner.h"
#include "data/DataMgr.h"
#include "engine/device/Devices.h"
#include "engine/settings/SettingsStore.h"
#include "gameplay/ActionEvent.h"
#include "gameplay/AnimalBase.h"
#include "gameplay/GameManager.h"
#include "gameplay/PlayerCtrl.h"

namespace {

// The controller inside the real play scene, with a chosen save.
class PlayerCtrlTest : public ::testing::Test {
protected:
    void Start(std::initializer_list<std::pair<const char*, int>> prefs) {
        runner.reset();
        session.reset();  // one runtime at a time
        GameSession::Options options;
        options.resourcesFolder = PULLRUN_RESOURCES_DIR;
        session = std::make_unique<GameSession>(options);
        auto& store = session->runtime().GetService<engine::Devices>().settings();
        for (const auto& [key, value] : prefs) {
            store.SetInt(key, value);
        }
        runner = std::make_unique<ScenarioRunner>(*session, out, err);
        Run("wait 2.5");
    }
    void Run(const std::string& script) {
        std::istringstream in(script);
        ASSERT_EQ(runner->Run(in), 0) << err.str();
    }
    PlayerCtrl& pc() { return *PlayerCtrl::Instance(); }
    const AnimalConfig& kind() { return *DataMgr::gd()->animalsDic.Find(pc().CurAnimalId()); }

    std::ostringstream out, err;
    std::unique_ptr<GameSession> session;
    std::unique_ptr<ScenarioRunner> runner;
};

TEST_F(PlayerCtrlTest, SpeedAndDrainShareTheResistanceAmongTheAnimals) {
    struct Case {
        int level, animal, count;
    };
    const Case cases[] = {{1, 1, 1}, {3, 1, 3}, {5, 4, 2}, {12, 8, 4}};
    for (const Case& c : cases) {
        Start({{"GameLevel", c.level}, {"cur_animal", c.animal}, {"cur_animal_count", c.count}});
        const GameData& gd = *DataMgr::gd();
        const float r = gd.weightsDic.Find(gd.levelsDic.Find(c.level)->weightId)->resistance;
        const AnimalConfig& k = kind();
        const float n = static_cast<float>(c.count);
        EXPECT_NEAR(pc().CurSpeed(), k.speed - r * k.slowDownK * k.countK / n, 1e-4f) << c.level;
        EXPECT_NEAR(pc().CurReduceSpeed(), k.countK / n * r * k.consumeK, 1e-4f) << c.level;
        EXPECT_FLOAT_EQ(pc().MaxStamina(), k.stamina);
        EXPECT_EQ(pc().FootstepCount(), gd.levelsDic.Find(c.level)->runwayLength * 2);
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
    EXPECT_NEAR(pc().MaxStamina(), std::max(kind().stamina * 0.3f, kind().stamina - 0.15f * steps),
                1e-3f);
}

}  // namespace
