/*
 * Builds an animal by hand, wakes it, and drives AnimalBase through movement, stamina, footprints,
 * growth and the end of a run. Results are read from the scene itself: transforms, animator
 * parameters, material values and which objects are active. Waking finds the animator and rope and
 * hides the effects, while InitStartValue gathers the skin materials, so tests on tint or flashing
 * call it first. Time passes through ticks of one sixtieth of a second, and pools exist just in
 * the tests that make them.
 */
#include "gameplay/AnimalBase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/AnimalModels.h"
#include "data/GameConfig.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "engine/anim/Animator.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Renderer.h"
#include "framework/ObjectPoolManager.h"

using engine::Animator;
using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::MeshRenderer;
using engine::Transform;
using engine::Vec3;

namespace {

// Changes show up at tick boundaries, so the timing checks allow about one frame of this length as
// slack.
constexpr float kDt = 1.0f / 60.0f;
// The rim colour the skins start with and must return to after flashing red.
const Color kRimBlue{0.0f, 0.3f, 1.0f, 1.0f};

// Returns a new material on each call, so no two slots share one. The shader name is what makes
// AnimalBase treat it as skin.
std::shared_ptr<Material> Skin() {
    auto m = std::make_shared<Material>(AnimalBase::SKIN_SHADER_1);
    m->SetColor("_FresnelColor", kRimBlue);
    return m;
}

// An animal shaped like the templates: model with animator and renderers, feet,
// pull point, head and run effects, and the rope child. Built inactive, then woken.
class AnimalBaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = GameObject::Create("Animal_Rex");
        // Waking happens on activation. Keeping the root inactive until the end lets the public
        // fields be filled first, so waking already has the effects it must hide.
        root->SetActive(false);
        Transform* r = root->transform();
        r->SetLocalScale(Vec3(1.0f));

        GameObject* model = GameObject::Create("Model", r);
        animator = model->AddComponent<Animator>();
        // The controller every animal model plays.
        animator->SetController(content::AnimalController());
        body = model->AddComponent<MeshRenderer>();
        // The middle slot uses another shader and must be passed over, leaving slots 0 and 2 as
        // skin.
        body->SetSharedMaterials({Skin(), std::make_shared<Material>("Standard"), Skin()});
        GameObject* horn = GameObject::Create("Horn", model->transform());
        horn->AddComponent<MeshRenderer>()->SetSharedMaterials({Skin()});
        GameObject* hidden = GameObject::Create("Hidden", model->transform());
        hidden->AddComponent<MeshRenderer>()->SetSharedMaterials({Skin()});
        // Carries a skin material on an inactive object, which must not be collected.
        hidden->SetActive(false);

        left = GameObject::Create("LFoot", r)->transform();
        right = GameObject::Create("RFoot", r)->transform();
        pull = GameObject::Create("PullPoint", r)->transform();
        head = GameObject::Create("Fx_Tire", model->transform())->transform();
        head->SetLocalPosition(Vec3(0.0f, 1.2f, 0.4f));
        run = GameObject::Create("Fx_Run", r)->transform();
        // Not assigned to the animal below: it has to find this child by name when it wakes.
        rope = GameObject::Create(AnimalBase::kRopeChildName, r)->transform();

