/*
 * Checks how an object's local position, rotation and scale combine with those of its parents, and
 * how the hierarchy reacts to reparenting, reordering, lookup and deactivation. A test builds a
 * few objects, places them through their transforms and compares the results with values worked
 * out by hand. The fixture's Runtime exists before a test body starts and outlives the raw object
 * pointers used in it.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "support/VecMatchers.h"

using engine::GameObject;
using engine::Vec3;

namespace {

class TransformTest : public ::testing::Test {
protected:
    // googletest builds a new fixture for each test, so objects left over from one test do not
    // reach the next.
    engine::Runtime rt;
};

TEST_F(TransformTest, EulerConventions) {
    // Yaw +90 turns forward to +x; pitch +x looks down; roll leaves forward alone.
    ExpectVecNear(engine::QuatFromEuler({0, 90, 0}) * engine::kForward, {1, 0, 0});
    ExpectVecNear(engine::QuatFromEuler({90, 0, 0}) * engine::kForward, {0, -1, 0});
    ExpectVecNear(engine::QuatFromEuler({0, 0, 90}) * engine::kForward, {0, 0, 1});
    // Forward is the roll axis and cannot show the direction of the turn, so a second vector does:
    // +90 lifts right to up.
    ExpectVecNear(engine::QuatFromEuler({0, 0, 90}) * engine::kRight, {0, 1, 0});
    // Order is roll, then pitch, then yaw.
    const engine::Quat q = engine::QuatFromEuler({30, 40, 50});
    // The rightmost factor of a quaternion product acts first, so roll stands last and yaw first.
    const engine::Quat expected = glm::angleAxis(glm::radians(40.0f), engine::kUp) *
                                  glm::angleAxis(glm::radians(30.0f), engine::kRight) *
                                  glm::angleAxis(glm::radians(50.0f), engine::kForward);
    // q and -q describe the same rotation, so the sign of the dot product is dropped; 1 means
    // equal.
    EXPECT_NEAR(std::abs(glm::dot(q, expected)), 1.0f, 1e-5f);
}

TEST_F(TransformTest, EulerRoundTrips) {
    // Angles are compared as numbers, so 350 must come back as 350 and not -10. The pitches stay
    // clear of the range between 90 and 270, where another triple gives the same rotation: {100,
    // 0, 0} equals {80, 180, 180}.
    const Vec3 cases[] = {{0, 0, 0}, {10, 20, 30}, {350, 45, 120}, {80, 190, 5}, {0, 270, 0}};
    for (const Vec3& e : cases) {
        ExpectVecNear(engine::EulerFromQuat(engine::QuatFromEuler(e)), e, 1e-2f);
    }
}

TEST_F(TransformTest, WorldPlacementComposesThroughParents) {
    GameObject* parent = GameObject::Create("p");
    parent->transform()->SetLocalPosition({10, 0, 0});
    parent->transform()->SetLocalEulerAngles({0, 90, 0});
    parent->transform()->SetLocalScale({2, 2, 2});
    GameObject* child = GameObject::Create("c", parent->transform());
    child->transform()->SetLocalPosition({0, 0, 1});
    // Scale applies first, then rotation, then translation: (0, 0, 1) doubles to (0, 0, 2), yaw 90
    // turns it to (2, 0, 0), and the parent's position makes it (12, 0, 0).
    ExpectVecNear(child->transform()->position(), {12, 0, 0});
    ExpectVecNear(child->transform()->forward(), {1, 0, 0});
    ExpectVecNear(child->transform()->lossyScale(), {2, 2, 2});

    child->transform()->SetPosition({10, 5, 0});
    // The inverse path: subtracting the parent's position leaves (0, 5, 0), undoing the yaw does
    // not alter y, and dividing by the scale of 2 gives 2.5.
    ExpectVecNear(child->transform()->localPosition(), {0, 2.5f, 0});
    ExpectVecNear(parent->transform()->InverseTransformPoint({10, 5, 0}), {0, 2.5f, 0});
}

TEST_F(TransformTest, ReparentingKeepsWorldPlacementUnlessAsked) {
    GameObject* a = GameObject::Create("a");
    a->transform()->SetPosition({1, 2, 3});
    a->transform()->SetEulerAngles({0, 45, 0});
    GameObject* b = GameObject::Create("b");
    b->transform()->SetPosition({-5, 0, 0});
    b->transform()->SetEulerAngles({0, 90, 0});
    b->transform()->SetLocalScale({2, 1, 1});

    a->transform()->SetParent(b->transform());
    ExpectVecNear(a->transform()->position(), {1, 2, 3});
    // Keeping a world yaw of 45 under a parent turned by 90 needs a local yaw of -45.
    ExpectVecNear(a->transform()->eulerAngles(), {0, 45, 0}, 1e-2f);
    ExpectVecNear(a->transform()->lossyScale(), {1, 1, 1});

    GameObject* c = GameObject::Create("c");
    c->transform()->SetLocalPosition({1, 0, 0});
    c->transform()->SetParent(b->transform(), false);
    ExpectVecNear(c->transform()->localPosition(), {1, 0, 0});
    // With false the local values stay and the world position moves: x doubles to 2, yaw 90 turns
    // +x to -z, giving (0, 0, -2), and b's position adds -5 on x.
    ExpectVecNear(c->transform()->position(), {-5, 0, -2});
}

TEST_F(TransformTest, ParentingUnderADescendantIsRefused) {
    engine::LogCapture log;
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b", a->transform());
    // Accepting this would make a and b each other's parent, a loop with no root. The refusal must
    // leave both links as they were and log exactly one problem.
    a->transform()->SetParent(b->transform());
    EXPECT_EQ(a->transform()->parent(), nullptr);
    EXPECT_EQ(b->transform()->parent(), a->transform());
    EXPECT_EQ(log.Problems().size(), 1u);
}

TEST_F(TransformTest, SiblingIndexAndFind) {
    GameObject* p = GameObject::Create("p");
    GameObject* a = GameObject::Create("a", p->transform());
    GameObject* b = GameObject::Create("b", p->transform());
    GameObject* c = GameObject::Create("c", p->transform());
    GameObject::Create("deep", b->transform());
    EXPECT_EQ(c->transform()->GetSiblingIndex(), 2);
    // The order a, b, c becomes c, a, b, which pushes a from 0 to 1.
    c->transform()->SetSiblingIndex(0);
    EXPECT_EQ(p->transform()->GetChild(0), c->transform());
    EXPECT_EQ(a->transform()->GetSiblingIndex(), 1);
    // An index past the end is clamped to the last place, here 2 for three children.
    c->transform()->SetSiblingIndex(99);
    EXPECT_EQ(c->transform()->GetSiblingIndex(), 2);
    EXPECT_EQ(p->transform()->Find("b"), b->transform());
    EXPECT_NE(p->transform()->Find("b/deep"), nullptr);
    EXPECT_EQ(p->transform()->Find("a/deep"), nullptr);
}

TEST_F(TransformTest, ReparentingUnderAnInactiveParentDeactivates) {
    struct Counter : engine::Component {
        int disables = 0;
        void OnDisable() override { ++disables; }
    };
    GameObject* off = GameObject::Create("off");
    off->SetActive(false);
    GameObject* go = GameObject::Create("go");
    auto* counter = go->AddComponent<Counter>();
    // go itself was never switched off; it becomes inactive through its new parent, and its
    // component must hear of that once.
    go->transform()->SetParent(off->transform());
    EXPECT_FALSE(go->activeInHierarchy());
    EXPECT_EQ(counter->disables, 1);
}

}  // namespace
