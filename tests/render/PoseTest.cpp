#include "render/Pose.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/graphics/RenderWorld.h"
#include "engine/graphics/SwingJoint.h"
#include "render/Posed.h"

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

namespace {

// A front-left leg joint 1 m up under `model`, with a foot 1 m below it; the foot.
engine::GameObject* FrontLeftLeg(engine::GameObject* model) {
    engine::GameObject* leg = engine::GameObject::Create("Leg_FL", model->transform());
    leg->transform()->SetLocalPosition({0, 1, 0});
    leg->AddComponent<engine::SwingJoint>()->kind = engine::JointKind::FrontLeftLeg;
    engine::GameObject* foot = engine::GameObject::Create("Foot", leg->transform());
    foot->transform()->SetLocalPosition({0, -1, 0});
    return foot;
}

// A front-left leg joint 1 m up under a walking model, with a part 1 m below the
// joint: a quarter stride in, the leg has swung 26 degrees (the walking swing), so
// the part sits at (0, 1 - cos 26, -sin 26) = (0, 0.1012, -0.4384); the joint's own
// pivot and everything not below a joint stay where the scene has them.
TEST(PoseTable, SwingsWhatHangsBelowAMarkedJointAboutItsPivot) {
    engine::Runtime rt;
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->AddClip({"walk", 1.0f, true, {}});
    controller->AddState("Move", "walk");
    engine::GameObject* model = engine::GameObject::Create("Model");
    model->AddComponent<engine::Animator>()->SetController(controller);
    engine::GameObject* foot = FrontLeftLeg(model);
    engine::GameObject* leg = foot->transform()->parent()->gameObject();
    engine::GameObject* body = engine::GameObject::Create("Body", model->transform());
    body->transform()->SetLocalPosition({0, 1, 1});
    // Two frames, as one of 0.125 s would be cut to the engine's longest frame.
    rt.Tick(0.0625f);
    rt.Tick(0.0625f);
    ASSERT_NEAR(model->GetComponent<engine::Animator>()->Phase(), 0.125f, 1e-4f);

    render::PoseTable pose;
    pose.Build(rt.GetService<engine::RenderWorld>());
    auto at = [&](engine::GameObject* go) {
        return engine::Vec3(pose.DrawMatrix(go->transform())[3]);
    };
    const engine::Vec3 f = at(foot);
    EXPECT_NEAR(f.x, 0.0f, 1e-4f);
    EXPECT_NEAR(f.y, 0.1012f, 1e-3f);
    EXPECT_NEAR(f.z, -0.4384f, 1e-3f);
    const engine::Vec3 pivot = at(leg);
    EXPECT_NEAR(pivot.y, 1.0f, 1e-5f);
    EXPECT_NEAR(pivot.z, 0.0f, 1e-5f);
    const engine::Vec3 b = at(body);
    EXPECT_NEAR(b.z, 1.0f, 1e-5f);
    // The scene's own pose is untouched.
    EXPECT_NEAR(foot->transform()->position().y, 0.0f, 1e-5f);

    // An unmarked joint of the same name does not swing.
    leg->GetComponent<engine::SwingJoint>()->SetEnabled(false);
    pose.Build(rt.GetService<engine::RenderWorld>());
    EXPECT_NEAR(at(foot).y, 0.0f, 1e-5f);
    EXPECT_NEAR(at(foot).z, 0.0f, 1e-5f);
}

// A herd: every animal's foot swings with its own leg, each the same way about
// its own model, and a leg swings only what hangs below it.
TEST(PoseTable, EachOfManyJointsSwingsOnlyWhatHangsBelowIt) {
    engine::Runtime rt;
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->AddClip({"walk", 1.0f, true, {}});
    controller->AddState("Move", "walk");
    struct Animal {
        engine::GameObject* model;
        engine::GameObject* foot;
        engine::GameObject* body;
    };
    std::vector<Animal> herd;
    for (int i = 0; i < 40; ++i) {
        engine::GameObject* model = engine::GameObject::Create("Model");
        model->transform()->SetPosition({2.0f * static_cast<float>(i), 0.0f, 0.0f});
        model->AddComponent<engine::Animator>()->SetController(controller);
        engine::GameObject* foot = FrontLeftLeg(model);
        // Every other animal's foot is drawn by a part one level further down.
        if (i % 2 == 1) {
            foot = engine::GameObject::Create("Toe", foot->transform());
        }
        engine::GameObject* body = engine::GameObject::Create("Body", model->transform());
        body->transform()->SetLocalPosition({0, 1, 1});
        herd.push_back({model, foot, body});
    }
    rt.Tick(0.0625f);
    rt.Tick(0.0625f);

    render::PoseTable pose;
    pose.Build(rt.GetService<engine::RenderWorld>());
    for (std::size_t i = 0; i < herd.size(); ++i) {
        SCOPED_TRACE(i);
        const engine::Vec3 origin = herd[i].model->transform()->position();
        const engine::Vec3 foot = engine::Vec3(pose.DrawMatrix(herd[i].foot->transform())[3]);
        EXPECT_NEAR(foot.x - origin.x, 0.0f, 1e-4f);
        EXPECT_NEAR(foot.y - origin.y, 0.1012f, 1e-3f);
        EXPECT_NEAR(foot.z - origin.z, -0.4384f, 1e-3f);
        const engine::Vec3 body = engine::Vec3(pose.DrawMatrix(herd[i].body->transform())[3]);
        EXPECT_NEAR(glm::length(body - (origin + engine::Vec3(0, 1, 1))), 0.0f, 1e-5f);
        EXPECT_EQ(pose.DrawMatrix(herd[i].model->transform()),
                  herd[i].model->transform()->localToWorldMatrix());
    }
}

}  // namespace
