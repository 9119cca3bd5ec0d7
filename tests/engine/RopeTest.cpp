/*
 * Runs ropes through the physics step and checks their layout, their pinned ends and the pull they
 * put on a car. The fixture's helpers build bare points, cars and ropes, then advance the runtime
 * in fixed steps while a point is moved by hand as the walking animal. The attached points drive
 * the rope, and a rope drawn past its length moves the car's body. Most expected positions follow
 * from plain geometry: the straight distance between the two ends against the rope's length.
 */
#include "engine/rope/RopeActor.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/physics/Physics.h"
#include "engine/rope/RopeShape.h"
#include "engine/rope/RopeSolver.h"
#include "support/VecMatchers.h"

namespace {

using engine::GameObject;
using engine::Rigidbody;
using engine::RopeActor;
using engine::RopeShape;
using engine::Transform;
using engine::Vec3;

// Length of one step in seconds: 50 steps make a second, and a walker at speed 1 moves 0.02 per
// step.
constexpr float kDt = 0.02f;
// Values for SetConstraints. The tests expect a car with the first to follow a taut rope along z,
// and one with the second to hold still.
constexpr int kPulled = 114;
constexpr int kParked = 122;

class RopeTest : public ::testing::Test {
protected:
    Transform* Point(const std::string& name, const Vec3& pos) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(pos);
        return go->transform();
    }

    // A 1 x 1 x 2 car standing on the ground, its pivot (the rope's end) 0.5 up.
    Rigidbody* Car(float z, int flags = kPulled) {
        GameObject* go = GameObject::Create("Car");
        go->transform()->SetPosition(Vec3(0, 0.5f, z));
        go->AddComponent<engine::BoxCollider>()->SetSize(Vec3(1, 1, 2));
        auto* body = go->AddComponent<Rigidbody>();
        body->SetMass(500.0f);
        body->SetConstraints(flags);
        return body;
    }

    // The shape goes on before the attachments because AddAttachment checks each index against the
    // particle count. Negative indices count from the end, -1 being the last particle.
    RopeActor* Rope(int particles, float length,
                    const std::vector<std::pair<int, Transform*>>& attachments) {
        auto* rope = GameObject::Create("Rope")->AddComponent<RopeActor>();
        rope->SetShape(RopeShape::Make(particles, length));
        for (const auto& [index, target] : attachments) {
            rope->AddAttachment(index, target);
        }
        return rope;
    }

    // The walker moves before the tick, so each step works with the walker's new position.
    void Steps(int n, Transform* walker = nullptr, float speed = 0.0f) {
        for (int i = 0; i < n; ++i) {
            if (walker != nullptr) {
                walker->Translate(Vec3(0, 0, speed * kDt));
            }
            rt_.Tick(kDt);
        }
    }

    static float Distance(const Transform* a, const Transform* b) {
        return glm::length(a->position() - b->position());
    }

    engine::Runtime rt_;
};

