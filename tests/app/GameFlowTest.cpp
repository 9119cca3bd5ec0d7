#include <gtest/gtest.h>

#include <sstream>

#include <nlohmann/json.hpp>

#include "data/DataMgr.h"
#include "data/Prefs.h"
#include "engine/Camera.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "engine/device/Devices.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/settings/SettingsStore.h"
#include "gameplay/AnimalBase.h"
#include "gameplay/CameraCenter.h"
#include "gameplay/Car.h"
#include "gameplay/GameManager.h"
#include "gameplay/GameScene.h"
#include "gameplay/PlayerCtrl.h"
#include "gameplay/SpeedUpBuff.h"
#include "support/GameHarness.h"
#include "ui/UIHomPanel.h"

namespace {

// The real game, headless, on a fresh in-memory save.
class GameFlowTest : public ::testing::Test {
protected:
    void SetUp() override { Start(); }
    void Start() { game.Open(); }
    // Runs script lines; fails the test on a bad line.
    void Run(const std::string& script) { game.Run(script); }
    nlohmann::json Dump() { return game.Dump(); }
    PlayerCtrl& player() { return *PlayerCtrl::Instance(); }
    // Home panel up, camera at the run view, upgrade row shown.
    void ToHome() { Run("wait 2.5"); }

    GameHarness game;
};

TEST_F(GameFlowTest, AFreshInstallShowsLevelOneAtHomeAndTheCameraReachesTheRunView) {
    ToHome();
    const nlohmann::json d = Dump();
    EXPECT_EQ(d["scene"], "PlayScene");
    EXPECT_EQ(d["level"], 1);
    EXPECT_EQ(d["money"], 0);
    EXPECT_EQ(d["panels"]["HomePanel"], "Show");
    EXPECT_EQ(d["camera"], "Gaming");
    EXPECT_EQ(d["player"]["count"], 1);
    EXPECT_EQ(d["player"]["canMove"], false);
    EXPECT_TRUE(d["log"].empty()) << d["log"].dump();
    ASSERT_GE(d["analytics"].size(), 2u);
    EXPECT_EQ(d["analytics"][0], nlohmann::json::parse(R"({"type":"init"})"));
    EXPECT_EQ(d["analytics"][1],
              nlohmann::json::parse(R"({"type":"progression","status":"start","level":"1"})"));
    auto* home = dynamic_cast<UIHomPanel*>(GameManager::Instance()->homPanel.Get());
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->levelText->text(), "Level 1");
    EXPECT_EQ(home->moneyText->text(), "0");
}

TEST_F(GameFlowTest, HoldingPaysForEveryRecordedFootstepAndStoresTheBest) {
    ToHome();
    Run("click gamePlayBtn\nwait 0.2\nhold 3\nwait 0.5");
    const nlohmann::json d = Dump();
    const float distance = d["player"]["distance"];
    const int money = d["money"];
    const int earnings = d["player"]["earnings"];
    EXPECT_GT(distance, 1.0f);
    // One payment per recorded 0.5 m footstep.
    EXPECT_GT(money, 0);
    EXPECT_EQ(money % earnings, 0);
    EXPECT_NEAR(money / earnings, player().MoveDistance() / 0.5f, 2.0f);
    EXPECT_EQ(d["prefs"]["GameMoney"], money);
    EXPECT_NEAR(d["prefs"]["highest_record_1"].get<float>(), player().MoveDistance(), 0.01f);
    EXPECT_EQ(d["player"]["startMove"], false);
}

TEST_F(GameFlowTest, TheTargetLineCompletesTheLevelAndNextAdvances) {
    ToHome();
    Run("click gamePlayBtn\nwait 0.2");
    // Hold in stretches with rests, like a careful player.
    for (int i = 0; i < 12 && !player().IsOver(); ++i) {
        Run("hold 8\nwait 6");
    }
    ASSERT_TRUE(player().IsOver());
    Run("wait 3");
    nlohmann::json d = Dump();
    EXPECT_EQ(d["panels"]["ResultPanel"], "Show");
    EXPECT_EQ(d["analytics"].back(),
              nlohmann::json::parse(R"({"type":"progression","status":"complete","level":"1"})"));
    Run("click resultBtn\nwait 1");
    d = Dump();
    EXPECT_EQ(d["prefs"]["GameLevel"], 2);
    EXPECT_EQ(d["level"], 2);
    EXPECT_EQ(d["analytics"].back(),
              nlohmann::json::parse(R"({"type":"progression","status":"start","level":"2"})"));
}

