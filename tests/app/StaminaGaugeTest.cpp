#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "content/EffectModels.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "gameplay/PlayerCtrl.h"
#include "support/GameHarness.h"

namespace {

struct Gauge {
    float bar = -1.0f;   // staminaBar's fill
    float lost = -1.0f;  // staminaLost's fill
    float stamina = 0.0f;
    float max = 0.0f;
    bool lowShown = false;
};

Gauge Read(GameHarness& game) {
    const nlohmann::json d = game.Dump();
    Gauge g;
    const auto& fills = d["ui"]["fills"]["GamePanel"];
    g.bar = fills.value("staminaBar", -1.0f);
    g.lost = fills.value("staminaLost", -1.0f);
    g.stamina = d["player"]["stamina"].get<float>();
    g.max = d["player"]["maxStamina"].get<float>();
    g.lowShown = d["ui"]["texts"]["GamePanel"].contains("lowText");
    return g;
}

// The bar is the stamina over the initial stamina; the lost part is what the
// footsteps took off the maximum, so the bar can never refill past it.
void ExpectFollows(const Gauge& g, float initial) {
    EXPECT_NEAR(g.bar, g.stamina / initial, 1e-4f);
    EXPECT_NEAR(g.lost, 1.0f - g.max / initial, 1e-4f);
    EXPECT_LE(g.bar, 1.0f - g.lost + 1e-4f);
}

TEST(StaminaGaugeTest, FollowsStaminaAndItsShrinkingMaximumThroughHoldRestAndSpeedUp) {
    GameHarness game;
    game.Open();
    game.Run("wait 2.5\nclick gamePlayBtn\nwait 0.5\n");
    const float initial = PlayerCtrl::Instance()->InitialStamina();
    ASSERT_GT(initial, 0.0f);
    const Gauge start = Read(game);
    EXPECT_FLOAT_EQ(start.bar, 1.0f);
    EXPECT_FLOAT_EQ(start.lost, 0.0f);

    // A hold drains it and its footsteps shrink the maximum.
    game.Run("down 540 960\nwait 3\n");
    const Gauge held = Read(game);
    ExpectFollows(held, initial);
    EXPECT_LT(held.bar, 0.95f);
    EXPECT_GT(held.lost, 0.0f);

    // A rest refills it up to the lowered maximum, and the maximum stays put.
    game.Run("up\nwait 1\n");
    const Gauge resting = Read(game);
    ExpectFollows(resting, initial);
    EXPECT_GT(resting.bar, held.bar);
    EXPECT_FLOAT_EQ(resting.lost, held.lost);
    game.Run("wait 60\n");
    const Gauge rested = Read(game);
    ExpectFollows(rested, initial);
    EXPECT_NEAR(rested.bar, 1.0f - rested.lost, 1e-4f);

    // One more footstep takes exactly 0.15 off the maximum.
    game.Run("down 540 960\nframes 1\n");
    const float before = Read(game).lost;
    const float maxBefore = PlayerCtrl::Instance()->MaxStamina();
    for (int i = 0; i < 240 && PlayerCtrl::Instance()->MaxStamina() == maxBefore; ++i) {
        game.Run("frames 1\n");
    }
    EXPECT_NEAR(Read(game).lost - before, 0.15f / initial, 1e-5f);

    // A speed-up refills stamina and the maximum at once.
    PlayerCtrl::Instance()->SpeedUpBuff();
    game.Run("frames 1\n");
    const Gauge boosted = Read(game);
    ExpectFollows(boosted, initial);
    EXPECT_GT(boosted.bar, 0.99f);
    EXPECT_FLOAT_EQ(boosted.lost, 0.0f);
}

// Held long enough the gauge warns in words before the team is tired (a fifth of
// its stamina) and well before it stops; a rest takes the warning away.
TEST(StaminaGaugeTest, WarnsBeforeTheTeamIsTired) {
    GameHarness game;
    game.Open();
    game.Run("wait 2.5\nclick gamePlayBtn\nwait 0.5\ndown 540 960\n");
    const float initial = PlayerCtrl::Instance()->InitialStamina();
    bool warned = false;
    float warnedAt = 0.0f;
    for (int i = 0; i < 60 * 120 && !PlayerCtrl::Instance()->IsOver(); ++i) {
        game.Run("frames 1\n");
        const Gauge g = Read(game);
        if (g.lowShown) {
            warned = true;
            warnedAt = g.stamina / initial;
            break;
        }
        EXPECT_GE(g.stamina / initial, 0.34f);
    }
    ASSERT_TRUE(warned);
    EXPECT_GT(warnedAt, 0.2f);
    EXPECT_FALSE(PlayerCtrl::Instance()->IsOver());
    game.Run("up\nwait 5\n");
    EXPECT_FALSE(Read(game).lowShown);
}

// Once the team is tired the symbol over the main animal shows its mark (bar and
// dot) on the side the run camera sees, nearer to it than the white badge.
TEST(StaminaGaugeTest, TheTiredMarkFacesTheCamera) {
    GameHarness game;
    game.Open();
    game.Run("wait 2.5\nclick gamePlayBtn\nwait 0.5\ndown 540 960\n");
    engine::Transform* symbol = nullptr;
    for (int i = 0; i < 60 * 120 && symbol == nullptr && !PlayerCtrl::Instance()->IsOver(); ++i) {
        game.Run("frames 1\n");
        // The symbol bobs over the head.
        std::vector<content::Hover*> bobbing;
        engine::FindObjectsOfType<content::Hover>(bobbing);
        for (content::Hover* f : bobbing) {
            if (f->transform()->Find("Bar") != nullptr) {
                symbol = f->transform();
            }
        }
    }
    ASSERT_NE(symbol, nullptr) << "the tired symbol never showed";
    game.Run("frames 2\n");
    const engine::Camera* camera = engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    const engine::Vec3 eye = camera->transform()->position();
    const float bar = glm::distance(eye, symbol->Find("Bar")->position());
    const float dot = glm::distance(eye, symbol->Find("Dot")->position());
    const float badge = glm::distance(eye, symbol->Find("Badge")->position());
    EXPECT_LT(bar, badge);
    EXPECT_LT(dot, badge);
}

}  // namespace
