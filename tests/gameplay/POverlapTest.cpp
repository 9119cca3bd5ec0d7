/*
 * Tests the two overlap queries together: a typed fixture runs the same cases on POverlapBox and
 * POverlapSphere, and separate tests cover the box's fixed axes and the sphere's defaults, target
 * lookup, Clear and offset. In the typed cases Shape gives the query a volume near a common probe
 * point, Ball puts colliders in or out of it, and UpdateOnce refreshes the flag and list that the
 * assertions read. Queries see newly placed or hidden objects without a frame in between; only a
 * destruction is followed by a Tick.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/GameConfig.h"
#include "engine/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "gameplay/POverlapBox.h"
#include "gameplay/POverlapSphere.h"

using engine::GameObject;
using engine::Ref;
using engine::SphereCollider;
using engine::Vec3;

namespace {

// The probe sits at (0, 0.5, 10); each query is set up so that small balls a few
// centimetres ahead of it are inside and anything 2 m behind is not.
void Shape(POverlapBox& box) {
    box.center = Vec3(0.0f, 0.0f, 2.0f);
    box.size = Vec3(2.0f, 2.0f, 4.0f);  // z from 10 to 14
}
// Chosen by overload in the fixture's SetUp, so a type added to QueryTypes needs a Shape of its
// own. Around the probe at z = 10 the sphere covers 9.5 to 10.5.
void Shape(POverlapSphere& sphere) {
    sphere.radius = 0.5f;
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

std::vector<std::string> Names(const std::vector<Ref<GameObject>>& found) {
    std::vector<std::string> out;
    for (const auto& r : found) {
        out.push_back(r ? r->name() : "<none>");
    }
    return out;
}

// What the box and the sphere share: the query's bookkeeping, whatever its volume.
template <class Query>
class OverlapQueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* go = GameObject::Create("Probe");
        go->transform()->SetPosition(kProbe);
        query = go->AddComponent<Query>();
        Shape(*query);
    }
    // The :: is needed because this member hides the free function of the same name.
    std::vector<std::string> Names() const { return ::Names(query->findTargets); }

    static constexpr Vec3 kProbe{0.0f, 0.5f, 10.0f};
    // A ball at 10.2 with radius 0.1 spans 10.1 to 10.3, inside both volumes; at 8.0 it ends at
    // 8.1, short of both.
    static constexpr Vec3 kInside{0.0f, 0.5f, 10.2f};
    static constexpr Vec3 kOutside{0.0f, 0.5f, 8.0f};

    engine::Runtime rt;
    Query* query = nullptr;
};

using QueryTypes = ::testing::Types<POverlapBox, POverlapSphere>;
// Each TYPED_TEST below is built once per type; the fixture is then a dependent base, so the tests
// reach its members through this->.
TYPED_TEST_SUITE(OverlapQueryTest, QueryTypes);

TYPED_TEST(OverlapQueryTest, FindsWhatTouchesTheVolumeInQueryOrderOncePerShape) {
    auto* q = this->query;
    Ball("Inside", this->kInside, TagLayer::RewardLine);
    Ball("Outside", this->kOutside);
    GameObject* two =
        Ball("Twice", this->kInside + Vec3(0.05f, 0.0f, 0.1f), TagLayer::TargetLine, 3);
    // A second collider on the same object, so the object is listed twice: entries count shapes,
    // not objects.
    two->template AddComponent<engine::BoxCollider>()->SetSize(Vec3(0.1f));
    q->UpdateOnce();
    EXPECT_TRUE(q->IsFind());
    EXPECT_EQ(this->Names(), (std::vector<std::string>{"Inside", "Twice", "Twice"}));
    EXPECT_EQ(&q->GetFindTargets(), &q->findTargets);
    EXPECT_TRUE(q->IsFindByTag(TagLayer::RewardLine));
    EXPECT_TRUE(q->IsFindByTag(TagLayer::TargetLine));
    EXPECT_FALSE(q->IsFindByTag(TagLayer::SpeedUpBuff));
    EXPECT_TRUE(q->IsFindByLayer(3));
}

TYPED_TEST(OverlapQueryTest, TheMaskFiltersTheQueryAndTheLayerArgumentIsAnIndex) {
    auto* q = this->query;
    Ball("Default", this->kInside);
    Ball("Items", this->kInside + Vec3(0.0f, 0.0f, 0.1f), "Untagged", 5);
    q->findLayer = engine::Physics::LayerBit(2);
    q->UpdateOnce();
    // Both balls are inside, on layers 0 and 5, so the empty result comes from the mask alone.
    EXPECT_FALSE(q->IsFind());
    q->findLayer = engine::Physics::LayerBit(5);
    q->UpdateOnce();
    EXPECT_EQ(this->Names(), (std::vector<std::string>{"Items"}));
    EXPECT_TRUE(q->IsFindByLayer(5));
    // findLayer takes a mask and IsFindByLayer an index, so the value that filters for layer 5
    // does not work as the argument.
    EXPECT_FALSE(q->IsFindByLayer(engine::Physics::LayerBit(5)));
}

TYPED_TEST(OverlapQueryTest, CallbacksTellFoundOrNotAndTheListIsFilledAfterTheFoundOne) {
    auto* q = this->query;
    std::vector<std::string> calls;
    q->findCallback =
        CallBack([&] { calls.push_back("find:" + std::to_string(q->findTargets.size())); });
    // Both lambdas hold local variables by reference, so no query may run once the test body has
    // ended.
    q->noFindCallback = CallBack([&] { calls.push_back("none"); });
    GameObject* ball = Ball("Ball", this->kInside);
    q->UpdateOnce();
    ball->SetActive(false);
    q->UpdateOnce();
    // The size is 0 because the callback runs before the list is filled; code that needs the finds
    // must read them after UpdateOnce returns.
    EXPECT_EQ(calls, (std::vector<std::string>{"find:0", "none"}));
    EXPECT_FALSE(q->IsFind());
    EXPECT_TRUE(q->findTargets.empty());
}

TYPED_TEST(OverlapQueryTest, ADisabledQueryKeepsTheLastAnswerUntilEnabledAgain) {
    auto* q = this->query;
    GameObject* ball = Ball("Ball", this->kInside, TagLayer::RewardLine);
    q->UpdateOnce();
    q->SetIsEnable(false);
    EXPECT_FALSE(q->IsEnable());
    // Hidden while the query is off: a query that ran now would find nothing and call
    // noFindCallback.
    ball->SetActive(false);
    int calls = 0;
    q->noFindCallback = CallBack([&] { ++calls; });
    q->UpdateOnce();
    EXPECT_TRUE(q->IsFind());
    EXPECT_EQ(this->Names(), (std::vector<std::string>{"Ball"}));
    EXPECT_EQ(calls, 0);

    q->SetIsEnable(true);
    q->UpdateOnce();
    EXPECT_FALSE(q->IsFind());
    EXPECT_TRUE(q->findTargets.empty());
    EXPECT_EQ(calls, 1);
}

TYPED_TEST(OverlapQueryTest, NothingFoundOnAnEmptyOrDestroyedList) {
    auto* q = this->query;
    EXPECT_FALSE(q->IsFindByTag("Untagged"));
    EXPECT_FALSE(q->IsFindByLayer(0));
    GameObject* ball = Ball("Ball", this->kInside, TagLayer::RewardLine);
    q->UpdateOnce();
    engine::Destroy(ball);
    // The frame completes the destruction; an entry left in the list then has an empty reference
    // and must not match.
    this->rt.Tick(0.01f);
    EXPECT_FALSE(q->IsFindByTag(TagLayer::RewardLine));
    EXPECT_FALSE(q->IsFindByLayer(0));
}

TEST(POverlapBoxTest, TheBoxIsOffsetAlongTheWorldAxesAndNeverTurns) {
    engine::Runtime rt;
    GameObject* go = GameObject::Create("Probe");
    go->transform()->SetPosition(Vec3(0.0f, 0.0f, 10.0f));
    go->transform()->SetEulerAngles(Vec3(0.0f, 45.0f, 0.0f));
    auto* box = go->AddComponent<POverlapBox>();
    Shape(*box);
    Ball("Inside", Vec3(0.9f, 0.0f, 13.9f));
    Ball("Behind", Vec3(0.0f, 0.0f, 9.5f));     // outside: the offset moves the box forward
    // At 1.34 less its radius of 0.1 the ball misses the side at x = 1. A box turned about its
    // centre at z = 12 would hold it: the offset (1.34, 1.34) is 1.9 along the turned axis, under
    // 2.
    Ball("Corner", Vec3(1.34f, 0.0f, 13.34f));  // inside the box only if it turned
    box->UpdateOnce();
    EXPECT_EQ(Names(box->findTargets), (std::vector<std::string>{"Inside"}));
}

// The player's trigger area: a tiny sphere riding on the main animal, meeting
// the runway's lines.
class POverlapSphereTest : public ::testing::Test {
protected:
    void SetUp() override {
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
    near->SetLayer(9);
    fresh->UpdateOnce();
    EXPECT_TRUE(fresh->IsFind());
}

TEST_F(POverlapSphereTest, TargetIsTheFirstObjectWithTheTagOrNone) {
    Line("Reward", 10.1f, TagLayer::RewardLine);
    // All three lines cover z = 10, this one from 9.7 to 10.1. It is created before TargetB and is
    // the one returned, although TargetB is nearer.
    GameObject* first = Line("TargetA", 9.9f, TagLayer::TargetLine);
    Line("TargetB", 10.0f, TagLayer::TargetLine);
    sphere->UpdateOnce();
    ASSERT_EQ(sphere->findTargets.size(), 3u);

    // Filled beforehand so that the failed lookup is seen to empty it.
    Ref<GameObject> target = first;
    EXPECT_FALSE(sphere->IsFindByTag(TagLayer::SpeedUpBuff, target));
    EXPECT_FALSE(target);
    EXPECT_TRUE(sphere->IsFindByTag(TagLayer::TargetLine, target));
    EXPECT_EQ(target.Get(), first);
    EXPECT_TRUE(sphere->IsFindByTag(TagLayer::RewardLine));
}

TEST_F(POverlapSphereTest, ClearEmptiesTheListButKeepsIsFind) {
    Line("Reward", 10.0f, TagLayer::RewardLine);
    sphere->UpdateOnce();
    sphere->Clear();
    EXPECT_TRUE(sphere->findTargets.empty());
    // The flag belongs to the last query and Clear leaves it, so IsFind is no proof that the list
    // has entries.
    EXPECT_TRUE(sphere->IsFind());
    Ref<GameObject> target;
    EXPECT_FALSE(sphere->IsFindByTag(TagLayer::RewardLine, target));
    EXPECT_FALSE(target);
}

TEST_F(POverlapSphereTest, TheCentreOffsetMovesTheProbeOffTheLine) {
    Line("Reward", 10.0f, TagLayer::RewardLine);
    // At z = 11 the sphere starts at 10.99, past the line's far edge at 10.2.
    sphere->center = Vec3(0.0f, 0.0f, 1.0f);  // the probe now sits ahead of the line
    sphere->UpdateOnce();
    EXPECT_FALSE(sphere->IsFind());
    sphere->center = Vec3(0.0f);
    sphere->UpdateOnce();
    EXPECT_TRUE(sphere->IsFind());
}

}  // namespace
