/*
 * Adds decoration components to objects that have already been built, and sets them up. Functions
 * that need a model or a named child look for it first and leave the object unchanged when it is
 * missing, so a model without that part still works. The speed trail and the pad arrows share one
 * strip builder and differ in pattern, tiling, speed and colour. Once attached, the components run
 * by themselves; the callbacks given to them look up the animator or the animals when called.
 */
#include "content/Decoration.h"

#include <string>

#include "content/AnimalModels.h"
#include "content/ContentNames.h"
#include "content/ModelKit.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Transform.h"
#include "engine/anim/Animator.h"
#include "engine/decor/AnimationEventEffects.h"
#include "engine/decor/KeyboardTestMove.h"
#include "engine/decor/PlanarReflection.h"
#include "engine/decor/PreviewRotation.h"
#include "engine/decor/TrailScroller.h"
#include "engine/graphics/LineRenderer.h"
#include "engine/graphics/ParticleEmitter.h"
#include "gameplay/AnimalBase.h"
#include "gameplay/PlayerCtrl.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vec3;

// A few soft grains thrown out low and sideways, settling within half a second.
GameObject* MakeDustPuff(Transform* parent) {
    GameObject* go = GameObject::Create("FootDust", parent);
    auto* e = go->AddComponent<engine::ParticleEmitter>();
    // The puff stays still when it is created or enabled; it has to be started for each landing.
    e->playOnEnable = false;
    e->looping = false;
    e->duration = 0.05f;
    // One burst of four with no steady rate, so the capacity of four set below is just enough.
    // Raise both together.
    e->burstCount = 4;
    e->rate = 0.0f;
    e->lifetime = 0.45f;
    e->variation = 0.35f;
    e->startSpeed = 0.45f;
    e->startSize = 0.1f;
    e->endSize = 0.26f;
    e->startColor = Color{0.9f, 0.84f, 0.72f, 0.55f};
    e->endColor = Color{0.92f, 0.88f, 0.8f, 0.0f};
    // Upward, unlike a normal pull: the grains drift up a little while drag takes away their
    // speed.
    e->gravity = Vec3(0.0f, 0.25f, 0.0f);
    e->drag = 2.5f;
    e->shape = engine::EmitterShape::Cone;
    e->coneAngle = 75.0f;
    e->shapeRadius = 0.05f;
    e->SetCapacity(4);
    e->SetSharedMaterial(kit::MaterialOf(names::kTransparentShader, Color{1, 1, 1, 1}));
    return go;
}

// A flat strip along local z from `fromZ` to `toZ` at height `y`, its pattern
// scrolled by a trail scroller.
engine::TrailScroller* Strip(Transform* parent, const char* name, float y, float fromZ, float toZ,
                             float width, const Color& start, const Color& end) {
    GameObject* go = GameObject::Create(name, parent);
    auto* line = go->AddComponent<engine::LineRenderer>();
    // Points are offsets from the parent, so the strip travels and turns with it.
    line->SetUseWorldSpace(false);
    constexpr int kPoints = 4;
    line->SetPositionCount(kPoints);
    for (int i = 0; i < kPoints; ++i) {
        // Runs 0, 1/3, 2/3, 1, so the ends are hit exactly. A trail from 0.2 to -3.2 gets points
        // at 0.2, -0.93, -2.07 and -3.2. The order of the ends matters, as the start colour
        // belongs to the first.
        const float k = static_cast<float>(i) / (kPoints - 1);
        line->SetPosition(i, {0.0f, y, fromZ + (toZ - fromZ) * k});
    }
    line->SetWidth(width);
    line->SetColor(start, end);
    line->SetCastShadows(false);
    line->SetSharedMaterial(kit::MaterialOf(names::kParticleShader, Color{1, 1, 1, 1}));
    auto* scroll = go->AddComponent<engine::TrailScroller>();
    scroll->flat = true;
    return scroll;
}

}  // namespace

void AddHeadSway(const AnimalModelInfo& info) {
    if (info.model == nullptr) {
        return;
    }
    // Both are needed: the head is what turns, and the animator tells when it may.
    Transform* head = info.model->transform()->Find("Head");
    auto* animator = info.model->GetComponent<engine::Animator>();
    if (head == nullptr || animator == nullptr) {
        return;
    }
    auto* sway = head->gameObject()->AddComponent<engine::PreviewRotation>();
    sway->mode = engine::PreviewRotation::Mode::Sway;
    sway->swayAngle = 18.0f;
    sway->idleDelay = 1.5f;
    sway->easeIn = 1.0f;
    // Animals of a herd look round each at their own pace.
    static int count = 0;
    // The counter is shared by all calls and never reset, so periods go 5.5, 5.95, 6.4, 6.85
    // seconds and the fifth animal starts again at 5.5.
    sway->swayPeriod = 5.5f + 0.45f * static_cast<float>(count++ % 4);
    // Busy whenever it is not simply standing: walking, running, falling, cheering.
    const engine::Ref<engine::Animator> ref(animator);
    // A vanished animator counts as busy, which keeps the head still. A blend weight below 1 means
    // the animal is still easing into "Idle", so the rest has not begun yet.
    sway->busy = [ref] {
        const engine::Animator* a = ref.Get();
        return a == nullptr || !a->IsInState("Idle") || a->BlendWeight() < 1.0f;
    };
}

