#include "engine/decor/AnimationEventEffects.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/Runtime.h"
#include "engine/Transform.h"
#include "engine/anim/Animator.h"
#include "engine/graphics/ParticleEmitter.h"
#include "support/VecMatchers.h"

namespace {

using engine::AnimationEventEffects;
using engine::GameObject;
using engine::ParticleEmitter;
using engine::Vec3;

// A 1 s walk whose two feet land a quarter and three quarters of the way through.
std::shared_ptr<const engine::AnimatorController> Walk() {
    auto c = std::make_shared<engine::AnimatorController>("Walk");
    c->AddClip({"Walk", 1.0f, true, {{0.25f, "FootL"}, {0.75f, "FootR"}, {0.5f, "Other"}}});
    c->AddState("Walk", "Walk");
    return c;
}

class AnimationEventEffectsTest : public ::testing::Test {
protected:
    AnimationEventEffectsTest() {
        root = GameObject::Create("Animal");
        root->transform()->SetPosition({2.0f, 0.0f, 5.0f});
        model = GameObject::Create("Model", root->transform());
        left = GameObject::Create("LegL", model->transform());
        left->transform()->SetLocalPosition({-0.2f, 0.5f, 0.3f});
        right = GameObject::Create("LegR", model->transform());
        right->transform()->SetLocalPosition({0.2f, 0.5f, 0.3f});
        fx = model->AddComponent<AnimationEventEffects>();
        fx->Bind("FootL", left->transform());
        fx->Bind("FootR", right->transform());
        fx->ground = root->transform();
        fx->reach = 0.4f;
        fx->lift = 0.02f;
        fx->makeEffect = [this](engine::Transform* parent) {
            ++made;
            GameObject* go = GameObject::Create("Puff", parent);
            auto* e = go->AddComponent<ParticleEmitter>();
            e->burstCount = 3;
            e->rate = 0.0f;
            e->duration = 0.1f;
            e->lifetime = lifetime;
            e->startSize = 0.2f;
            e->endSize = 0.4f;
            return go;
        };
        model->AddComponent<engine::Animator>()->SetController(Walk());
    }
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 100.0f + 0.5f); ++i) {
            rt.Tick(0.01f);
        }
    }

    engine::Runtime rt;
    GameObject *root, *model, *left, *right;
    AnimationEventEffects* fx;
    float lifetime = 0.3f;
    int made = 0;
};

TEST_F(AnimationEventEffectsTest, EachContactSpawnsExactlyOneEffectOnTheGroundAheadOfItsFoot) {
    Run(0.3f);
    ASSERT_EQ(fx->spawned(), 1);
    std::vector<ParticleEmitter*> emitters;
    root->GetComponentsInChildren<ParticleEmitter>(emitters, true);
    ASSERT_EQ(emitters.size(), 1u);
    // Half a metre up at 0.4 reach: 0.2 m ahead of the leg, on the ground.
    ExpectVecNear(Vec3(1.8f, 0.02f, 5.5f), emitters[0]->transform()->position(), 1e-4f);
    EXPECT_EQ(emitters[0]->particleCount(), 3);

    // Feet half a second apart and puffs gone after 0.3 s: one pooled puff serves all.
    Run(2.0f);
    EXPECT_EQ(fx->spawned(), 5);
    EXPECT_EQ(fx->pooled(), 1);
    EXPECT_EQ(made, 1);
}

TEST_F(AnimationEventEffectsTest, APoolOfBusyEffectsNeverGrowsPastItsSizeAndRestartsTheOldest) {
    lifetime = 5.0f;
    fx->poolSize = 2;
    Run(1.3f);  // contacts at 0.25, 0.75 and 1.25
    EXPECT_EQ(fx->spawned(), 3);
    EXPECT_EQ(fx->pooled(), 2);
    EXPECT_EQ(made, 2);
    // The third went to the first puff (the left foot's), now at the right foot.
    std::vector<ParticleEmitter*> emitters;
    root->GetComponentsInChildren<ParticleEmitter>(emitters, true);
    ASSERT_EQ(emitters.size(), 2u);
    EXPECT_NEAR(emitters[0]->transform()->position().x, 1.8f, 1e-4f);
    EXPECT_NEAR(emitters[1]->transform()->position().x, 2.2f, 1e-4f);
    EXPECT_EQ(emitters[0]->particleCount(), 3);
}

TEST_F(AnimationEventEffectsTest, EffectsGrowWithTheAnimalAndUnboundEventsSpawnNothing) {
    fx->scale = 1.5f;
    root->transform()->SetLocalScale(Vec3(2.0f));
    Run(0.3f);
    std::vector<ParticleEmitter*> emitters;
    root->GetComponentsInChildren<ParticleEmitter>(emitters, true);
    ASSERT_EQ(emitters.size(), 1u);
    EXPECT_NEAR(emitters[0]->startSize, 0.2f * 3.0f, 1e-5f);
    EXPECT_NEAR(emitters[0]->endSize, 0.4f * 3.0f, 1e-5f);
    // Shrunk again, the same pooled puff is sized from its own values, not the last ones.
    root->transform()->SetLocalScale(Vec3(1.0f));
    Run(0.5f);
    EXPECT_EQ(fx->spawned(), 2);
    EXPECT_NEAR(emitters[0]->startSize, 0.2f * 1.5f, 1e-5f);

    // "Other" has no binding: nothing spawns for it.
    fx->makeEffect = nullptr;
    fx->OnAnimationEvent("Other");
    EXPECT_EQ(fx->spawned(), 2);
}

}  // namespace