        animal = root->AddComponent<AnimalBase>();
        animal->m_tLStandPoint = left;
        animal->m_tRStandPoint = right;
        animal->m_tPullPoint = pull;
        animal->m_fxTire = head;
        animal->m_fxRun = run;
        root->SetActive(true);
    }

    // Rounds to the nearest whole frame, so 0.1 s is 6 frames and 0.75 s is 45 despite float error
    // in the division.
    void Run(float seconds) {
        const int frames = static_cast<int>(seconds / kDt + 0.5f);
        for (int i = 0; i < frames; ++i) {
            rt.Tick(kDt);
        }
    }

    // Creates the two footstep pools, each named like its template under "Items/". An empty
    // template is enough, since the tests look at placement, scale and active state. Call it
    // before any footstep that should leave something behind.
    void MakePools() {
        auto& res = engine::Resources::Current();
        for (const char* name : {G::FX_SMOKE, G::FX_FOOTPRINTS}) {
            res.RegisterTemplate(std::string("Items/") + name, [](GameObject&) {});
            ObjectPoolManager::instance().CreateObjectPool<ObjectPool>(name)->SetTemplateObject(
                res.Load<engine::Template>(std::string("Items/") + name));
        }
    }

    // The active copies a pool has handed out.
    std::vector<GameObject*> Spawned(const char* pool) {
        std::vector<GameObject*> out;
        // Pooled copies sit under an object named after their pool, where idle ones are inactive.
        // A missing pool object gives an empty list.
        Transform* p = ObjectPoolManager::instance().RootPoolTrans()->Find(pool);
        for (int i = 0; p != nullptr && i < p->childCount(); ++i) {
            if (p->GetChild(i)->gameObject()->activeSelf()) {
                out.push_back(p->GetChild(i)->gameObject());
            }
        }
        return out;
    }

    engine::Runtime rt;
    GameObject* root = nullptr;
    AnimalBase* animal = nullptr;
    Animator* animator = nullptr;
    MeshRenderer* body = nullptr;
    Transform* left = nullptr;
    Transform* right = nullptr;
    Transform* pull = nullptr;
    Transform* head = nullptr;
    Transform* run = nullptr;
    Transform* rope = nullptr;
};

TEST_F(AnimalBaseTest, WakesWithItsPartsFoundAndEffectsHidden) {
    EXPECT_EQ(animal->m_animator.Get(), animator);
    EXPECT_EQ(animal->m_rope.Get(), rope);
    EXPECT_FALSE(head->gameObject()->activeSelf());
    EXPECT_FALSE(run->gameObject()->activeSelf());
    EXPECT_EQ(animal->GetHeadPosition(), head->position());
    EXPECT_EQ(animal->GetModelPosition(), animator->transform()->position());
    EXPECT_FLOAT_EQ(animal->GetAnimationMoveSpeed(), 0.5f);
}

TEST_F(AnimalBaseTest, AnimatorIsTheFirstOnAnActiveObjectDepthFirst) {
    GameObject* other = GameObject::Create("Other");
    other->SetActive(false);
    // Comes first in the tree but is inactive, so its animator must be skipped.
    GameObject* off = GameObject::Create("Off", other->transform());
    off->AddComponent<Animator>();
    off->SetActive(false);
    GameObject* deep = GameObject::Create("A", other->transform());
    // Sits deeper than the animator on B yet must win, because branch A is searched to its end
    // before B is looked at.
    Animator* wanted = GameObject::Create("Deep", deep->transform())->AddComponent<Animator>();
    GameObject::Create("B", other->transform())->AddComponent<Animator>();
    AnimalBase* a = other->AddComponent<AnimalBase>();
    other->SetActive(true);
    EXPECT_EQ(a->m_animator.Get(), wanted);
    // Having no rope child is accepted and leaves the reference empty.
    EXPECT_FALSE(a->m_rope);
}

TEST_F(AnimalBaseTest, StartScaleIsTheTemplateScaleAndCountsGrowFromIt) {
    GameObject* big = GameObject::Create("Big");
    big->SetActive(false);
    big->transform()->SetLocalScale(Vec3(2.0f));
    AnimalBase* a = big->AddComponent<AnimalBase>();
    big->SetActive(true);
    a->scaleOffset = 0.25f;
    // The scale is the starting scale plus count times offset: 2 + 3 * 0.25 = 2.75. A count of 0
    // gives the starting scale back.
    a->SetScale(3);
    EXPECT_EQ(big->transform()->localScale(), Vec3(2.75f));
    a->SetScale(0);
    EXPECT_EQ(big->transform()->localScale(), Vec3(2.0f));
}

