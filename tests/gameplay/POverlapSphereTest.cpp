/*
 * Checks POverlapSphere with a probe of radius 0.01 at z = 10 and flat boxes across its way. The
 * flag behind IsFind and the list findTargets can differ: UpdateOnce renews both, Clear empties
 * only the list, and a disabled query leaves both as they were. The tests therefore place the
 * boxes, call UpdateOnce and then look at flag, list or lookups.
 */
#include "gameplay/POverlapSphere.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/GameConfig.h"
#include "engine/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

using engine::GameObject;
using engine::Ref;
using engine::Vec3;

namespace {

class POverlapSphereTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The player's trigger area: a tiny sphere riding on the main animal.
        GameObject* go = GameObject::Create("TirggerArea");
        go->transform()->SetPosition(Vec3(0.0f, 0.5f, 10.0f));
        sphere = go->AddComponent<POverlapSphere>();
        sphere->radius = 0.01f;
        sphere->showColor = engine::Color{1.0f, 0.0f, 0.0f, 1.0f};
    }

    GameObject* Line(const std::string& name, float z, const std::string& tag) {
        GameObject* go = GameObject::Create(name);
        go->SetTag(tag);
        go->transform()->SetPosition(Vec3(0.0f, 0.5f, z));
        // 0.4 deep, so a line covers 0.2 before and behind its z; one at 10.1 reaches from 9.9 to
        // 10.3 and still touches the probe at 10.
        go->AddComponent<engine::BoxCollider>()->SetSize(Vec3(6.0f, 1.0f, 0.4f));
        return go;
    }

    engine::Runtime rt;
    POverlapSphere* sphere = nullptr;
};

TEST_F(POverlapSphereTest, DefaultsSearchEverythingWithinOneMetre) {
    GameObject* go = GameObject::Create("Plain");
    auto* fresh = go->AddComponent<POverlapSphere>();
    EXPECT_EQ(fresh->findLayer, engine::kAllLayers);
    EXPECT_FLOAT_EQ(fresh->radius, 1.0f);
    EXPECT_TRUE(fresh->IsEnable());
    EXPECT_FALSE(fresh->IsFind());
    GameObject* near = GameObject::Create("Near");
    near->transform()->SetPosition(Vec3(0.0f, 0.0f, 0.95f));
    near->AddComponent<engine::SphereCollider>()->SetRadius(0.01f);
    // A layer other than 0 shows that the default mask is not limited to layer 0.
    near->SetLayer(9);
    fresh->UpdateOnce();
    EXPECT_TRUE(fresh->IsFind());
}

TEST_F(POverlapSphereTest, TargetIsTheFirstObjectWithTheTagOrNone) {
    Line("Reward", 10.1f, TagLayer::RewardLine);
    GameObject* first = Line("TargetA", 9.9f, TagLayer::TargetLine);
    Line("TargetB", 10.0f, TagLayer::TargetLine);
    sphere->UpdateOnce();
    ASSERT_EQ(sphere->findTargets.size(), 3u);

    // Starts non-empty to show that a failed lookup resets the target instead of leaving an old
    // object in it.
    Ref<GameObject> target = first;
    EXPECT_FALSE(sphere->IsFindByTag(TagLayer::SpeedUpBuff, target));
    EXPECT_FALSE(target);
    EXPECT_TRUE(sphere->IsFindByTag(TagLayer::TargetLine, target));
    // TargetB is centred on the probe and TargetA 0.1 away, so the choice follows list order and
    // not distance.
    EXPECT_EQ(target.Get(), first);
    EXPECT_TRUE(sphere->IsFindByTag(TagLayer::RewardLine));
}

TEST_F(POverlapSphereTest, ClearEmptiesTheListButKeepsIsFind) {
    Line("Reward", 10.0f, TagLayer::RewardLine);
    sphere->UpdateOnce();
    sphere->Clear();
    EXPECT_TRUE(sphere->findTargets.empty());
    // IsFind tells what the last query found, so after Clear it can be true with an empty list.
    EXPECT_TRUE(sphere->IsFind());
    Ref<GameObject> target;
    EXPECT_FALSE(sphere->IsFindByTag(TagLayer::RewardLine, target));
    EXPECT_FALSE(target);
}

TEST_F(POverlapSphereTest, LeavingTheLineForgetsItAndADisabledQueryRemembers) {
    GameObject* line = Line("Reward", 10.0f, TagLayer::RewardLine);
    // Moves the query to z = 11, while the line ends at 10.2.
    sphere->center = Vec3(0.0f, 0.0f, 1.0f);  // the probe now sits ahead of the line
    sphere->UpdateOnce();
    EXPECT_FALSE(sphere->IsFind());
    sphere->center = Vec3(0.0f);
    sphere->UpdateOnce();
    EXPECT_TRUE(sphere->IsFind());

    sphere->SetIsEnable(false);
    line->SetActive(false);
    sphere->UpdateOnce();
    EXPECT_TRUE(sphere->IsFind());
    EXPECT_EQ(sphere->findTargets.size(), 1u);

    sphere->SetIsEnable(true);
    sphere->UpdateOnce();
    EXPECT_FALSE(sphere->IsFind());
    EXPECT_TRUE(sphere->findTargets.empty());
}

TEST_F(POverlapSphereTest, LayerArgumentIsAnIndexAndMaskFiltersTheQuery) {
    GameObject* line = Line("Reward", 10.0f, TagLayer::RewardLine);
    line->SetLayer(4);
    // The line is on layer 4, so a mask with only layer 2 skips it although the sphere touches it.
    sphere->findLayer = engine::Physics::LayerBit(2);
    sphere->UpdateOnce();
    EXPECT_FALSE(sphere->IsFind());
    sphere->findLayer = engine::Physics::LayerBit(4);
    sphere->UpdateOnce();
    EXPECT_TRUE(sphere->IsFindByLayer(4));
    EXPECT_FALSE(sphere->IsFindByLayer(engine::Physics::LayerBit(4)));
}

}  // namespace
