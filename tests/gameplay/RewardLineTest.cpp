/*
 * Runs the same two tests over RewardLine and TargetLine, since both go through the same states:
 * hidden when built, found after InitStartValue, hidden again after Complete, which also shows the
 * effect. The fixture puts a tiny overlap probe at the line's own position, so finding the shape's
 * tag there stands for reaching the line. The second test gives the line neither shape nor effect
 * and needs only that both calls return.
 */
#include "gameplay/RewardLine.h"

#include <gtest/gtest.h>

#include "data/GameConfig.h"
#include "engine/Runtime.h"
#include "engine/physics/Collider.h"
#include "gameplay/POverlapSphere.h"
#include "gameplay/TargetLine.h"

using engine::BoxCollider;
using engine::GameObject;
using engine::Vec3;

namespace {

// Both lines behave alike; each is built as its template would be: the line, its
// tagged shape on a child, and a hidden effect.
template <class Line>
class TrackLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* go = GameObject::Create("Line");
        // Kept inactive while it is put together, so the line wakes with its tagged child and fx
        // already in place.
        go->SetActive(false);
        go->transform()->SetPosition(Vec3(0.0f, 0.0f, 20.0f));
        GameObject* area = GameObject::Create("Area", go->transform());
        area->SetTag(std::is_same_v<Line, RewardLine> ? TagLayer::RewardLine
                                                      : TagLayer::TargetLine);
        shape = area->AddComponent<BoxCollider>();
        shape->SetSize(Vec3(6.0f, 1.0f, 0.2f));
        // A second box deeper in the tree: m_triggerArea must still be the outer, tagged one.
        GameObject::Create("Second", area->transform())->AddComponent<BoxCollider>();
        fx = GameObject::Create("Fx", go->transform());
        fx->SetActive(false);
        line = go->AddComponent<Line>();
        line->fx = fx->transform();
        go->SetActive(true);

        GameObject* probe = GameObject::Create("TirggerArea");
        probe->transform()->SetPosition(Vec3(0.0f, 0.0f, 20.0f));
        trigger = probe->AddComponent<POverlapSphere>();
        trigger->radius = 0.01f;
    }

    bool Found() {
        // Refreshes the probe's findings on the spot, so a change to the shape shows without a
        // frame in between.
        trigger->UpdateOnce();
        return trigger->IsFindByTag(shape->gameObject()->tag());
    }

    engine::Runtime rt;
    Line* line = nullptr;
    BoxCollider* shape = nullptr;
    GameObject* fx = nullptr;
    POverlapSphere* trigger = nullptr;
};

using LineTypes = ::testing::Types<RewardLine, TargetLine>;
TYPED_TEST_SUITE(TrackLineTest, LineTypes);

TYPED_TEST(TrackLineTest, HiddenUntilArmedAndNeverFoundAgainOnceComplete) {
    EXPECT_EQ(this->line->m_triggerArea.Get(), this->shape);
    EXPECT_FALSE(this->shape->enabled());
    EXPECT_FALSE(this->Found());
    // Only code sets a reward (the player controller's test sees one paid).
    EXPECT_EQ(this->line->GetRewardValue(), 0);

    this->line->InitStartValue();
    EXPECT_TRUE(this->Found());
    EXPECT_FALSE(this->fx->activeSelf());

    this->line->Complete();
    EXPECT_TRUE(this->fx->activeSelf());
    EXPECT_FALSE(this->Found());
    // A frame must not switch the shape back on.
    this->rt.Tick(0.1f);
    EXPECT_FALSE(this->Found());
}

TYPED_TEST(TrackLineTest, ALineWithoutShapeOrEffectStillCompletes) {
    GameObject* bare = GameObject::Create("Bare");
    auto* line = bare->template AddComponent<TypeParam>();
    EXPECT_FALSE(line->m_triggerArea);
    line->InitStartValue();
    line->Complete();
}

}  // namespace