TEST_F(RopeTest, ShapesRefuseImpossibleValues) {
    struct Case {
        int particles;
        float length;
        float thickness;
        float stiffness;
        const char* error;  // empty when valid
    };
    // The valid rows touch the limits: 2 particles is the smallest count and stiffness 1 the upper
    // end of its range. Their segments come to 5 / 10 = 0.5 and 0.1 / 1 = 0.1.
    const std::vector<Case> cases = {
        {11, 5.0f, 0.05f, 1.0f, ""},
        {2, 0.1f, 0.01f, 0.5f, ""},
        {1, 5.0f, 0.05f, 1.0f, "RopeShape::Make: a rope needs at least 2 particles, got 1"},
        {11, 0.0f, 0.05f, 1.0f, "RopeShape::Make: length and thickness must be above zero"},
        {11, 5.0f, -1.0f, 1.0f, "RopeShape::Make: length and thickness must be above zero"},
        {11, 5.0f, 0.05f, 0.0f, "RopeShape::Make: stiffness must be in (0, 1]"},
        {11, 5.0f, 0.05f, 1.5f, "RopeShape::Make: stiffness must be in (0, 1]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.particles);
        engine::LogCapture log;
        auto shape = RopeShape::Make(c.particles, c.length, c.thickness, c.stiffness);
        if (std::string(c.error).empty()) {
            ASSERT_NE(nullptr, shape);
            EXPECT_EQ(c.particles, shape->particleCount);
            EXPECT_FLOAT_EQ(c.length / static_cast<float>(c.particles - 1), shape->SegmentLength());
            EXPECT_TRUE(log.Problems().empty());
        } else {
            EXPECT_EQ(nullptr, shape);
            EXPECT_EQ((std::vector<engine::LogEntry>{{engine::LogLevel::Error, c.error}}),
                      log.Entries());
        }
    }
}

TEST_F(RopeTest, LaysOutBetweenItsEndsAndPinsThem) {
    Transform* a = Point("A", Vec3(0, 1, 0));
    Transform* b = Point("B", Vec3(0, 1, 5));
    auto* rope = GameObject::Create("Rope")->AddComponent<RopeActor>();
    rope->SetShape(RopeShape::Make(11, 5.0f));
    // Attachments made after the shape still set the first layout.
    EXPECT_EQ(0, rope->AddAttachment(0, a));
    // The result is the attachment's own number, not the particle's: this is attachment 1, while
    // its index of -1 stands for particle 11 - 1 = 10.
    EXPECT_EQ(1, rope->AddAttachment(-1, b));
    EXPECT_EQ(10, rope->AttachmentParticle(1));
    {
        engine::LogCapture log;
        // Valid indices run from -11 to 10, so 11 and -12 are the first ones outside on either
        // side. Each gives -1 and one error, and neither is added.
        EXPECT_EQ(-1, rope->AddAttachment(11, a));
        EXPECT_EQ(-1, rope->AddAttachment(-12, a));
        EXPECT_EQ(2, log.Count(engine::LogLevel::Error,
                               "RopeActor::AddAttachment: particle 11 is outside the rope's 11 "
                               "particles") +
                         log.Count(engine::LogLevel::Error,
                                   "RopeActor::AddAttachment: particle -12 is outside the rope's "
                                   "11 particles"));
        EXPECT_EQ(2, rope->attachmentCount());
    }

    rt_.Tick(kDt);
    ASSERT_EQ(11, static_cast<int>(rope->Particles().size()));
    // The ends are 5 apart, the rope's full length, so it lies straight with 0.5 between
    // particles; particle 4 belongs at z = 2. The tolerance leaves room for the movement of one
    // step.
    for (int i = 0; i <= 10; ++i) {
        SCOPED_TRACE(i);
        ExpectVecNear(Vec3(0, 1, 0.5f * static_cast<float>(i)), rope->Particles()[i], 0.01f);
    }

    // Pinned particles sit exactly on their targets, wherever those go.
    a->SetPosition(Vec3(1, 2, 0.5f));
    b->SetPosition(Vec3(-1, 1.5f, 4));
    rt_.Tick(kDt);
    EXPECT_EQ(a->position(), rope->Particles().front());
    EXPECT_EQ(b->position(), rope->Particles().back());

    // A counted-from-the-end index keeps to the far end under a new shape.
    rope->SetShape(RopeShape::Make(21, 5.0f));
    // The -1 is worked out again against 21 particles, giving 20. A stored 10 would now pin the
    // middle.
    EXPECT_EQ(20, rope->AttachmentParticle(1));
    rt_.Tick(kDt);
    ASSERT_EQ(21, static_cast<int>(rope->Particles().size()));
    EXPECT_EQ(b->position(), rope->Particles().back());
}

TEST_F(RopeTest, HangingRopeKeepsItsLength) {
    Transform* hook = Point("Hook", Vec3(0, 10, 0));
    RopeActor* rope = Rope(11, 5.0f, {{0, hook}});
    // Laid out level, it swings down and settles under the hook.
    Steps(500);
    const auto& p = rope->Particles();
    // After 500 steps, or 10 seconds, the free end hangs the full 5 below the hook at y = 10.
    ExpectVecNear(Vec3(0, 5, 0), p.back(), 0.1f);
    for (std::size_t i = 0; i + 1 < p.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(0.5f, glm::length(p[i + 1] - p[i]), 0.5f * 0.03f);
    }
    EXPECT_FALSE(rope->IsTaut());  // one attachment holds no span
}

TEST_F(RopeTest, SolverSettingsDriveEveryRope) {
    auto* solver = GameObject::Create("RopeSolver")->AddComponent<engine::RopeSolver>();
    solver->settings().gravity = Vec3(0.0f);
    Transform* hook = Point("Hook", Vec3(0, 10, 0));
    RopeActor* rope = Rope(11, 5.0f, {{0, hook}});
    Steps(50);
    // Without gravity it stays where it was laid out: straight ahead of the hook.
    ExpectVecNear(Vec3(0, 10, 5), rope->Particles().back(), 1e-4f);

    // With the solver component off, its zero gravity no longer applies and the free end falls
    // more than 1 within a second.
    solver->SetEnabled(false);
    Steps(50);
    EXPECT_LT(rope->Particles().back().y, 9.0f);
}

TEST_F(RopeTest, TautRopePullsTheCarAndSlackRopeDoesNot) {
    Transform* animal = Point("Animal", Vec3(0, 0.5f, 0));
    Rigidbody* car = Car(-4.0f);
    RopeActor* rope = Rope(11, 5.0f, {{0, animal}, {-1, car->transform()}});

    // Slack while the animal closes the first 0.8 m: the car stays exactly put.
    for (int i = 0; i < 40; ++i) {
        Steps(1, animal, 1.0f);
        // The car starts 4 behind on a rope of 5. After 40 steps of 0.02 the gap is 4.8, still
        // short of the length, so the comparison can be exact.
        ASSERT_EQ(-4.0f, car->transform()->position().z) << "step " << i;
        ASSERT_EQ(0.0f, rope->Stretch());
    }

    // The last 0.2 of slack is gone 10 steps in; from there the car trails by 5 and takes on the
    // animal's speed of 1.
    Steps(100, animal, 1.0f);
    EXPECT_TRUE(rope->IsTaut());
    EXPECT_NEAR(5.0f, Distance(animal, car->transform()), 0.01f);
    EXPECT_NEAR(1.0f, car->velocity().z, 0.02f);
    EXPECT_EQ(0.0f, car->transform()->position().x);
    EXPECT_NEAR(0.5f, car->transform()->position().y, 1e-3f);
    EXPECT_TRUE(car->isGrounded());

    // The animal stops: the car rolls out, the rope goes slack, nothing more pulls.
    Steps(50);
    EXPECT_FALSE(rope->IsTaut());
    EXPECT_EQ(0.0f, car->velocity().z);
    const float stopped = car->transform()->position().z;
    Steps(20);
    EXPECT_EQ(stopped, car->transform()->position().z);
}

TEST_F(RopeTest, PullSpanRunsBetweenNeighbouringAttachments) {
    // The animal holds particles 0 to 2 and the car the last two, so the span that
    // pulls runs from particle 2 to particle 10: 8 segments of 0.5 m.
    struct Case {
        float gap;
        float carZ;  // after one step
        float stretch;
    };
    // Twelve particles over 5.5 give segments of 5.5 / 11 = 0.5, and -2 means particle 10. A gap
    // of 4.2 overruns the span of 4 by 0.2, so one step moves the car from -4.2 to -4.0.
    const std::vector<Case> cases = {
        {3.9f, -3.9f, 0.0f},
        {4.2f, -4.0f, 0.2f},
        {5.0f, -4.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        Transform* pull = Point("PullPoint", Vec3(0, 0.5f, 0));
        Rigidbody* car = Car(-c.gap);
        Transform* end = car->transform();
        RopeActor* rope = Rope(12, 5.5f, {{0, pull}, {1, pull}, {2, pull}, {-2, end}, {-1, end}});
        rt_.Tick(kDt);
        // Stretch still gives the overshoot the step began with, though the car has already been
        // brought back within the span. The clamp lets a value below zero count as slack.
        EXPECT_NEAR(c.stretch, std::max(0.0f, rope->Stretch()), 1e-4f);
        EXPECT_NEAR(c.carZ, end->position().z, 1e-4f);
        // A standing animal gives the car no speed.
        EXPECT_EQ(0.0f, car->velocity().z);
        // Removed at once, so the next row's car does not meet this one on nearly the same spot.
        // The pointers taken above must not be used after this loop.
        for (GameObject* go : {pull->gameObject(), end->gameObject(), rope->gameObject()}) {
            rt_.DestroyImmediate(go);
        }
    }
}

TEST_F(RopeTest, ParkedCarHoldsAgainstATautRope) {
    // The rope rises to the animal; a parked car neither slides nor climbs it.
    Transform* animal = Point("Animal", Vec3(0, 1.5f, 0));
    Rigidbody* car = Car(-4.0f, kParked);
    RopeActor* rope = Rope(11, 5.0f, {{0, animal}, {-1, car->transform()}});
    Steps(80, animal, 1.0f);
    EXPECT_EQ(-4.0f, car->transform()->position().z);
    EXPECT_NEAR(0.5f, car->transform()->position().y, 1e-3f);
    // The animal is now 5.6 ahead and 1 up, about 5.69 away, which overstretches the rope by about
    // 0.69.
    EXPECT_GT(rope->Stretch(), 0.5f);

    car->SetConstraints(kPulled);
    Steps(5);
    // Once freed, the car is drawn to where the slanted rope measures 5: about 4.9 behind the
    // animal at z = 1.6, so near -3.3.
    EXPECT_GT(car->transform()->position().z, -3.5f);
    EXPECT_NEAR(5.0f, Distance(animal, car->transform()), 0.01f);
    EXPECT_NEAR(0.5f, car->transform()->position().y, 1e-3f);
}

TEST_F(RopeTest, SideRopeDragsACarFrozenAcross) {
    // An animal standing to the side, as in a herd: the car may not move in x, yet
    // it follows along the runway until the rope holds it at its length.
    Transform* animal = Point("Animal", Vec3(3, 0.5f, 0));
    Rigidbody* car = Car(-3.0f);
    RopeActor* rope = Rope(11, 5.0f, {{0, animal}, {-1, car->transform()}});
    Steps(150, animal, 1.0f);
    EXPECT_EQ(0.0f, car->transform()->position().x);
    // With 3 across, a rope of 5 leaves 4 along z, as in a 3-4-5 triangle, so the car trails the
    // animal by 4.
    EXPECT_NEAR(5.0f, Distance(animal, car->transform()), 0.02f);
    EXPECT_NEAR(1.0f, car->velocity().z, 0.05f);
    EXPECT_TRUE(rope->IsTaut());
}

TEST_F(RopeTest, SeveralRopesOnOneCarFollowTheLeader) {
    Transform* lead = Point("Lead", Vec3(-1, 0.5f, 0));
    Transform* rear = Point("Rear", Vec3(1, 0.5f, -1));
    Rigidbody* car = Car(-4.0f);
    RopeActor* leadRope = Rope(11, 5.0f, {{0, lead}, {-1, car->transform()}});
    RopeActor* rearRope = Rope(11, 5.0f, {{0, rear}, {-1, car->transform()}});
    for (int i = 0; i < 150; ++i) {
        // Steps moves one walker, so the rear animal is moved here by the same amount, ahead of
        // the shared tick.
        rear->Translate(Vec3(0, 0, kDt));
        Steps(1, lead, 1.0f);
    }
    EXPECT_NEAR(5.0f, Distance(lead, car->transform()), 0.02f);
    // The lead rope holds the car about 4.9 behind the lead, so 3.9 behind the rear animal; with 1
    // across that is about 4.0, well inside the rope's 5.
    EXPECT_LT(Distance(rear, car->transform()), 4.5f);
    EXPECT_TRUE(leadRope->IsTaut());
    EXPECT_FALSE(rearRope->IsTaut());
}

TEST_F(RopeTest, DestroyedTargetStopsPinning) {
    Transform* animal = Point("Animal", Vec3(0, 1.0f, 0));
    Rigidbody* car = Car(-5.0f);
    RopeActor* rope = Rope(11, 5.0f, {{0, animal}, {-1, car->transform()}});
    Steps(50, animal, 1.0f);
    ASSERT_TRUE(rope->IsTaut());

    engine::Destroy(animal->gameObject());
    Steps(1);
    // The step before this gives Destroy a frame to take effect. The attachment keeps its number
    // and answers null; had it been dropped from the list, 0 would now mean the car's end.
    EXPECT_EQ(nullptr, rope->AttachmentTarget(0));
    Steps(100);
    // The loose end has dropped to the ground and the car has rolled to a stop.
    EXPECT_NEAR(0.025f, rope->Particles().front().y, 1e-3f);
    EXPECT_EQ(0.0f, car->velocity().z);
    EXPECT_FALSE(rope->IsTaut());

    // Losing the other end too leaves a rope lying free.
    rt_.DestroyImmediate(car->gameObject());
    Steps(50);
    for (const Vec3& p : rope->Particles()) {
        EXPECT_NEAR(0.025f, p.y, 1e-3f);
    }
}

TEST_F(RopeTest, InactiveRopeIsNotStepped) {
    Transform* animal = Point("Animal", Vec3(0, 3, 0));
    RopeActor* rope = Rope(6, 2.0f, {{0, animal}});
    Steps(10);
    // A copy, not a reference: comparing the live list with itself would prove nothing.
    const std::vector<Vec3> before = rope->Particles();
    rope->gameObject()->SetActive(false);
    animal->SetPosition(Vec3(2, 3, 0));
    Steps(10);
    EXPECT_EQ(before, rope->Particles());

    rope->gameObject()->SetActive(true);
    Steps(1);
    // The move made while the rope was inactive is picked up by the first step after it is
    // switched on.
    EXPECT_EQ(animal->position(), rope->Particles().front());
}

}  // namespace
