/*
 * Checks that a follower takes its target's world rotation on each tick, and keeps its own while
 * it has no target.
 */
#include "gameplay/SynchroRotate.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/Runtime.h"

using engine::GameObject;
using engine::Quat;
using engine::Vec3;

namespace {

bool SameRotation(const Quat& a, const Quat& b) {
    // A quaternion and its negative are the same rotation, so the sign is dropped; for unit
    // quaternions a product near 1 means they match.
    return std::abs(glm::dot(a, b)) > 1.0f - 1e-5f;
}

TEST(SynchroRotateTest, CopiesTheTargetsWorldRotationEveryFrameUnderAnyParent) {
    engine::Runtime rt;
    GameObject* target = GameObject::Create("Target");
    GameObject* parent = GameObject::Create("Parent");
    // With a turned parent, copying the rotation into the follower's local one would give a wrong
    // result.
    parent->transform()->SetEulerAngles(Vec3(0.0f, 70.0f, 10.0f));
    GameObject* follower = GameObject::Create("Follower", parent->transform());
    auto* sync = follower->AddComponent<SynchroRotate>();

    const Vec3 before = follower->transform()->eulerAngles();
    rt.Tick(1.0f / 60);
    EXPECT_EQ(follower->transform()->eulerAngles(), before);  // no target: left alone

    sync->target = target->transform();
    for (const Vec3& euler : {Vec3(30.0f, 45.0f, 0.0f), Vec3(-10.0f, 200.0f, 15.0f)}) {
        target->transform()->SetEulerAngles(euler);
        rt.Tick(1.0f / 60);
        EXPECT_TRUE(
            SameRotation(follower->transform()->rotation(), target->transform()->rotation()))
            << euler.y;
    }
}

}  // namespace
