#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "gameplay/RunModel.h"

namespace {

// Kinds and cars from the shipped tables, the values worked out by hand.
TEST(RunModelTest, TheAnimalsShareTheCarsResistance) {
    struct Case {
        const char* what;
        RunInputs in;
        float speed, baseSpeed, drain, maxStamina, minStamina;
    };
    // resistance, consumeK, slowDownK, countK, speed, stamina, animals, speed-up, consume
    const Case cases[] = {
        // 2.0 - 10 * 0.08 = 1.2 m/s; 10 * 0.25 = 2.5 a second.
        {"one deer, cart", {10, 0.25f, 0.08f, 1, 2.0f, 100, 1}, 1.2f, 1.2f, 2.5f, 100, 30},
        // 2.0 - 14 * 0.08 / 3 = 1.62667; 14 * 0.25 / 3 = 1.16667.
        {"three deer, wagon",
         {14, 0.25f, 0.08f, 1, 2.0f, 100, 3},
         1.626667f,
         1.626667f,
         1.166667f,
         100,
         30},
        // 2.4 - 19 * 0.065 / 2 = 1.7825; 19 * 0.21 / 2 = 1.995.
        {"two bulls, truck",
         {19, 0.21f, 0.065f, 1, 2.4f, 140, 2},
         1.7825f,
         1.7825f,
         1.995f,
         140,
         42},
        // 3.2 - 40 * 0.045 / 4 = 2.75; 40 * 0.16 / 4 = 1.6.
        {"four rexes, tank", {40, 0.16f, 0.045f, 1, 3.2f, 220, 4}, 2.75f, 2.75f, 1.6f, 220, 66},
        // A car too heavy for the team: 2.0 - 40 * 0.08 = -1.2 would walk it
        // backwards; it crawls at a tenth of the deer's 2.0 instead, and tires as fast.
        {"one deer, tank", {40, 0.25f, 0.08f, 1, 2.0f, 100, 1}, 0.2f, 0.2f, 10.0f, 100, 30},
        // The buff: 1.2 * 1.6 = 1.92 and 2.5 * 0.5 = 1.25; the walk pace stays 1.2.
        {"one deer, cart, boosted",
         {10, 0.25f, 0.08f, 1, 2.0f, 100, 1, 1.6f, 0.5f},
         1.92f,
         1.2f,
         1.25f,
         100,
         30},
        // Two stamina upgrades: 120, floor 36.
        {"one deer with stamina", {10, 0.25f, 0.08f, 1, 2.0f, 120, 1}, 1.2f, 1.2f, 2.5f, 120, 36},
    };
    for (const Case& c : cases) {
        const RunValues v = RunModel::Calculate(c.in);
        EXPECT_NEAR(v.speed, c.speed, 1e-5f) << c.what;
        EXPECT_NEAR(v.baseSpeed, c.baseSpeed, 1e-5f) << c.what;
        EXPECT_NEAR(v.drain, c.drain, 1e-5f) << c.what;
        EXPECT_FLOAT_EQ(v.maxStamina, c.maxStamina) << c.what;
        EXPECT_NEAR(v.minStamina, c.minStamina, 1e-4f) << c.what;
    }
}

// Every kind and car that a player can meet together where the load would leave
// the team at or below a tenth of its pace: it crawls at that tenth, boosted by the
// buff like any pace, and the drain is the load's as ever.
TEST(RunModelTest, ACarTooHeavyForTheTeamSlowsItToACrawlNeverBackwards) {
    struct Case {
        const char* what;
        RunInputs in;
        float speed, baseSpeed, drain;
    };
    // resistance, consumeK, slowDownK, countK, speed, stamina, animals, speed-up, consume
    const Case cases[] = {
        // 2.0 - 25 * 0.08 = 0: standing still while held.
        {"one deer, tractor", {25, 0.25f, 0.08f, 1, 2.0f, 100, 1}, 0.2f, 0.2f, 6.25f},
        // 2.0 - 32 * 0.08 = -0.56.
        {"one deer, bus", {32, 0.25f, 0.08f, 1, 2.0f, 100, 1}, 0.2f, 0.2f, 8.0f},
        // 2.2 - 40 * 0.075 = -0.8.
        {"one horse, tank", {40, 0.24f, 0.075f, 1, 2.2f, 110, 1}, 0.22f, 0.22f, 9.6f},
        // 2.6 - 40 * 0.07 = -0.2 (a cheetah fresh from the switch).
        {"one cheetah, tank", {40, 0.25f, 0.07f, 1, 2.6f, 115, 1}, 0.26f, 0.26f, 10.0f},
        // 2.4 - 40 * 0.065 = -0.2, boosted: 0.24 * 1.6 = 0.384, drain 8.4 * 0.5.
        {"one bull, tank, boosted",
         {40, 0.21f, 0.065f, 1, 2.4f, 140, 1, 1.6f, 0.5f},
         0.384f,
         0.24f,
         4.2f},
        // Just above the crawl the load still counts: 2.7 - 40 * 0.06 = 0.3 > 0.27.
        {"one tiger, tank", {40, 0.2f, 0.06f, 1, 2.7f, 150, 1}, 0.3f, 0.3f, 8.0f},
        // Three deer share the tank: 2.0 - 40 * 0.08 / 3 = 0.93333.
        {"three deer, tank", {40, 0.25f, 0.08f, 1, 2.0f, 100, 3}, 0.933333f, 0.933333f, 3.333333f},
    };
    for (const Case& c : cases) {
        const RunValues v = RunModel::Calculate(c.in);
        EXPECT_NEAR(v.speed, c.speed, 1e-5f) << c.what;
        EXPECT_NEAR(v.baseSpeed, c.baseSpeed, 1e-5f) << c.what;
        EXPECT_NEAR(v.drain, c.drain, 1e-5f) << c.what;
    }
}

TEST(RunModelTest, FootstepsWearTheMaximumDownToThirtyPercentOverALongHold) {
    // 100 stamina, floor 30: 0.15 a footstep, so the floor is reached after 467 of them.
    const struct {
        int footsteps;
        float maxStamina;
    } marks[] = {{1, 99.85f}, {8, 98.8f}, {100, 85.0f}, {466, 30.1f}, {467, 30.0f}, {1000, 30.0f}};
    float max = 100.0f;
    int taken = 0;
    for (const auto& m : marks) {
        for (; taken < m.footsteps; ++taken) {
            max = RunModel::WornMaxStamina(max, 30.0f);
        }
        EXPECT_NEAR(max, m.maxStamina, 5e-3f) << m.footsteps << " footsteps";
    }
    EXPECT_FLOAT_EQ(max, 30.0f);
}

TEST(RunModelTest, HoldingDrainsToZeroAndRestingRefillsToTheMaximum) {
    EXPECT_FLOAT_EQ(RunModel::Drained(50.0f, 2.5f, 0.1f), 49.75f);
    EXPECT_FLOAT_EQ(RunModel::Drained(0.1f, 2.5f, 0.1f), 0.0f);  // not -0.15
    EXPECT_FLOAT_EQ(RunModel::Drained(10.0f, 0.0f, 1.0f), 10.0f);
    EXPECT_FLOAT_EQ(RunModel::Rested(50.0f, 12.0f, 0.5f, 100.0f), 56.0f);
    EXPECT_FLOAT_EQ(RunModel::Rested(99.0f, 12.0f, 0.5f, 100.0f), 100.0f);  // not 105
    EXPECT_FLOAT_EQ(RunModel::Rested(40.0f, 12.0f, 1.0f, 30.0f), 30.0f);    // worn maximum
}

TEST(RunModelTest, FootstepsLeftCountDownToTheEndOfTheRunway) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float distance;
        int current;
        int left;
    } cases[] = {
        {0.0f, 80, 80},   // 40 m of 0.5 m steps
        {10.2f, 80, 60},  // 29.8 m left: 59.6 steps, the last one started
        {10.2f, 50, 50},  // never more than before
        {39.9f, 80, 1},  {40.0f, 80, 0}, {41.0f, 5, 0},  // past the end: none, not -2
        {1e30f, 80, 0},  {nan, 7, 7},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RunModel::FootstepsLeft(40.0f, c.distance, 0.5f, c.current), c.left)
            << c.distance;
    }
}

}  // namespace