TEST_F(AnimalBaseTest, SkinMaterialsAreTheActiveRenderersOwnSkinInstancesInOrder) {
    animal->InitStartValue();
    animal->InitStartValue();  // starts over, no duplicates
    const auto& own = body->materials();
    engine::Renderer* horn =
        root->transform()->Find("Model/Horn")->gameObject()->GetComponent<MeshRenderer>();
    // The order is by renderer, then by slot: body slots 0 and 2, then the horn. The hidden
    // renderer adds nothing.
    ASSERT_EQ(animal->m_skinMaterials.size(), 3u);
    EXPECT_EQ(animal->m_skinMaterials[0], own[0]);
    EXPECT_EQ(animal->m_skinMaterials[1], own[2]);
    EXPECT_EQ(animal->m_skinMaterials[2], horn->materials()[0]);

    // Tinting this animal leaves the shared materials (and so other animals) alone.
    animal->UpdateStamina(0.0f);
    EXPECT_FLOAT_EQ(own[0]->GetFloat("_GradualAmount"), 1.5f);
    EXPECT_FLOAT_EQ(body->sharedMaterials()[0]->GetFloat("_GradualAmount"), 0.0f);
    // The slot with the other shader is not given a tint value at all.
    EXPECT_FALSE(own[1]->HasFloat("_GradualAmount"));
}

TEST_F(AnimalBaseTest, InitReportsAMissingPullPointAndStillResetsStamina) {
    engine::LogCapture log;
    animal->InitStartValue();
    EXPECT_TRUE(log.Problems().empty());

    animal->m_tPullPoint = nullptr;
    // Lowers the stamina first, so that the reset to 1 below is a visible change.
    animal->UpdateStamina(0.2f);
    animal->InitStartValue();
    // The message names the animal's object, and the missing point is reported once without
    // cutting the rest of the setup short.
    EXPECT_EQ(log.Problems(), (std::vector<engine::LogEntry>{
                                  {engine::LogLevel::Error,
                                   "Animal_Rex模型中没有名为: PullPoint 的拖拽点，请先设置！"}}));
    EXPECT_FLOAT_EQ(animal->m_fCurStaminaRatio, 1.0f);
    EXPECT_FLOAT_EQ(animator->GetFloat("Stamina"), 1.0f);
    EXPECT_FLOAT_EQ(animal->m_skinMaterials[0]->GetFloat("_GradualAmount"), 0.0f);
}

TEST_F(AnimalBaseTest, StaminaShowsAsTiredEffectParameterAndTint) {
    struct Case {
        float value;
        bool tired;
        float tint;
    };
    // The tint is 1.5 * (1 - stamina), held between 0 and 1.5: 0.59 gives 1.5 * 0.41 = 0.615. The
    // tired effect shows below 0.6 but is hidden at exactly 0. The last two cases go outside the 0
    // to 1 range: the tint stops at its limits while the animator receives the raw value.
    const Case cases[] = {{1.0f, false, 0.0f}, {0.59f, true, 0.615f}, {0.6f, false, 0.6f},
                          {0.3f, true, 1.05f}, {0.0f, false, 1.5f},   {1.5f, false, 0.0f},
                          {-0.5f, true, 1.5f}};
    animal->InitStartValue();
    for (const Case& c : cases) {
        animal->UpdateStamina(c.value);
        EXPECT_EQ(head->gameObject()->activeSelf(), c.tired) << c.value;
        EXPECT_FLOAT_EQ(animator->GetFloat("Stamina"), c.value);
        for (const auto& m : animal->m_skinMaterials) {
            EXPECT_NEAR(m->GetFloat("_GradualAmount"), c.tint, 1e-5f) << c.value;
        }
    }
}

TEST_F(AnimalBaseTest, StaminaWithoutHeadEffectStillSetsParameterAndTint) {
    animal->InitStartValue();
    // Without the effect object the other two outputs must still follow; 0.4 gives a tint of 1.5 *
    // 0.6 = 0.9.
    animal->m_fxTire = nullptr;
    animal->UpdateStamina(0.4f);
    EXPECT_FLOAT_EQ(animator->GetFloat("Stamina"), 0.4f);
    EXPECT_NEAR(animal->m_skinMaterials[0]->GetFloat("_GradualAmount"), 0.9f, 1e-5f);
}