void AddSpeedTrail(const AnimalModelInfo& info, const AnimalLook& look) {
    if (info.fxRun == nullptr) {
        return;
    }
    const float s = look.fxScale;
    // Cancels the effect object's own height. With that object at 0.5 the strip lies at -0.47
    // below it, which is 0.03 above its parent's origin.
    Transform* fx = info.fxRun->transform();
    // From under the animal's middle back along the ground, fading out.
    const float ground = 0.03f - fx->localPosition().y;
    engine::TrailScroller* scroll = Strip(fx, "Trail", ground, 0.2f * s, -3.2f * s, 0.9f * s,
                                          kit::Rgb(0x8feaff, 0.5f), kit::Rgb(0x5fd8ff, 0.0f));
    scroll->pattern = engine::TrailScroller::Pattern::Streaks;
    // Tiling falls as the strip gets longer: 0.9 at scale 1, 0.45 at scale 2. Length times tiling
    // stays 3.4 x 0.9 = 3.06 at any scale.
    scroll->tiling = 0.9f / s;
    scroll->speed = 2.4f;
}

void AddPadArrows(GameObject& pad) {
    // The spelling has to match the child's name on the pad; otherwise no arrows are added.
    Transform* model = pad.transform()->Find("modle");
    if (model == nullptr) {
        return;
    }
    // Runs towards +z, opposite to the speed trail, and has the same colour at both ends so the
    // arrows do not fade along the way.
    engine::TrailScroller* scroll = Strip(model, "Arrows", -0.555f, -0.6f, 0.6f, 1.0f,
                                          kit::Rgb(0xffffff, 0.95f), kit::Rgb(0xffffff, 0.95f));
    scroll->pattern = engine::TrailScroller::Pattern::Chevrons;
    scroll->tiling = 1.7f;
    scroll->speed = 1.2f;
}

void AddFootDust(const AnimalModelInfo& info, GameObject& root, const AnimalLook& look) {
    if (info.model == nullptr) {
        return;
    }
    Transform* model = info.model->transform();
    auto* dust = info.model->AddComponent<engine::AnimationEventEffects>();
    // Only the function is handed over; no puff is made here.
    dust->makeEffect = MakeDustPuff;
    dust->scale = look.fxScale;
    dust->ground = root.transform();
    // A leg swings about 30 degrees forward before it lands.
    dust->reach = 0.5f;
    struct Foot {
        std::string_view event;
        const char* leg;
        const char* twoLegged;
    };
    // Pairs each landing event with a leg for either body type. Two-legged animals use the front
    // events for their left and right leg and have nothing for the back ones.
    const Foot feet[] = {{kFootDownFL, "Leg_FL", "Leg_L"},
                         {kFootDownFR, "Leg_FR", "Leg_R"},
                         {kFootDownBL, "Leg_BL", nullptr},
                         {kFootDownBR, "Leg_BR", nullptr}};
    for (const Foot& f : feet) {
        const char* name = look.twoLegged ? f.twoLegged : f.leg;
        if (name == nullptr) {
            continue;
        }
        // A leg missing from the model leaves just its own event without dust; the other feet are
        // still bound.
        if (Transform* leg = model->Find(name)) {
            dust->Bind(std::string(f.event), leg);
        }
    }
}

void AddIceReflection(GameObject& scenery, std::string_view mapBlock) {
    // Compares the exact block name, so a renamed glacier block would lose its reflection without
    // any message.
    if (mapBlock != "Block_Glacier") {
        return;
    }
    Transform* runway = scenery.transform()->Find("Runway");
    if (runway == nullptr) {
        return;
    }
    auto* ice = runway->gameObject()->AddComponent<engine::PlanarReflection>();
    ice->localHeight = 0.5f;  // the top of the runway's box
    ice->strength = 0.45f;
    ice->resolutionScale = 0.3f;
}

void AddKeyboardTestMove(GameObject& team) {
    auto* keys = team.AddComponent<engine::KeyboardTestMove>();
    // The animals only: the car stays, so the ropes stretch and the rig's target
    // (riding on the main animal) takes the camera along.
    keys->move = [](const Vec3& step) {
        // The player controller is asked for at every step, so keys pressed before it exists do
        // nothing, and the animals moved are those of the moment. Entries whose animal is gone are
        // skipped.
        if (!PlayerCtrl::IsInitialized()) {
            return;
        }
        for (const auto& animal : PlayerCtrl::Instance()->animalBases) {
            if (AnimalBase* a = animal.Get()) {
                a->transform()->Translate(step);
            }
        }
    };
}

}  // namespace content
