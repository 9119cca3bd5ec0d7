/*
 * Follows a speed-up pad from tap to disappearance. The fixture builds the pad with its model,
 * idle effect and hidden pick-up effect, Tap finds it by a ray from above, and Run moves time on.
 * PickUp must swap the visuals and stop taps at once, while the pad itself stays active about
 * three seconds so the effect can play.
 */
#include "gameplay/SpeedUpBuff.h"

#include <gtest/gtest.h>

#include "data/GameConfig.h"
#include "engine/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

using engine::GameObject;
using engine::Vec3;

namespace {

class SpeedUpBuffTest : public ::testing::Test {
protected:
    void SetUp() override {
        pad = GameObject::Create(ItemName::SpeedUpBuff);
        // Inactive until its parts are assigned, so the buff wakes complete.
        pad->SetActive(false);
        pad->SetTag(TagLayer::SpeedUpBuff);
        pad->transform()->SetPosition(Vec3(0.0f, 0.5f, 12.0f));
        pad->AddComponent<engine::BoxCollider>();
        model = GameObject::Create("Model", pad->transform());
        idle = GameObject::Create("IdleFx", pad->transform());
        pickUp = GameObject::Create("PickUpFx", pad->transform());
        pickUp->SetActive(false);
        buff = pad->AddComponent<SpeedUpBuff>();
        buff->modle = model->transform();
        buff->locadFx = idle->transform();
        buff->pickUpFx = pickUp->transform();
        pad->SetActive(true);
    }

    // What a tap straight down onto the pad hits, as the player controller asks.
    SpeedUpBuff* Tap() {
        engine::RaycastHit hit;
        if (!engine::Physics::Raycast(engine::Ray{Vec3(0.0f, 10.0f, 12.0f), Vec3(0, -1, 0)}, hit)) {
            return nullptr;
        }
        GameObject* go = hit.gameObject();
        // A hit on something with another tag counts as no pad.
        return go->CompareTag(TagLayer::SpeedUpBuff) ? go->GetComponent<SpeedUpBuff>() : nullptr;
    }

    void Run(float seconds) {
        // The small margin absorbs rounding in the summed steps: Run(0.2f) makes two ticks, not a
        // third.
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.1f) {
            rt.Tick(0.1f);
        }
    }

    engine::Runtime rt;
    GameObject* pad = nullptr;
    GameObject* model = nullptr;
    GameObject* idle = nullptr;
    GameObject* pickUp = nullptr;
    SpeedUpBuff* buff = nullptr;
};

TEST_F(SpeedUpBuffTest, CollectedPadShowsItsEffectAndCannotBeTappedAgain) {
    ASSERT_EQ(Tap(), buff);
    Tap()->PickUp();
    EXPECT_FALSE(model->activeSelf());
    EXPECT_FALSE(idle->activeSelf());
    EXPECT_TRUE(pickUp->activeSelf());
    // No tick has run since PickUp, so the pad must stop taking hits within that call.
    EXPECT_EQ(Tap(), nullptr);
    Run(1.0f);
    EXPECT_EQ(Tap(), nullptr);
}

TEST_F(SpeedUpBuffTest, PadGoesAwayThreeSecondsAfterPickUp) {
    buff->PickUp();
    Run(2.9f);
    EXPECT_TRUE(pad->activeSelf());
    EXPECT_TRUE(pickUp->activeInHierarchy());
    // 2.9 + 0.2 = 3.1 seconds, so the two checks stand on either side of the three-second mark.
    Run(0.2f);
    EXPECT_FALSE(pad->activeSelf());
}

}  // namespace