TEST_F(AnimalBaseTest, FootstepDropsSmokeWhenFreshAndFootprintsWhenTired) {
    struct Case {
        float stamina;
        const char* pool;
        float scale;
    };
    // Smoke needs stamina above 0.5; exactly 0.5 already leaves a footprint. The scale listed is
    // multiplied by the animal's fxScale of 2, so smoke ends at 1.2 and footprints at 2.0.
    const Case cases[] = {{0.51f, G::FX_SMOKE, 0.6f},
                          {0.5f, G::FX_FOOTPRINTS, 1.0f},
                          {1.0f, G::FX_SMOKE, 0.6f},
                          {0.0f, G::FX_FOOTPRINTS, 1.0f}};
    MakePools();
    animal->fxScale = 2.0f;
    // The left foot leads by 0.3 along z. Both feet are raised to 0.4 to show that the effect's
    // height does not come from them.
    left->SetPosition(Vec3(-0.3f, 0.4f, 5.2f));
    right->SetPosition(Vec3(0.3f, 0.4f, 4.9f));
    std::size_t smoke = 0;
    std::size_t prints = 0;
    for (const Case& c : cases) {
        animal->UpdateStamina(c.stamina);
        animal->CreatFootprint();
        const bool isSmoke = std::string(c.pool) == G::FX_SMOKE;
        (isSmoke ? smoke : prints) += 1;
        // No tick runs between the cases, so earlier copies stay active and the totals grow. This
        // also makes the last copy in the list the newest one.
        ASSERT_EQ(Spawned(G::FX_SMOKE).size(), smoke) << c.stamina;
        ASSERT_EQ(Spawned(G::FX_FOOTPRINTS).size(), prints) << c.stamina;
        GameObject* fx = Spawned(c.pool).back();
        EXPECT_EQ(fx->transform()->localScale(), Vec3(c.scale * 2.0f)) << c.stamina;
        // Behind the leading (left) foot, just above the ground.
        const Vec3 p = fx->transform()->position();
        EXPECT_FLOAT_EQ(p.x, -0.3f);
        EXPECT_FLOAT_EQ(p.y, 0.03f);
        EXPECT_FLOAT_EQ(p.z, 5.2f - 0.15f);
    }
}

TEST_F(AnimalBaseTest, FootprintFollowsTheRightFootOnATieAndLivesItsLifetime) {
    MakePools();
    left->SetPosition(Vec3(-0.3f, 0.0f, 5.0f));
    right->SetPosition(Vec3(0.3f, 0.0f, 5.0f));
    // The larger z of the two feet, which on a tie is simply the shared value; the choice of foot
    // shows in the x position checked below.
    EXPECT_FLOAT_EQ(animal->GetMaxStandZValue(), 5.0f);
    animal->UpdateStamina(0.2f);
    animal->CreatFootprint();
    ASSERT_EQ(Spawned(G::FX_FOOTPRINTS).size(), 1u);
    EXPECT_FLOAT_EQ(Spawned(G::FX_FOOTPRINTS)[0]->transform()->position().x, 0.3f);
    // The copy must still be there after 5 s and be back in its pool by 5.4 s, which brackets its
    // lifetime.
    Run(5.0f);
    EXPECT_EQ(Spawned(G::FX_FOOTPRINTS).size(), 1u);
    Run(0.4f);
    EXPECT_TRUE(Spawned(G::FX_FOOTPRINTS).empty());

    right->SetPosition(Vec3(0.3f, 0.0f, 5.5f));
    EXPECT_FLOAT_EQ(animal->GetMaxStandZValue(), 5.5f);
}

TEST_F(AnimalBaseTest, FootprintWithoutPoolsIsSkipped) {
    // Removes the manager's root as well, so the lookup has neither a root nor a pool. The two
    // stamina values then take the footprint and the smoke path, and neither may log a problem.
    ObjectPoolManager::instance().Destroy();
    engine::LogCapture log;
    animal->UpdateStamina(0.2f);
    animal->CreatFootprint();
    animal->UpdateStamina(1.0f);
    animal->CreatFootprint();
    EXPECT_TRUE(log.Problems().empty());
}