// Where the finish swing leaves the camera, for the first kind and for the kinds
// that bring their own success framing.
TEST_F(GameFlowTest, TheSuccessViewEndsAboveTheGroundLookingBackAtTheTeam) {
    for (int kind : {1, 7, 8, 12}) {
        SCOPED_TRACE(kind);
        Start();
        game.settings().SetInt(PlayerCtrl::CUR_ANIMAL, kind);
        Run("wait 2.5\nclick gamePlayBtn\nwait 0.2\nhold 1\nkey C\nwait 0.8");
        ASSERT_EQ(Dump()["camera"], "Success");
        engine::Camera* cam = engine::Camera::Main();
        ASSERT_NE(cam, nullptr);
        AnimalBase* main = player().mainAnimal.Get();
        ASSERT_NE(main, nullptr);
        const engine::Vec3 eye = cam->transform()->position();
        // Above the runway (its surface is at y = 0), not under it.
        EXPECT_GT(eye.y, 0.5f);
        // Level or looking down, never up from below.
        EXPECT_LE(cam->transform()->forward().y, 1e-4f);
        // In front of the team, facing back at it, with the main animal on screen.
        EXPECT_GT(eye.z, main->transform()->position().z + 2.0f);
        EXPECT_LT(cam->transform()->forward().z, -0.9f);
        const engine::Vec3 at =
            cam->WorldToViewportPoint(main->transform()->position() + engine::Vec3(0, 0.5f, 0));
        EXPECT_GT(at.z, 0.0f);
        EXPECT_GT(at.x, 0.2f);
        EXPECT_LT(at.x, 0.8f);
        EXPECT_GT(at.y, 0.1f);
        EXPECT_LT(at.y, 0.9f);
    }
}

TEST_F(GameFlowTest, RunningOutOfStaminaFailsTheRunOnce) {
    ToHome();
    // Holding without a break on level 5's heavy car: the stamina runs out first.
    game.settings().SetInt("GameLevel", 5);
    Run("reload\nwait 2.5");
    Run("click gamePlayBtn\nwait 0.2\ndown 540 700\nwait 60\nup\nwait 2");
    const nlohmann::json d = Dump();
    int fails = 0;
    for (const auto& e : d["analytics"]) {
        fails += e.value("status", "") == "fail" ? 1 : 0;
    }
    EXPECT_EQ(fails, 1);
    EXPECT_EQ(d["panels"]["ResultPanel"], "Show");
    EXPECT_EQ(d["player"]["stamina"], 0.0f);
    EXPECT_EQ(d["player"]["over"], true);
    EXPECT_LT(player().GetMoveDistance(), 74.0f);
    // Retry reloads the same level and starts it again.
    Run("click resultBtn\nwait 1");
    EXPECT_EQ(Dump()["analytics"].back(),
              nlohmann::json::parse(R"({"type":"progression","status":"start","level":"5"})"));
}

TEST_F(GameFlowTest, UpgradesChangeTheTeamAndSendTheirEvents) {
    game.settings().SetInt("GameMoney", 100000);
    Run("reload\nwait 2.5");
    const float speed1 = player().CurSpeed();
    const float drain1 = player().CurReduceSpeed();
    const int earn1 = player().CurEarnings();
    const float stamina1 = player().InitialStamina();
    Run("click upgradeCountBtn\nwait 1.2\nclick upgradeEarnBtn\nclick upgradeStaminaBtn\nwait 0.2");
    EXPECT_EQ(player().CurAnimals(), 2);
    EXPECT_GT(player().CurSpeed(), speed1);
    EXPECT_LT(player().CurReduceSpeed(), drain1);
    EXPECT_EQ(player().CurEarnings(), earn1 + 1);
    EXPECT_FLOAT_EQ(player().InitialStamina(), stamina1 + 10.0f);
    const nlohmann::json d = Dump();
    EXPECT_EQ(d["prefs"]["upgrade_count_level"], 2);
    EXPECT_EQ(d["prefs"]["cur_animal_count"], 2);
    EXPECT_EQ(d["prefs"]["upgrade_earn_level"], 2);
    EXPECT_EQ(d["prefs"]["upgrade_stamina_level"], 2);
    std::vector<std::string> design;
    for (const auto& e : d["analytics"]) {
        if (e["type"] == "design") {
            design.push_back(e["id"]);
        }
    }
    EXPECT_EQ(design,
              (std::vector<std::string>{"upgrade_count_2", "upgrade_earn_2", "upgrade_stamina_2"}));
    // The herd stands side by side, the second a little behind on the right.
    ASSERT_EQ(d["player"]["team"].size(), 2u);
    const auto& a = d["player"]["team"][0];
    const auto& b = d["player"]["team"][1];
    EXPECT_NEAR(b[0].get<float>() - a[0].get<float>(), 1.0f, 1e-3f);
    EXPECT_NEAR(b[2].get<float>() - a[2].get<float>(), -0.2f, 1e-3f);
}

