/*
 * Exercises POverlapBox against small balls placed in the world: one UpdateOnce runs the query,
 * then the tests read the found flag, the list and the tag and layer lookups, which answer from
 * the stored finds. The list has one entry per touched collider and holds references that go empty
 * when their object is destroyed. A runtime frame is run only where a destruction has to take
 * effect.
 */
#include "gameplay/POverlapBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

using engine::GameObject;
using engine::SphereCollider;
using engine::Vec3;

namespace {

class POverlapBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* go = GameObject::Create("Probe");
        go->transform()->SetPosition(Vec3(0.0f, 0.0f, 10.0f));
        // Turned, to show the box does not turn with it.
        go->transform()->SetEulerAngles(Vec3(0.0f, 45.0f, 0.0f));
        box = go->AddComponent<POverlapBox>();
        box->center = Vec3(0.0f, 0.0f, 2.0f);
        // Half of 4 on each side of the offset centre at 10 + 2 = 12; x and y run from -1 to 1.
        box->size = Vec3(2.0f, 2.0f, 4.0f);  // z from 10 to 14
    }

    GameObject* Ball(const std::string& name, const Vec3& pos, const std::string& tag = "Untagged",
                     int layer = 0) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(pos);
        go->SetTag(tag);
        go->SetLayer(layer);
        go->AddComponent<SphereCollider>()->SetRadius(0.1f);
        return go;
    }

    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& r : box->findTargets) {
            // A reference to a destroyed object tests false, so its name must not be read.
            out.push_back(r ? r->name() : "<none>");
        }
        return out;
    }

    engine::Runtime rt;
    POverlapBox* box = nullptr;
};

TEST_F(POverlapBoxTest, FindsWhatTheAxisAlignedOffsetBoxTouchesInQueryOrder) {
    Ball("Inside", Vec3(0.9f, 0.0f, 13.9f), "RewardLine");
    Ball("Behind", Vec3(0.0f, 0.0f, 9.5f));     // outside: the offset moves the box forward
    // Its nearest edge is at x = 1.24, beyond 1. Turned 45 degrees about its own centre the box
    // would reach it: the ball lies 1.34 * 1.414 = 1.9 along the turned axis, within the half
    // length of 2.
    Ball("Corner", Vec3(1.34f, 0.0f, 13.34f));  // inside the box only if it turned
    GameObject* two = Ball("Twice", Vec3(0.0f, 0.0f, 11.0f), "TargetLine", 3);
    // The ball's own sphere and this box give an entry each.
    two->AddComponent<engine::BoxCollider>()->SetSize(Vec3(0.1f));
    box->UpdateOnce();
    EXPECT_TRUE(box->IsFind());
    EXPECT_EQ(Names(), (std::vector<std::string>{"Inside", "Twice", "Twice"}));
    EXPECT_EQ(&box->GetFindTargets(), &box->findTargets);
    EXPECT_TRUE(box->IsFindByTag("RewardLine"));
    EXPECT_TRUE(box->IsFindByTag("TargetLine"));
    EXPECT_FALSE(box->IsFindByTag("SpeedUpBuff"));
    // The argument is a layer index, not a mask.
    EXPECT_TRUE(box->IsFindByLayer(3));
    EXPECT_FALSE(box->IsFindByLayer(engine::Physics::LayerBit(3)));
}

TEST_F(POverlapBoxTest, LayerMaskLimitsTheQuery) {
    Ball("Default", Vec3(0.0f, 0.0f, 12.0f));
    Ball("Items", Vec3(0.0f, 0.0f, 12.5f), "Untagged", 5);
    box->findLayer = engine::Physics::LayerBit(5);
    box->UpdateOnce();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Items"}));
}

TEST_F(POverlapBoxTest, CallbacksTellFoundOrNotAndTheListIsFilledAfterTheFoundOne) {
    std::vector<std::string> calls;
    box->findCallback =
        CallBack([&] { calls.push_back("find:" + std::to_string(box->findTargets.size())); });
    box->noFindCallback = CallBack([&] { calls.push_back("none"); });
    GameObject* ball = Ball("Ball", Vec3(0.0f, 0.0f, 12.0f));
    box->UpdateOnce();
    ball->SetActive(false);
    box->UpdateOnce();
    // A found callback cannot read the new finds, as the list is still empty while it runs.
    EXPECT_EQ(calls, (std::vector<std::string>{"find:0", "none"}));
    EXPECT_FALSE(box->IsFind());
    EXPECT_TRUE(box->findTargets.empty());
}

TEST_F(POverlapBoxTest, ADisabledQueryKeepsTheLastAnswer) {
    GameObject* ball = Ball("Ball", Vec3(0.0f, 0.0f, 12.0f), "RewardLine");
    box->UpdateOnce();
    box->SetIsEnable(false);
    EXPECT_FALSE(box->IsEnable());
    ball->SetActive(false);
    int calls = 0;
    box->noFindCallback = CallBack([&] { ++calls; });
    box->UpdateOnce();
    EXPECT_TRUE(box->IsFind());
    // The hidden ball still exists, so the kept entry still gives its name.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Ball"}));
    EXPECT_EQ(calls, 0);
}

TEST_F(POverlapBoxTest, NothingFoundOnAnEmptyOrDestroyedList) {
    EXPECT_FALSE(box->IsFindByTag("Untagged"));
    EXPECT_FALSE(box->IsFindByLayer(0));
    GameObject* ball = Ball("Ball", Vec3(0.0f, 0.0f, 12.0f), "RewardLine");
    box->UpdateOnce();
    engine::Destroy(ball);
    rt.Tick(0.01f);
    // The entry's object is gone after the frame, so neither lookup may match it, even though the
    // ball was on layer 0.
    EXPECT_FALSE(box->IsFindByTag("RewardLine"));
    EXPECT_FALSE(box->IsFindByLayer(0));
}

}  // namespace
