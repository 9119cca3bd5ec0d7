#include "content/Decoration.h"

#include <string>

#include "content/AnimalModels.h"
#include "content/ContentNames.h"
#include "content/ModelKit.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/decor/AnimationEventEffects.h"
#include "engine/decor/KeyboardTestMove.h"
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
    e->playOnEnable = false;
    e->looping = false;
    e->duration = 0.05f;
    e->burstCount = 4;
    e->rate = 0.0f;
    e->lifetime = 0.45f;
    e->variation = 0.35f;
    e->startSpeed = 0.45f;
    e->startSize = 0.1f;
    e->endSize = 0.26f;
    e->startColor = Color{0.9f, 0.84f, 0.72f, 0.55f};
    e->endColor = Color{0.92f, 0.88f, 0.8f, 0.0f};
    e->gravity = Vec3(0.0f, 0.25f, 0.0f);
    e->drag = 2.5f;
    e->shape = engine::EmitterShape::Cone;
    e->coneAngle = 75.0f;
    e->shapeRadius = 0.05f;
    e->SetCapacity(4);
    e->SetSharedMaterial(kit::MaterialOf(names::kTransparentShader, Color{1, 1, 1, 1}));
    return go;
}

}  // namespace

void AddFootDust(const AnimalModelInfo& info, GameObject& root, const AnimalLook& look) {
    if (info.model == nullptr) {
        return;
    }
    Transform* model = info.model->transform();
    auto* dust = info.model->AddComponent<engine::AnimationEventEffects>();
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
    const Foot feet[] = {{kFootDownFL, "Leg_FL", "Leg_L"},
                         {kFootDownFR, "Leg_FR", "Leg_R"},
                         {kFootDownBL, "Leg_BL", nullptr},
                         {kFootDownBR, "Leg_BR", nullptr}};
    for (const Foot& f : feet) {
        const char* name = look.twoLegged ? f.twoLegged : f.leg;
        if (name == nullptr) {
            continue;
        }
        if (Transform* leg = model->Find(name)) {
            dust->Bind(std::string(f.event), leg);
        }
    }
}

void AddKeyboardTestMove(GameObject& team) {
    auto* keys = team.AddComponent<engine::KeyboardTestMove>();
    // The animals only: the car stays, so the ropes stretch and the rig's target
    // (riding on the main animal) takes the camera along.
    keys->move = [](const Vec3& step) {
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