TEST_F(GameFlowTest, TheCountUpgradePastTheMaximumSwitchesToTheNextKind) {
    auto& store = game.settings();
    store.SetInt("GameMoney", 100000);
    store.SetInt("cur_animal_count", 3);
    store.SetInt("upgrade_count_level", 3);
    Run("reload\nwait 2.5");
    ASSERT_EQ(player().CurAnimals(), 3);
    bool next = false;
    EXPECT_EQ(player().TryGetAnimalHeadUIName(next), "Head_Horse");
    EXPECT_TRUE(next);
    Run("click upgradeCountBtn\nwait 3");
    const nlohmann::json d = Dump();
    EXPECT_EQ(d["player"]["kind"], 2);
    EXPECT_EQ(d["player"]["count"], 1);
    EXPECT_EQ(d["prefs"]["cur_animal"], 2);
    EXPECT_EQ(d["prefs"]["cur_animal_count"], 1);
    EXPECT_EQ(d["player"]["team"].size(), 1u);
    // The old team and car are gone, the controller and the new car stay.
    EXPECT_NE(player().CurCar(), nullptr);
    std::vector<AnimalBase*> animals;
    engine::FindObjectsOfType<AnimalBase>(animals);
    EXPECT_EQ(animals.size(), 1u);
    EXPECT_TRUE(d["log"].empty()) << d["log"].dump();
}

TEST_F(GameFlowTest, ATappedSpeedUpPadBoostsAndRefills) {
    ToHome();
    Run("click gamePlayBtn\nwait 0.2\nhold 2\nwait 0.2");
    const float speed = player().CurSpeed();
    const float drain = player().CurReduceSpeed();
    ASSERT_LT(player().curStamina, player().MaxStamina());
    // Put a pad where the camera looks and tap it on the screen.
    engine::Camera* cam = engine::Camera::Main();
    ASSERT_NE(cam, nullptr);
    auto pad = engine::Resources::Current().Load<engine::Template>("Items/SpeedUpBuff");
    ASSERT_NE(pad, nullptr);
    engine::GameObject* copy = pad->Instantiate();
    const engine::Vec3 at = cam->transform()->position() + cam->transform()->forward() * 6.0f;
    copy->transform()->SetPosition(at);
    const engine::Vec3 screen = cam->WorldToScreenPoint(at);
    Run("frames 1\ndown " + std::to_string(screen.x) + " " + std::to_string(screen.y) +
        "\nframes 2\nup\nframes 1");
    EXPECT_TRUE(player().IsSpeedUp());
    const SpeedUpBuffConfig& cfg = DataMgr::gd()->speedUpBuff;
    EXPECT_NEAR(player().CurSpeed(), speed * cfg.speedUpValue, 1e-3f);
    EXPECT_NEAR(player().CurReduceSpeed(), drain * cfg.reduceConsumeValue, 1e-3f);
    // The boost refills the stamina and its end refills it again.
    Run("hold 1");
    Run("wait " + std::to_string(cfg.duration + 0.5f));
    EXPECT_FALSE(player().IsSpeedUp());
    EXPECT_NEAR(player().CurSpeed(), speed, 1e-3f);
    EXPECT_FLOAT_EQ(player().curStamina, player().MaxStamina());
}

TEST_F(GameFlowTest, ATapOnTheCarGrantsNoSpeedUp) {
    ToHome();
    Run("click gamePlayBtn\nwait 0.2\nhold 2\nwait 0.2");
    const float speed = player().CurSpeed();
    const float stamina = player().curStamina;
    engine::Camera* cam = engine::Camera::Main();
    ASSERT_NE(cam, nullptr);
    ASSERT_NE(player().CurCar(), nullptr);
    auto* body = player().CurCar()->GetComponent<engine::BoxCollider>();
    ASSERT_NE(body, nullptr);
    const engine::Vec3 screen = cam->WorldToScreenPoint(body->bounds().center);
    // The tap really lands on the car: it is the first shape under the finger.
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::Raycast(cam->ScreenPointToRay(screen), hit));
    ASSERT_EQ(hit.gameObject(), body->gameObject());
    Run("frames 1\ndown " + std::to_string(screen.x) + " " + std::to_string(screen.y) +
        "\nframes 2\nup\nframes 1");
    EXPECT_FALSE(player().IsSpeedUp());
    EXPECT_FLOAT_EQ(player().CurSpeed(), speed);
    // Released, the stamina only recovers at its pace: not refilled.
    EXPECT_LT(player().curStamina, stamina + 1.0f);
}

}  // namespace
