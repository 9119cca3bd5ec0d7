/*
 * Runs a Car on a frictionless, weightless Rigidbody through 60 Hz frames and checks when it is
 * pulled, rolls on and parks. Stop delays are random, so the fixture seeds the runtime's generator
 * and a private probe alike and draws from the probe once per stop, in the same order as the car,
 * to know a delay beforehand. The timing tests first run past the stop that the car starts by
 * itself.
 */
#include "gameplay/Car.h"

#include <gtest/gtest.h>

#include "engine/Random.h"
#include "engine/Runtime.h"
#include "engine/physics/Rigidbody.h"

using engine::GameObject;
using engine::Rigidbody;
using engine::Vec3;

namespace {

constexpr float kDt = 1.0f / 60.0f;

class CarTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt.random().Seed(kSeed);
        GameObject* go = GameObject::Create("Car");
        body = go->AddComponent<Rigidbody>();
        body->SetUseGravity(false);
        body->SetFriction(0.0f);
        car = go->AddComponent<Car>();
        // The car's own first-frame stop takes the first draw.
        firstDelay = probe.Range(0.5f, 1.5f);
    }

    // The delay the next StopMove will wait, drawn like the car draws it.
    float NextDelay() { return probe.Range(0.5f, 1.5f); }

    // Ticks until the game clock reaches `seconds`.
    void RunUntil(double seconds) {
        // Ends on the first frame at or past the target, up to about 0.017 s late, so the tests
        // keep 0.03 s clear of a deadline. The 1e-6 saves an extra frame when rounding leaves the
        // clock just short.
        while (rt.time().time + 1e-6 < seconds) {
            rt.Tick(kDt);
        }
    }
    double Now() const { return rt.time().time; }

    static constexpr std::uint32_t kSeed = 7;
    engine::Runtime rt;
    engine::Random probe{kSeed};
    Rigidbody* body = nullptr;
    Car* car = nullptr;
    float firstDelay = 0.0f;
};

TEST_F(CarTest, ParkedFromCreationAndPulledOnlyAlongTheRunway) {
    EXPECT_EQ(car->m_rigidbody.Get(), body);
    EXPECT_EQ(body->constraints(), 122);
    car->StartMove();
    // Only the bit worth 8 differs between 122 and 114; without it Z is free while X stays frozen.
    EXPECT_EQ(body->constraints(), 114);
    EXPECT_TRUE(body->IsFrozen(engine::RigidbodyConstraints::FreezePositionX));
    EXPECT_FALSE(body->IsFrozen(engine::RigidbodyConstraints::FreezePositionZ));
    EXPECT_FALSE(body->IsFrozen(engine::RigidbodyConstraints::FreezePositionY));
}

TEST_F(CarTest, ReleasedCarRollsOnForTheRandomDelayThenStopsDead) {
    rt.Tick(kDt);  // first frame: the car's own stop is pending
    RunUntil(firstDelay + 0.05);
    car->StartMove();
    body->SetVelocity(Vec3(0.0f, 0.0f, 3.0f));
    const float delay = NextDelay();
    const double released = Now();
    car->StopMove();
    RunUntil(released + delay - 0.03);
    EXPECT_EQ(body->constraints(), 114);
    EXPECT_FLOAT_EQ(body->velocity().z, 3.0f);
    const float zRolling = body->transform()->position().z;
    // With a delay of 1 s the car has rolled about 2.9 from z = 0 and must be past 2.7.
    EXPECT_GT(zRolling, 3.0f * (delay - 0.1f));
    RunUntil(released + delay + 0.03);
    EXPECT_EQ(body->constraints(), 122);
    EXPECT_EQ(body->velocity(), Vec3(0.0f));
    const float zStopped = body->transform()->position().z;
    RunUntil(Now() + 0.5);
    EXPECT_EQ(body->transform()->position().z, zStopped);
}

TEST_F(CarTest, PressingAgainBeforeTheStopStillLetsThePendingStopFireOnce) {
    rt.Tick(kDt);
    RunUntil(firstDelay + 0.05);
    car->StartMove();
    body->SetVelocity(Vec3(0.0f, 0.0f, 3.0f));
    const float delay = NextDelay();
    const double released = Now();
    car->StopMove();
    // Below the shortest delay, 0.5 s, so the stop is still pending; StartMove does not cancel it.
    RunUntil(released + 0.3);
    car->StartMove();  // pressed again within 0.5 s
    EXPECT_EQ(body->constraints(), 114);
    RunUntil(released + delay + 0.03);
    EXPECT_EQ(body->constraints(), 122);
    EXPECT_EQ(body->velocity(), Vec3(0.0f));
    // The next held frame pulls it again, and nothing else is pending.
    car->StartMove();
    body->SetVelocity(Vec3(0.0f, 0.0f, 2.0f));
    // Longer than the longest delay, 1.5 s, so a leftover stop would show.
    RunUntil(Now() + 2.0);
    EXPECT_EQ(body->constraints(), 114);
    EXPECT_FLOAT_EQ(body->velocity().z, 2.0f);
}

TEST_F(CarTest, ASecondReleaseReplacesThePendingStop) {
    rt.Tick(kDt);
    RunUntil(firstDelay + 0.05);
    const float d1 = NextDelay();
    const float d2 = NextDelay();
    // The seed gives a first delay that ends between the releases' windows.
    ASSERT_GT(d1, 0.45f);
    // With d1 = 0.8 and d2 = 0.9 the replaced stop would fire at 0.8, the check comes at 0.83 and
    // the new stop at 1.3.
    ASSERT_LT(d1 + 0.05f, 0.4f + d2);
    car->StartMove();
    const double t0 = Now();
    car->StopMove();
    RunUntil(t0 + 0.4);
    car->StopMove();
    const double t1 = Now();
    RunUntil(t0 + d1 + 0.03);
    EXPECT_EQ(body->constraints(), 114);
    RunUntil(t1 + d2 + 0.03);
    EXPECT_EQ(body->constraints(), 122);
}

TEST_F(CarTest, AHiddenCarParksAtOnce) {
    car->StartMove();
    body->SetVelocity(Vec3(0.0f, 0.0f, 3.0f));
    car->gameObject()->SetActive(false);
    car->StopMove();
    // No frame runs after StopMove, so the parking happens within the call.
    EXPECT_EQ(body->constraints(), 122);
    EXPECT_EQ(body->velocity(), Vec3(0.0f));
}

}  // namespace
