/*
 * Instantiates the registered animal templates, steps the runtime frame by frame and reads the
 * counters and angles that the decor components keep. The Animator's "Move" flag is the switch
 * both tests turn: it starts the foot dust and brings the swaying head back to the front. Each
 * test first runs with the flag off to get its baseline, then sets it and runs on.
 */
#include "content/Decoration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/AnimalModels.h"
#include "content/GameContent.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "engine/Template.h"
#include "engine/Transform.h"
#include "engine/anim/Animator.h"
#include "engine/decor/AnimationEventEffects.h"
#include "engine/decor/PreviewRotation.h"
#include "engine/graphics/ParticleEmitter.h"

namespace {

using engine::GameObject;

class DecorationTest : public ::testing::Test {
protected:
    // The runtime member is built before this body runs, and registration has to come before Make,
    // which loads templates by path.
    DecorationTest() { content::RegisterGameContent(rt); }
    // Gives null when no template loads for the path, so callers assert the result.
    GameObject* Make(const std::string& path) {
        auto t = engine::Resources::Current().Load<engine::Template>(path);
        return t ? t->Instantiate() : nullptr;
    }
    void Run(float seconds) {
        // Rounds to whole frames: 3.02 s gives 181.2 + 0.5, cut to 181 ticks.
        for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i) {
            rt.Tick(1.0f / 60.0f);
        }
    }
    engine::Runtime rt;
};

// A four-legged kind lands eight feet a second at playback speed 1, a two-legged
// one four; every puff sits on the ground.
TEST_F(DecorationTest, AnimalsRaiseDustWhereEachFootLands) {
    const struct {
        const char* kind;
        int perSecond;
    } cases[] = {{"Animal_Deer", 8}, {"Animal_Rex", 4}};
    std::vector<float> sizes;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        GameObject* animal = Make(std::string("Animals/") + c.kind);
        ASSERT_NE(animal, nullptr);
        engine::Transform* model = animal->transform()->Find("Model");
        ASSERT_NE(model, nullptr);
        auto* dust = model->gameObject()->GetComponent<engine::AnimationEventEffects>();
        ASSERT_NE(dust, nullptr);
        auto* animator = model->gameObject()->GetComponent<engine::Animator>();
        Run(1.0f);
        EXPECT_EQ(dust->spawned(), 0) << "standing still raises none";
        animator->SetBool("Move", true);
        Run(3.02f);
        // Three seconds give 24 puffs for the deer and 12 for the Rex; the tolerance of one covers
        // a footfall right at either end of the run.
        EXPECT_NEAR(static_cast<double>(dust->spawned()), 3.0 * c.perSecond, 1.0);
        std::vector<engine::ParticleEmitter*> puffs;
        for (int i = 0; i < model->childCount(); ++i) {
            engine::Transform* child = model->GetChild(i);
            if (child->gameObject()->name() == "FootDust") {
                EXPECT_NEAR(child->position().y, 0.03f, 1e-4f);
                puffs.push_back(child->gameObject()->GetComponent<engine::ParticleEmitter>());
            }
        }
        // Puffs live as children of the model and are reused, so their number matches the pool and
        // not the larger count of spawns.
        EXPECT_EQ(static_cast<int>(puffs.size()), dust->pooled());
        EXPECT_LE(dust->pooled(), dust->poolSize);
        ASSERT_FALSE(puffs.empty());
        // Sizes are stored in the order of the cases: index 0 is the deer and index 1 the Rex in
        // the comparison after the loop.
        sizes.push_back(puffs[0]->startSize);
        engine::Destroy(animal);
        // A tick of no length gives the runtime a pass after Destroy without advancing time for
        // the next kind.
        rt.Tick(0.0f);
    }
    // The big dinosaur raises bigger puffs than the deer.
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_GT(sizes[1], sizes[0] * 1.5f);
}

// Standing, an animal looks round after a moment; walking, it faces ahead again.
TEST_F(DecorationTest, AStandingAnimalSwaysItsHeadAndLooksAheadOnceItWalks) {
    GameObject* animal = Make("Animals/Animal_Horse");
    ASSERT_NE(animal, nullptr);
    engine::Transform* head = animal->transform()->Find("Model/Head");
    ASSERT_NE(head, nullptr);
    auto* sway = head->gameObject()->GetComponent<engine::PreviewRotation>();
    ASSERT_NE(sway, nullptr);
    const float rest = head->localEulerAngles().y;
    Run(1.0f);
    EXPECT_NEAR(head->localEulerAngles().y, rest, 1e-3f) << "not before the idle wait";
    float widest = 0.0f;
    // Eight samples half a second apart cover four seconds, enough for the sway to be caught well
    // out to one side.
    for (int i = 0; i < 8; ++i) {
        Run(0.5f);
        widest = std::max(widest, std::abs(sway->angle()));
    }
    EXPECT_GT(widest, 8.0f);
    // The upper bound comes from the component's own field, so a retuned sway angle needs no
    // change here.
    EXPECT_LE(widest, sway->swayAngle + 1e-3f);
    animal->transform()->Find("Model")->gameObject()->GetComponent<engine::Animator>()->SetBool(
        "Move", true);
    Run(1.0f);
    EXPECT_NEAR(sway->angle(), 0.0f, 0.5f);
}

}  // namespace
