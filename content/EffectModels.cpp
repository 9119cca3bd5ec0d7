/*
 * Builds effect items from particle bursts, simple shapes and 3D text, and defines two small
 * components that bob or fade them. BuildEffect is the way in: it finds the builder for an item
 * name and runs it on the given root. Pooled objects are enabled again for each use, so whatever
 * must start afresh hangs on that moment: bursts play, and Hover and FadeOut set their clocks back
 * to zero. The builders only set things up, and the motion comes from the components afterwards.
 */
#include "content/EffectModels.h"

#include <algorithm>
#include <cmath>

#include "content/ContentNames.h"
#include "content/ModelKit.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/ParticleEmitter.h"
#include "engine/graphics/Primitive.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/TextMesh.h"
#include "gameplay/FaceToCamera.h"
#include "gameplay/ScreenSizeFit.h"

namespace content {
namespace {

using kit::Child;
using kit::MaterialOf;
using kit::Part;
using kit::Rgb;

using engine::Color;
using engine::GameObject;
using engine::ParticleEmitter;
using engine::PrimitiveType;
using engine::Transform;
using engine::Vec3;

// A one-shot burst: plays when the pooled object is taken (enabled).
ParticleEmitter* Burst(GameObject* go, int count, float lifetime, const Color& start,
                       const Color& end, int capacity) {
    // Sets what the bursts have in common and returns the emitter, so a builder can add shape,
    // speed, size and drag, or override a value set here.
    auto* e = go->AddComponent<ParticleEmitter>();
    e->playOnEnable = true;
    e->looping = false;
    e->duration = 0.2f;
    e->burstCount = count;
    // All grains come from the burst. A builder that also wants a steady flow sets the rate
    // afterwards and needs capacity for both.
    e->rate = 0.0f;
    e->lifetime = lifetime;
    e->startColor = start;
    e->endColor = end;
    e->SetCapacity(capacity);
    e->SetSharedMaterial(MaterialOf(names::kParticleShader, start));
    return e;
}

}  // namespace

// ---------------------------------------------------------------------------

void Hover::OnEnable() {
    // Only the clock restarts. The base position is kept, since reading it again in mid-swing
    // would shift the object a little with every use.
    time_ = 0.0f;
}

void Hover::Update() {
    Transform* t = transform();
    // The base is read at the first update and not on enabling, so a position set in between still
    // counts. After that, any local position set from outside is overwritten every frame.
    if (!hasBase_) {
        base_ = t->localPosition();
        hasBase_ = true;
    }
    const float dt = engine::Time::DeltaTime();
    time_ += dt;
    // A full swing takes one period: with 0.8 s the object is highest at 0.2 s and lowest at 0.6
    // s. A period of zero or less gives phase 0, which holds it at the base and avoids dividing by
    // zero.
    const float phase = period > 0.0f ? time_ / period * glm::two_pi<float>() : 0.0f;
    t->SetLocalPosition(base_ + Vec3(0.0f, amplitude * std::sin(phase), 0.0f));
    if (spinDegreesPerSecond != 0.0f) {
        // The turn adds up frame by frame, unlike the height, which is worked out afresh from the
        // base. It is scaled by the frame time, so the speed does not depend on the frame rate.
        t->SetLocalRotation(t->localRotation() *
                            glm::angleAxis(glm::radians(spinDegreesPerSecond * dt), engine::kUp));
    }
}

void FadeOut::OnEnable() {
    time_ = 0.0f;
    // The last use may have left the materials faded out, so their first alphas are put back. On
    // the first enabling nothing has been collected and there is nothing to restore.
    if (collected_) {
        for (auto& [material, alpha] : materials_) {
            Color c = material->color();
            c.a = alpha;
            material->SetColor(c);
        }
    }
}

void FadeOut::Collect() {
    // Set even if no material turns up, so an object without renderers is not searched again every
    // frame.
    collected_ = true;
    std::vector<engine::Renderer*> renderers;
    gameObject()->GetComponentsInChildren<engine::Renderer>(renderers, true);
    for (engine::Renderer* r : renderers) {
        for (const auto& m : r->materials()) {
            if (m) {
                // Stores the alpha before any fading, as the value later fades are measured from.
                // A material used by two renderers is listed twice with the same alpha, and both
                // writes then give the same result.
                materials_.emplace_back(m, m->color().a);
            }
        }
    }
}

// Returns 1 during the hold, then falls in a straight line to 0. With hold 2 and duration 3, 3.5 s
// gives 1 - 1.5 / 3 = 0.5, and 5 s or later gives 0.
float FadeOut::FactorAt(float seconds) const {
    if (seconds <= hold) {
        return 1.0f;
    }
    // Without a duration the object vanishes at once after the hold, and the division below is
    // never reached with zero.
    if (duration <= 0.0f) {
        return 0.0f;
    }
    return std::clamp(1.0f - (seconds - hold) / duration, 0.0f, 1.0f);
}

void FadeOut::Update() {
    // Collecting has to come before the first write below, or a faded alpha would be stored as the
    // original.
    if (!collected_) {
        Collect();
    }
    const float before = FactorAt(time_);
    time_ += engine::Time::DeltaTime();
    const float k = FactorAt(time_);
    // The factor stands still during the hold and after the end, so those frames write nothing.
    // The frame that first reaches 0 still differs from the one before and is written.
    if (k == before) {
        return;
    }
    for (auto& [material, alpha] : materials_) {
        Color c = material->color();
        // Multiplies the stored alpha and not the current one, which would shrink faster each
        // frame. A footprint at half fade gets 0.55 x 0.5 = 0.275.
        c.a = alpha * k;
        material->SetColor(c);
    }
}

// ---------------------------------------------------------------------------

void BuildMoneyFx(engine::GameObject& root) {
    // Coins thrown up and out, falling back under gravity.
    auto* coins =
        Burst(&root, 14, 0.9f, Color{1.0f, 0.84f, 0.2f, 1.0f}, Color{1.0f, 0.72f, 0.1f, 0.2f}, 16);
    // Leaving spread and drag aside, a coin going straight up at 4.5 against a pull of 9 peaks
    // after 0.5 s, about 1.1 units up, and would be back at its start after 1 s. It lives 0.9 s,
    // so it disappears just before.
    coins->startSpeed = 4.5f;
    coins->variation = 0.35f;
    coins->coneAngle = 35.0f;
    coins->gravity = Vec3(0.0f, -9.0f, 0.0f);
    coins->startSize = 0.22f;
    coins->endSize = 0.16f;
    auto* glint = Burst(Child(root.transform(), "Glint"), 10, 0.4f, Color{1.0f, 1.0f, 0.8f, 1.0f},
                        Color{1.0f, 0.9f, 0.4f, 0.0f}, 12);
    glint->shape = engine::EmitterShape::Sphere;
    glint->startSpeed = 3.0f;
    glint->variation = 0.5f;
    glint->drag = 1.0f;
    glint->startSize = 0.1f;
    glint->endSize = 0.02f;
}

void BuildUpgradeFx(engine::GameObject& root) {
    // A ring of sparkles rising from the ground round the animal.
    auto* ring =
        Burst(&root, 24, 0.9f, Color{0.7f, 1.0f, 0.5f, 1.0f}, Color{0.4f, 1.0f, 0.8f, 0.0f}, 48);
    // Replaces the shared 0.2 s: 30 a second for 0.6 s adds 18 sparkles to the burst of 24. That
    // makes 42, within the capacity of 48.
    ring->duration = 0.6f;
    ring->rate = 30.0f;
    ring->shape = engine::EmitterShape::Cone;
    // With no opening angle the sparkles keep to one direction and do not spread; the radius below
    // sets how far from the middle they start.
    ring->coneAngle = 0.0f;
    ring->shapeRadius = 0.8f;
    ring->startSpeed = 2.5f;
    ring->variation = 0.3f;
    ring->drag = 0.3f;
    ring->startSize = 0.14f;
    ring->endSize = 0.04f;
    auto* flash = Burst(Child(root.transform(), "Flash", {0.0f, 0.6f, 0.0f}), 1, 0.4f,
                        Color{1.0f, 1.0f, 0.85f, 0.5f}, Color{1.0f, 1.0f, 0.85f, 0.0f}, 1);
    // A single grain that stays in place and grows while it fades, which reads as a flash.
    flash->startSpeed = 0.0f;
    flash->startSize = 2.0f;
    flash->endSize = 3.0f;
}

void BuildFootprintsFx(engine::GameObject& root) {
    // Flat marks just above the ground: a sole and three toes, pointing +z.
    const Color mark{0.28f, 0.2f, 0.14f, 0.55f};
    Transform* print = Child(root.transform(), "Print", {0.0f, 0.01f, 0.0f})->transform();
    Part(print, "Sole", PrimitiveType::Sphere, Vec3(0.0f), {0.16f, 0.004f, 0.22f},
         MaterialOf(names::kTransparentShader, mark));
    for (int i = 0; i < 3; ++i) {
        // The toes sit at x = -0.065, 0 and 0.065. The outer two are set back by half their
        // distance from the middle, so z is 0.1175, 0.15 and 0.1175.
        const float x = (static_cast<float>(i) - 1.0f) * 0.065f;
        const float z = 0.15f - std::abs(x) * 0.5f;
        Part(print, "Toe" + std::to_string(i), PrimitiveType::Sphere, {x, 0.0f, z},
             {0.055f, 0.004f, 0.07f}, MaterialOf(names::kTransparentShader, mark));
    }
    // The pool keeps a footprint 5.2 s: seen for two, then gone by five.
    auto* fade = root.AddComponent<FadeOut>();
    // The component sits on the root and finds the sole and toes through their renderers, so
    // shapes added below the root fade with them.
    fade->hold = 2.0f;
    fade->duration = 3.0f;
}

void BuildSmokeFx(engine::GameObject& root) {
    auto* puff =
        Burst(&root, 6, 0.7f, Color{0.92f, 0.88f, 0.8f, 0.8f}, Color{0.92f, 0.9f, 0.85f, 0.0f}, 8);
    puff->coneAngle = 60.0f;
    puff->shapeRadius = 0.1f;
    puff->startSpeed = 0.6f;
    puff->variation = 0.4f;
    puff->drag = 1.0f;
    // Upward, so the puff rises slowly as it grows and thins out.
    puff->gravity = Vec3(0.0f, 0.5f, 0.0f);
    puff->startSize = 0.25f;
    puff->endSize = 0.6f;
}

void BuildSmokeExplosionFx(engine::GameObject& root) {
    // Hides the swap to a new animal kind behind a big white cloud.
    auto* cloud = Burst(&root, 40, 1.3f, Color{0.96f, 0.96f, 0.96f, 0.95f},
                        Color{0.75f, 0.75f, 0.78f, 0.0f}, 48);
    cloud->shape = engine::EmitterShape::Sphere;
    cloud->shapeRadius = 0.6f;
    cloud->startSpeed = 3.0f;
    cloud->variation = 0.4f;
    cloud->drag = 1.5f;
    cloud->gravity = Vec3(0.0f, 0.4f, 0.0f);
    cloud->startSize = 0.7f;
    cloud->endSize = 1.8f;
    // The layers end one after another: this flash after 0.25 s, the sparks at about 0.6 s and the
    // cloud at about 1.3 s.
    auto* flash = Burst(Child(root.transform(), "Flash"), 1, 0.25f, Color{1.0f, 1.0f, 1.0f, 0.9f},
                        Color{1.0f, 1.0f, 1.0f, 0.0f}, 1);
    flash->startSpeed = 0.0f;
    flash->startSize = 2.5f;
    flash->endSize = 4.0f;
    auto* sparks = Burst(Child(root.transform(), "Sparks"), 20, 0.6f, Color{1.0f, 0.9f, 0.4f, 1.0f},
                         Color{1.0f, 0.6f, 0.1f, 0.0f}, 24);
    sparks->shape = engine::EmitterShape::Sphere;
    sparks->startSpeed = 6.0f;
    sparks->variation = 0.4f;
    sparks->drag = 0.8f;
    sparks->gravity = Vec3(0.0f, -5.0f, 0.0f);
    sparks->startSize = 0.1f;
    sparks->endSize = 0.03f;
}

void BuildDistanceText(engine::GameObject& root) {
    // The same two sizes go to the screen fit and to the backing, so the fit works with the plate
    // as drawn. At text scale 1 the root's 0.13 makes it 1.95 wide and about 0.6 tall, 17 x 0.13 =
    // 2.21 above the feet, before the fit takes effect.
    constexpr float kPlateHeight = 4.6f;
    constexpr float kPlateWidth = 15.0f;
    // The game places the root at the animal's feet and scales it by 0.13 x the
    // animal's text scale; the plate floats above the head and turns to the camera.
    GameObject* plate = Child(root.transform(), "Plate", {0.0f, 17.0f, 0.0f});
    plate->AddComponent<FaceToCamera>();
    // However big the animal and far the camera, the plate reads the same and
    // stays clear of the money and level at the top of the screen.
    auto* fit = plate->AddComponent<ScreenSizeFit>();
    fit->worldHeight = kPlateHeight;
    fit->worldWidth = kPlateWidth;
    auto* text = plate->AddComponent<engine::TextMesh>();
    text->SetText("0m");
    text->SetFontSize(70);
    text->SetCharacterSize(0.4f);
    text->SetFont("Bold");
    text->SetColor(Color{1.0f, 1.0f, 1.0f, 1.0f});
    text->SetAnchor(engine::TextAnchor::MiddleCenter);
    text->SetAlignment(engine::TextAlignment::Center);
    text->SetCastShadows(false);
    text->SetDrawnOnTop(true);
    // The text faces -z, towards the camera; the plate sits just behind it, dark
    // enough for the white figures to read over snow and pale sky as well.
    Part(plate->transform(), "Backing", PrimitiveType::Quad, {0.0f, 0.0f, 0.1f},
         {kPlateWidth, kPlateHeight, 1.0f},
         MaterialOf(names::kTransparentShader, Color{0.05f, 0.06f, 0.1f, 0.78f}));
}

void BuildWarningSymbol(engine::GameObject& root) {
    // The parts hang on a child because Hover writes a local position every frame; the root stays
    // free for the game to place.
    GameObject* symbol = Child(root.transform(), "Symbol");
    Transform* s = symbol->transform();
    const Color red{0.92f, 0.12f, 0.1f, 1.0f};
    // The mark stands on the -z face of the discs.
    Part(s, "Rim", PrimitiveType::Cylinder, {0.0f, 0.0f, 0.02f}, {0.56f, 0.015f, 0.56f},
         MaterialOf(names::kUnlitShader, red), {90.0f, 0.0f, 0.0f});
    // Turned 90 degrees about x so the round face looks along z. It is 0.46 wide against the rim's
    // 0.56 and sits 0.02 nearer the viewer, which leaves a red edge 0.05 wide.
    Part(s, "Badge", PrimitiveType::Cylinder, Vec3(0.0f), {0.46f, 0.02f, 0.46f},
         MaterialOf(names::kUnlitShader, Color{1.0f, 1.0f, 1.0f, 1.0f}), {90.0f, 0.0f, 0.0f});
    Part(s, "Bar", PrimitiveType::Capsule, {0.0f, 0.05f, -0.03f}, {0.08f, 0.11f, 0.05f},
         MaterialOf(names::kUnlitShader, red));
    Part(s, "Dot", PrimitiveType::Sphere, {0.0f, -0.14f, -0.03f}, {0.085f, 0.085f, 0.05f},
         MaterialOf(names::kUnlitShader, red));
    // Turned like the camera, so the mark is always on the side the player sees.
    symbol->AddComponent<FaceToCamera>();
    auto* hover = symbol->AddComponent<Hover>();
    // Bobs 0.06 up and down from its place, 1 / 0.8 = 1.25 times a second.
    hover->amplitude = 0.06f;
    hover->period = 0.8f;
}

void BuildUINumber(engine::GameObject& root) {
    // The text has its own child, so the root can be placed and scaled apart from it.
    GameObject* number = Child(root.transform(), "Number");
    auto* text = number->AddComponent<engine::TextMesh>();
    text->SetText("+1");
    text->SetFontSize(40);
    text->SetCharacterSize(0.1f);
    text->SetFont("Bold");
    text->SetColor(Color{1.0f, 0.86f, 0.2f, 1.0f});
    text->SetAnchor(engine::TextAnchor::MiddleCenter);
    text->SetCastShadows(false);
}

bool BuildEffect(engine::GameObject& root, const std::string& itemName) {
    using Builder = void (*)(engine::GameObject&);
    // A new effect needs its builder and a line here. The table is static, so it is set up once
    // and shared by all calls.
    static const std::pair<std::string_view, Builder> kBuilders[] = {
        {"Fx_Exp_Money", BuildMoneyFx},
        {"Fx_Upgrade", BuildUpgradeFx},
        {"Fx_Footprints", BuildFootprintsFx},
        {"Fx_Smoke", BuildSmokeFx},
        {"Fx_SmokeExplosion", BuildSmokeExplosionFx},
        {"3D_DistanceText", BuildDistanceText},
        {"WarningSymbol", BuildWarningSymbol},
        {"UINumber", BuildUINumber},
    };
    for (const auto& [name, build] : kBuilders) {
        // The whole name has to match, including upper and lower case.
        if (name == itemName) {
            build(root);
            return true;
        }
    }
    // An unknown name leaves the root as it was; the caller learns of it from the false result and
    // the log names the item.
    engine::LogError("BuildEffect: unknown item '" + itemName + "'");
    return false;
}

}  // namespace content