TEST_F(AnimalBaseTest, HeldFramesMoveAlongTheHeadingAndOnlyRunwayTravelCounts) {
    struct Case {
        float yaw;
        Vec3 perSecond;  // at speed 2
    };
    // At speed 2 and a yaw of 30 degrees, one second moves 2 * sin 30 = 1 along x and 2 * cos 30 =
    // 1.732 along z. At 90 degrees the animal moves but gains no runway progress.
    const Case cases[] = {{0.0f, Vec3(0.0f, 0.0f, 2.0f)},
                          {90.0f, Vec3(2.0f, 0.0f, 0.0f)},
                          {30.0f, Vec3(1.0f, 0.0f, 1.7320508f)}};
    for (const Case& c : cases) {
        root->transform()->SetPosition(Vec3(0.0f));
        root->transform()->SetEulerAngles(Vec3(0.0f, c.yaw, 0.0f));
        // The same animal serves all three cases, so progress is cleared along with position and
        // heading.
        animal->m_fMoveOffset = 0.0f;
        for (int i = 0; i < 60; ++i) {
            // StayMove takes a speed but no time step, so it relies on the frame length set by the
            // tick just before it.
            rt.Tick(kDt);
            animal->StayMove(2.0f);
        }
        const Vec3 p = root->transform()->position();
        EXPECT_NEAR(p.x, c.perSecond.x, 1e-4f) << c.yaw;
        EXPECT_NEAR(p.y, 0.0f, 1e-4f) << c.yaw;
        EXPECT_NEAR(p.z, c.perSecond.z, 1e-4f) << c.yaw;
        EXPECT_NEAR(animal->m_fMoveOffset, c.perSecond.z, 1e-4f) << c.yaw;
    }
}

TEST_F(AnimalBaseTest, PlaybackSpeedFollowsThePowerOnlyAtTheNextPress) {
    // The power is stored here and applied to the animator by StartMove. Lifting returns playback
    // to 1, and the next press picks up the latest stored power.
    animal->SetAnimationPower(2.0f);
    animal->StartMove();
    EXPECT_FLOAT_EQ(animator->speed(), 2.0f);
    EXPECT_TRUE(animator->GetBool("Move"));
    animal->SetAnimationPower(3.0f);  // speed change while held
    EXPECT_FLOAT_EQ(animator->speed(), 2.0f);
    animal->StopMove(3.0f);
    EXPECT_FLOAT_EQ(animator->speed(), 1.0f);
    EXPECT_FALSE(animator->GetBool("Move"));
    animal->StartMove();
    EXPECT_FLOAT_EQ(animator->speed(), 3.0f);
}

TEST_F(AnimalBaseTest, RunEffectShowsOnlyWhileMovingAndRunning) {
    struct Step {
        const char* action;
        bool runEffect;
    };
    // Walks through both orders of pressing and running. The effect appears when the second of the
    // two conditions becomes true and disappears as soon as either ends; the last press stays
    // without it because walking was chosen before.
    const Step steps[] = {{"run", false},  {"press", true}, {"walk", false},
                          {"run", true},   {"lift", false}, {"press", true},
                          {"lift", false}, {"walk", false}, {"press", false}};
    for (const Step& s : steps) {
        const std::string a = s.action;
        if (a == "run") {
            animal->RunStatus(true);
        } else if (a == "walk") {
            animal->RunStatus(false);
        } else if (a == "press") {
            animal->StartMove();
        } else {
            animal->StopMove(1.0f);
        }
        EXPECT_EQ(run->gameObject()->activeSelf(), s.runEffect) << a;
        // The animator's flag follows the run status alone, whether or not the animal is moving.
        EXPECT_EQ(animator->GetBool("Run"), animal->m_bIsRunStatus);
    }
}

