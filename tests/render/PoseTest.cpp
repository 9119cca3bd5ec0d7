#include "render/Pose.h"

#include <gtest/gtest.h>

namespace {

using render::JointKind;

float Pitch(JointKind j, const char* state, float phase) {
    const engine::Vec3 fwd = render::JointSwing(j, state, phase) * engine::kForward;
    // Positive when the joint's forward tips down.
    return glm::degrees(std::asin(-fwd.y));
}

TEST(Pose, ClassifiesTheAnimalJointNames) {
    EXPECT_EQ(render::ClassifyJoint("Leg_FL"), JointKind::FrontLeftLeg);
    EXPECT_EQ(render::ClassifyJoint("Leg_FR"), JointKind::FrontRightLeg);
    EXPECT_EQ(render::ClassifyJoint("Leg_BL"), JointKind::BackLeftLeg);
    EXPECT_EQ(render::ClassifyJoint("Leg_BR"), JointKind::BackRightLeg);
    EXPECT_EQ(render::ClassifyJoint("Leg_L"), JointKind::FrontLeftLeg);
    EXPECT_EQ(render::ClassifyJoint("Leg_R"), JointKind::FrontRightLeg);
    EXPECT_EQ(render::ClassifyJoint("Head"), JointKind::Head);
    EXPECT_EQ(render::ClassifyJoint("Tail"), JointKind::Tail);
    EXPECT_EQ(render::ClassifyJoint("Leg_"), JointKind::None);
    EXPECT_EQ(render::ClassifyJoint("Body"), JointKind::None);
    EXPECT_EQ(render::ClassifyJoint("Legacy"), JointKind::None);
}

TEST(Pose, IdleAndOtherStatesHoldStill) {
    for (const char* state : {"Idle", "Death", "Celebrate", ""}) {
        for (float phase : {0.0f, 0.13f, 0.5f, 0.9f}) {
            const engine::Quat q = render::JointSwing(JointKind::FrontLeftLeg, state, phase);
            EXPECT_NEAR(std::abs(q.w), 1.0f, 1e-6f) << state << " " << phase;
        }
    }
}

TEST(Pose, WalkingSwingsDiagonalPairsTogetherAndSidesOpposite) {
    const float phase = 0.125f;  // a quarter stride: the widest swing
    const float fl = Pitch(JointKind::FrontLeftLeg, "Move", phase);
    EXPECT_NEAR(fl, render::LegAmplitude("Move"), 0.5f);
    EXPECT_NEAR(Pitch(JointKind::BackRightLeg, "Move", phase), fl, 1e-3f);
    EXPECT_NEAR(Pitch(JointKind::FrontRightLeg, "Move", phase), -fl, 1e-3f);
    EXPECT_NEAR(Pitch(JointKind::BackLeftLeg, "Move", phase), -fl, 1e-3f);
    // Half a stride later the legs have crossed over.
    EXPECT_NEAR(Pitch(JointKind::FrontLeftLeg, "Move", phase + 0.25f), -fl, 0.5f);
    // A clip loop ends where it began, so the cycle does not jump at the seam.
    EXPECT_NEAR(Pitch(JointKind::FrontLeftLeg, "Move", 0.0f),
                Pitch(JointKind::FrontLeftLeg, "Move", 1.0f), 1e-3f);
}

TEST(Pose, RunningSwingsWiderThanWalking) {
    EXPECT_GT(render::LegAmplitude("Run"), render::LegAmplitude("Move"));
    EXPECT_GT(std::abs(Pitch(JointKind::FrontLeftLeg, "Run", 0.125f)),
              std::abs(Pitch(JointKind::FrontLeftLeg, "Move", 0.125f)));
}

}  // namespace
