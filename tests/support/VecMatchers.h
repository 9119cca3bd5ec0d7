#pragma once
// Component-wise checks of 3-vectors, shared by the suites.
#include <gtest/gtest.h>

#include "engine/Math.h"

// Each component within tol of the expected one.
inline void ExpectVecNear(const engine::Vec3& expected, const engine::Vec3& actual,
                          float tol = 1e-4f) {
    EXPECT_NEAR(expected.x, actual.x, tol);
    EXPECT_NEAR(expected.y, actual.y, tol);
    EXPECT_NEAR(expected.z, actual.z, tol);
}

// Each component exactly equal; `what` names the check in a failure.
inline void ExpectVecEq(const engine::Vec3& actual, const engine::Vec3& expected,
                        const char* what) {
    EXPECT_EQ(actual.x, expected.x) << what;
    EXPECT_EQ(actual.y, expected.y) << what;
    EXPECT_EQ(actual.z, expected.z) << what;
}