TEST_F(AnimalBaseTest, LiftingSlidesBackAlongWorldZByAtMostTheUnrecordedProgress) {
    struct Case {
        float offset;
        float yaw;
        float back;
        float left;
    };
    // The slide covers the smaller of the progress and 0.15, so 0.4 moves back 0.15 and leaves
    // 0.25. Zero or negative progress does not move the animal. Turning it by 90 degrees changes
    // nothing, since the slide follows world z and not the heading.
    const Case cases[] = {{0.1f, 0.0f, 0.1f, 0.0f},
                          {0.4f, 0.0f, 0.15f, 0.25f},
                          {0.4f, 90.0f, 0.15f, 0.25f},
                          {0.0f, 0.0f, 0.0f, 0.0f},
                          {-0.2f, 0.0f, 0.0f, -0.2f}};
    for (const Case& c : cases) {
        const Vec3 start(1.0f, 0.5f, 5.0f);
        root->transform()->SetPosition(start);
        root->transform()->SetEulerAngles(Vec3(0.0f, c.yaw, 0.0f));
        animal->StartMove();
        animal->m_fMoveOffset = c.offset;
        animal->StopMove(4.0f);
        // Long enough for the slide to finish in each case.
        Run(0.5f);
        const Vec3 p = root->transform()->position();
        EXPECT_FLOAT_EQ(p.x, start.x) << c.offset;
        EXPECT_FLOAT_EQ(p.y, start.y) << c.offset;
        EXPECT_NEAR(p.z, start.z - c.back, 1e-5f) << c.offset;
        EXPECT_NEAR(animal->m_fMoveOffset, c.left, 1e-6f) << c.offset;
    }
}

TEST_F(AnimalBaseTest, PressingDuringTheSlideStopsItWhereItIs) {
    root->transform()->SetPosition(Vec3(0.0f, 0.0f, 5.0f));
    animal->StartMove();
    animal->m_fMoveOffset = 0.4f;
    animal->StopMove(1.0f);
    // Stops partway: the slide has begun but has not yet covered its full 0.15.
    Run(0.1f);
    const float z = root->transform()->position().z;
    const float offset = animal->m_fMoveOffset;
    EXPECT_LT(z, 5.0f);
    EXPECT_GT(z, 5.0f - 0.15f);
    EXPECT_NEAR(5.0f - z, 0.4f - offset, 1e-5f);  // slid exactly as far as progress fell
    animal->StartMove();
    Run(0.4f);
    // Compared exactly, because a slide that is still running would shift both values within the
    // next 0.4 s.
    EXPECT_EQ(root->transform()->position().z, z);
    EXPECT_EQ(animal->m_fMoveOffset, offset);
}

TEST_F(AnimalBaseTest, CountUpgradeGrowsInHalfASecondAndFlashesRedFourTimes) {
    animal->InitStartValue();
    // A copy of the list, so the same material instances are watched through the whole animation.
    const auto skin = animal->m_skinMaterials;
    ASSERT_FALSE(skin.empty());
    const Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
    animal->SetScaleByAnimation(3);
    // Times at which the rim turned red and back.
    std::vector<float> on{0.0f};
    std::vector<float> off;
    EXPECT_EQ(skin[0]->GetColor("_FresnelColor"), kRed);
    bool red = true;
    float midScale = 0.0f;
    for (int i = 1; i <= 60; ++i) {
        rt.Tick(kDt);
        const bool now = skin[0]->GetColor("_FresnelColor") == kRed;
        // All skin materials must change colour in the same frame.
        for (const auto& m : skin) {
            EXPECT_EQ(m->GetColor("_FresnelColor") == kRed, now);
        }
        if (now != red) {
            (now ? on : off).push_back(static_cast<float>(i) * kDt);
        }
        red = now;
        // Frame 15 is 0.25 s, half of the growth. Going evenly from 1.0 to 1.3 gives about 1.15
        // there, so the bounds below catch a jump at either end.
        if (i == 15) {
            midScale = root->transform()->localScale().x;
        }
    }
    // Checked as fatal because the loop below indexes both lists up to 3.
    ASSERT_EQ(on.size(), 4u);
    ASSERT_EQ(off.size(), 4u);
    // Each phase lasts 0.06 s, rounded up to whole frames.
    for (std::size_t k = 0; k < 4; ++k) {
        // 0.06 s is 3.6 frames, so a phase takes 4 in practice; the upper bound leaves room for a
        // full extra frame.
        EXPECT_GE(off[k] - on[k], 0.06f - 1e-4f);
        EXPECT_LE(off[k] - on[k], 0.06f + kDt + 1e-4f);
        if (k + 1 < 4) {
            EXPECT_GE(on[k + 1] - off[k], 0.06f - 1e-4f);
            EXPECT_LE(on[k + 1] - off[k], 0.06f + kDt + 1e-4f);
        }
    }
    EXPECT_GT(midScale, 1.1f);
    EXPECT_LT(midScale, 1.2f);
    EXPECT_FLOAT_EQ(root->transform()->localScale().x, 1.3f);
    // The growth must be the same on all three axes.
    EXPECT_EQ(root->transform()->localScale(), Vec3(root->transform()->localScale().x));
    for (const auto& m : skin) {
        EXPECT_EQ(m->GetColor("_FresnelColor"), kRimBlue);
    }
}

TEST_F(AnimalBaseTest, SwitchGrowsByFourStepsWhateverTheCountAndCallsBackAfterIt) {
    animal->InitStartValue();
    // Starts from a larger scale than the switch leads to, showing that the target does not build
    // on the current count: it is 1 + 4 * 0.1 = 1.4, not something above 1.7.
    animal->SetScale(7);
    int calls = 0;
    animal->SwitchProgress(CallBack([&calls] { ++calls; }));
    Run(0.75f);
    EXPECT_EQ(calls, 0);
    // Together the two runs place the callback between 0.75 s and 0.85 s. The longer run after it
    // shows that it is not repeated.
    Run(0.1f);
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(root->transform()->localScale().x, 1.4f);
    Run(1.0f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(animal->m_skinMaterials[0]->GetColor("_FresnelColor"), kRimBlue);
}

TEST_F(AnimalBaseTest, ScaleAnimationOfNoDurationEndsAtOnce) {
    int calls = 0;
    animal->StartRoutine(animal->ScaleAnimation(Vec3(3.0f), 0.0f, CallBack([&] { ++calls; })));
    // With no duration the callback runs inside StartRoutine, before any tick, and the target
    // scale of 3 is not applied.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(root->transform()->localScale(), Vec3(1.0f));
}

TEST_F(AnimalBaseTest, FinishWalksForwardForASecondThenCelebrates) {
    root->transform()->SetPosition(Vec3(0.0f, 0.0f, 10.0f));
    animal->FinishForwardMove(1.5f);
    EXPECT_TRUE(animator->GetBool("Move"));
    Run(0.5f);
    EXPECT_TRUE(animator->GetBool("Move"));
    // Passes the one second mark by a tenth, enough for the walk to end and the animator to change
    // state.
    Run(0.6f);
    EXPECT_FALSE(animator->GetBool("Move"));
    EXPECT_EQ(animator->CurrentState(), "Celebrate");
    // One second at speed 1.5 leads from 10 to 11.5; the tolerance is the distance covered in one
    // frame.
    EXPECT_NEAR(root->transform()->position().z, 11.5f, 1.5f * kDt + 1e-4f);
    EXPECT_FLOAT_EQ(animator->speed(), 1.0f);
}

TEST_F(AnimalBaseTest, FailOverPlaysDeath) {
    animal->FailOver();
    // The animator enters the new state during a tick, not within the FailOver call.
    rt.Tick(kDt);
    EXPECT_EQ(animator->CurrentState(), "Death");
}

TEST_F(AnimalBaseTest, HidingTheAnimalHidesItsRopeEvenUnderTheSolverAndEndsItsRoutines) {
    GameObject* solver = GameObject::Create("RopeSolver");
    // Outside the animal's hierarchy the rope no longer goes inactive together with the root, so
    // the animal has to hide it through its own reference.
    rope->SetParent(solver->transform());
    int calls = 0;
    animal->SwitchProgress(CallBack([&] { ++calls; }));
    root->SetActive(false);
    EXPECT_FALSE(rope->gameObject()->activeSelf());
    // An undisturbed switch calls back within 0.85 s, so one second of silence shows that the
    // routine ended with the deactivation.
    Run(1.0f);
    EXPECT_EQ(calls, 0);
}

}  // namespace
