/*
 * Assembles the game's animals from primitive shapes at run time, together with their rope,
 * particle effects and shared animation controller. BuildAnimalModel finds a kind in the static
 * table of Kinds(), runs that row's builder under a new "Model" object, lets a model file replace
 * the result, and hangs the pull point, feet, effects and rope from the root. The builders share
 * one frame: ground at y 0, head towards +z, left side at -x. The table rows repeat positions from
 * that frame, so a body and its row have to change together. Table and controller are
 * function-local statics, made on first use and then kept.
 */
#include "content/AnimalModels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>

#include "content/ContentNames.h"
#include "content/ModelFiles.h"
#include "content/ModelKit.h"
#include "content/RopeShapes.h"
#include "data/GameConfig.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/graphics/LineRenderer.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/ParticleEmitter.h"
#include "engine/graphics/Primitive.h"
#include "engine/graphics/Renderer.h"
#include "engine/rope/RopeActor.h"

namespace content {
namespace {

using kit::Child;
using kit::MaterialOf;
using kit::Part;
using kit::Rgb;

using engine::Color;
using engine::GameObject;
using engine::PrimitiveType;
using engine::Quat;
using engine::Transform;
using engine::Vec3;

// ---------------------------------------------------------------------------
// Parts

std::shared_ptr<engine::Material> SkinMaterial(const Color& color) {
    // Each call makes a new material, so two parts of the same colour do not share one, and
    // changing the material of one part leaves the others as they are.
    auto m = std::make_shared<engine::Material>(std::string(names::kSkinShader),
                                                engine::ShaderKind::Skin);
    m->SetColor(color);
    m->SetFloat("_GradualAmount", 0.0f);
    m->SetColor("_FresnelColor", Color{0.0f, 0.0f, 0.0f, 1.0f});
    return m;
}

// The gloss sets these surfaces apart: eyes pass 0.9, their glint 1.0, the bull's ring 0.8 and the
// rope 0.05, while 0.2 is the default.
std::shared_ptr<engine::Material> PlainMaterial(const Color& color, float gloss = 0.2f) {
    auto m = std::make_shared<engine::Material>(std::string(names::kStandardShader),
                                                engine::ShaderKind::Lit);
    m->SetColor(color);
    m->SetFloat("_Glossiness", gloss);
    return m;
}

std::shared_ptr<engine::Material> ParticleMaterial(const Color& color) {
    auto m = std::make_shared<engine::Material>(std::string(names::kParticleShader),
                                                engine::ShaderKind::Additive);
    m->SetColor(color);
    m->SetRenderQueue(3100);
    return m;
}

// The rotation that turns local +y onto `dir`.
Quat UpTo(const Vec3& dir) {
    // The turn goes about the axis at right angles to up and `dir`, by the angle between them. For
    // dir (0, 0, 2) the unit vector is (0, 0, 1), the dot product 0 and the result 90 degrees
    // about +x. A direction too short to have a meaning gives no turn.
    const float len = glm::length(dir);
    if (len < 1e-6f) {
        return engine::QuatIdentity();
    }
    const Vec3 d = dir / len;
    const float c = glm::dot(engine::kUp, d);
    if (c > 0.99999f) {
        return engine::QuatIdentity();
    }
    // Straight down, the cross product below would be close to zero and could not be normalized,
    // so a half turn about the x axis is used instead. The check above covers straight up for the
    // same reason.
    if (c < -0.99999f) {
        return glm::angleAxis(glm::pi<float>(), engine::kRight);
    }
    return glm::angleAxis(std::acos(c), glm::normalize(glm::cross(engine::kUp, d)));
}

// An empty object with no scale of its own. Parts that must move together hang from a joint and
// not from another shape, because a stretched shape would stretch its children as well.
GameObject* Joint(Transform* parent, std::string name, const Vec3& pos,
                  const Vec3& euler = Vec3(0.0f)) {
    GameObject* go = GameObject::Create(std::move(name), parent);
    go->transform()->SetLocalPosition(pos);
    go->transform()->SetLocalEulerAngles(euler);
    return go;
}

// Position, rotation and scale are all local to the parent. A child put under the returned object
// is measured in fractions of this shape, which Eye uses on purpose to place the pupil.
GameObject* Shape(Transform* parent, std::string name, PrimitiveType type, const Vec3& pos,
                  const Quat& rot, const Vec3& scale, std::shared_ptr<engine::Material> material) {
    GameObject* go = engine::CreatePrimitive(type, std::move(name), parent);
    Transform* t = go->transform();
    t->SetLocalPosition(pos);
    t->SetLocalRotation(rot);
    t->SetLocalScale(scale);
    go->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(std::move(material));
    return go;
}

// An ellipsoid of the given full size.
GameObject* Blob(Transform* parent, std::string name, const Vec3& pos, const Vec3& size,
                 const Color& color, const Vec3& euler = Vec3(0.0f)) {
    return Shape(parent, std::move(name), PrimitiveType::Sphere, pos, engine::QuatFromEuler(euler),
                 size, SkinMaterial(color));
}

// A rounded limb whose ends reach exactly `from` and `to`.
GameObject* Limb(Transform* parent, std::string name, const Vec3& from, const Vec3& to,
                 float thickness, const Color& color) {
    // The capsule is two units high before scaling, hence half the length in y. A limb shorter
    // than its own thickness is kept as long as it is thick, so that its round ends are not
    // squashed; it then reaches past both points.
    const float len = std::max(glm::length(to - from), thickness);
    return Shape(parent, std::move(name), PrimitiveType::Capsule, (from + to) * 0.5f,
                 UpTo(to - from), Vec3(thickness, len * 0.5f, thickness), SkinMaterial(color));
}

// A straight-cut rod from `from` to `to`.
GameObject* Rod(Transform* parent, std::string name, const Vec3& from, const Vec3& to,
                float thickness, std::shared_ptr<engine::Material> material) {
    // The cylinder is two units high as well, so half the length goes into y. Several rods may be
    // given the same material, and they then share it.
    const float len = glm::length(to - from);
    return Shape(parent, std::move(name), PrimitiveType::Cylinder, (from + to) * 0.5f,
                 UpTo(to - from), Vec3(thickness, len * 0.5f, thickness), std::move(material));
}

// A cone from a round base to a point: horns, claws, teeth, tails.
GameObject* Spike(Transform* parent, std::string name, const Vec3& base, const Vec3& tip,
                  float baseDiameter, const Color& color) {
    // Unlike the capsule and the cylinder, the cone is one unit high, so y takes the whole length.
    // The base sits at `base` because the cone is centred between the two points.
    const float len = glm::length(tip - base);
    return Shape(parent, std::move(name), PrimitiveType::Cone, (base + tip) * 0.5f,
                 UpTo(tip - base), Vec3(baseDiameter, len, baseDiameter), SkinMaterial(color));
}

// Eyes stay glossy and untinted: a tired animal still has bright eyes.
enum class Pupil { Glint, Slit };

void Eye(Transform* head, std::string name, const Vec3& pos, float diameter, const Color& iris,
         Pupil pupil, const Vec3& outward) {
    GameObject* ball = Shape(head, name, PrimitiveType::Sphere, pos, engine::QuatIdentity(),
                             Vec3(diameter), PlainMaterial(iris, 0.9f));
    const Vec3 n = glm::normalize(outward);
    if (pupil == Pupil::Slit) {
        Shape(ball->transform(), name + "_Pupil", PrimitiveType::Sphere, n * 0.4f,
              engine::QuatIdentity(), Vec3(0.22f, 0.8f, 0.22f), PlainMaterial(Rgb(0x0d0b0a), 0.9f));
    } else {
        Shape(ball->transform(), name + "_Glint", PrimitiveType::Sphere,
              n * 0.36f + Vec3(0.0f, 0.2f, 0.0f), engine::QuatIdentity(), Vec3(0.3f),
              PlainMaterial(Rgb(0xffffff), 1.0f));
    }
}

// The caller gives the right eye, with x positive, and the left one is its mirror image in x.
// Position and outward direction are mirrored together; otherwise the left pupil would sit on the
// inner side of its eye.
void EyePair(Transform* head, const Vec3& rightPos, float diameter, const Color& iris, Pupil pupil,
             const Vec3& rightOutward) {
    const Vec3 mirror(-1.0f, 1.0f, 1.0f);
    Eye(head, "Eye_L", rightPos * mirror, diameter, iris, pupil, rightOutward * mirror);
    Eye(head, "Eye_R", rightPos, diameter, iris, pupil, rightOutward);
}

// Calls make(side, suffix) for the left (-x) and the right (+x) side.
void BothSides(const std::function<void(float, const std::string&)>& make) {
    // The side factor goes into every x that must be mirrored, and the suffix keeps the two parts'
    // names apart. The callable has run for both sides when this returns, so callers may capture
    // locals by reference.
    make(-1.0f, "_L");
    make(1.0f, "_R");
}

// A point on the surface of an ellipsoid (centre, full size), at `z` along its
// length and `angle` degrees round it from the right side (+x) over the top.
Vec3 OnSurface(const Vec3& centre, const Vec3& size, float z, float angleDeg, float lift = 0.0f) {
    // `f` is how much of its full width the ellipsoid still has at `z`. For the deer's body at z
    // -0.3, t is -0.3 / 0.525 = -0.571 and f is 0.821; at 35 degrees the point lies 0.128 to the
    // right and 0.104 above the centre. The clamp keeps the root's argument from going negative
    // when z lies past either end.
    const float t = std::clamp(z / (size.z * 0.5f), -1.0f, 1.0f);
    const float f = std::sqrt(1.0f - t * t);
    const float a = glm::radians(angleDeg);
    return {centre.x + (size.x * 0.5f * f + lift) * std::cos(a),
            centre.y + (size.y * 0.5f * f + lift) * std::sin(a), centre.z + z};
}

// A stripe ringing an ellipsoid body at `z`, a shade larger than the body there;
// a belly part drawn over it keeps the underside clean.
void Band(Transform* parent, std::string name, const Vec3& centre, const Vec3& size, float z,
          float width, const Color& color) {
    // The ring follows the body's narrowing. For the tiger at z -0.52, t is -0.717 and f is 0.697,
    // so the ring is 0.5 * 0.697 * 1.05 = 0.366 wide. At the very ends f is 0 and nothing but a
    // flat sliver would remain.
    const float t = std::clamp(z / (size.z * 0.5f), -1.0f, 1.0f);
    const float f = std::sqrt(1.0f - t * t);
    Blob(parent, std::move(name), centre + Vec3(0.0f, 0.0f, z),
         Vec3(size.x * f * 1.05f, size.y * f * 1.05f, width), color);
}

// ---------------------------------------------------------------------------
// Legs: each leg is a joint at the hip, so turning the joint swings the whole leg.

enum class Foot { Hoof, Paw };

// Measures of a four-legged animal, shared by its four legs. Heights run from the ground to the
// hip, and hipX is given for the right side and mirrored for the left. The builders overwrite what
// differs from these defaults, and each of them sets the colours it needs.
struct QuadLeg {
    float hipX = 0.1f;
    float hipY = 0.8f;
    float frontZ = 0.4f;
    float backZ = -0.4f;
    float thickness = 0.08f;
    float footHeight = 0.07f;
    Foot foot = Foot::Hoof;
    Color upper;
    Color lowerFront;
    Color lowerBack;
    Color footColor;
};

// Everything in the leg is measured from the hip joint, so y = -h is the ground. Leg length
// therefore follows from hipY alone, and raising the hip lengthens the leg without lifting the
// foot.
void BuildQuadLeg(Transform* model, const std::string& name, const QuadLeg& s, float side,
                  bool front) {
    const float h = s.hipY;
    GameObject* leg = Joint(model, name, {side * s.hipX, h, front ? s.frontZ : s.backZ});
    Transform* t = leg->transform();
    // The thigh spans from 0.09 h above the hip to 0.53 h below it, so its top end sinks into the
    // body and hides the joint.
    Blob(t, name + "_Thigh", {0.0f, -h * 0.22f, front ? 0.0f : -0.01f},
         {s.thickness * 1.7f, h * 0.62f, s.thickness * (front ? 2.0f : 2.4f)}, s.upper);
    // The shin starts inside the thigh, so the leg never shows a waist. Hind legs
    // bend at the hock, front legs stay straight.
    const Vec3 knee(0.0f, -h * 0.42f, front ? 0.01f : -0.04f);
    // The shin ends at 0.8 of the foot's height above the ground, inside the hoof or paw, so no
    // gap opens between them.
    const Vec3 ankle(0.0f, -h + s.footHeight * 0.8f, 0.0f);
    Limb(t, name + "_Shin", knee, ankle, s.thickness, front ? s.lowerFront : s.lowerBack);
    if (s.foot == Foot::Hoof) {
        // Centre and half height are both footHeight / 2, so the sole rests on the ground: with a
        // footHeight of 0.07 the deer's hoof fills y 0 to 0.07. The paw below is a sphere of full
        // size footHeight and comes out the same way.
        Shape(t, name + "_Hoof", PrimitiveType::Cylinder, {0.0f, -h + s.footHeight * 0.5f, 0.01f},
              engine::QuatIdentity(), {s.thickness * 1.2f, s.footHeight * 0.5f, s.thickness * 1.3f},
              SkinMaterial(s.footColor));
    } else {
        Blob(t, name + "_Paw", {0.0f, -h + s.footHeight * 0.5f, s.thickness * 0.4f},
             {s.thickness * 1.6f, s.footHeight, s.thickness * 2.0f}, s.footColor);
    }
}

// The suffix gives front or back and then left or right, matching the side factor of -1 or 1.
void BuildQuadLegs(Transform* model, const QuadLeg& s) {
    BuildQuadLeg(model, "Leg_FL", s, -1.0f, true);
    BuildQuadLeg(model, "Leg_FR", s, 1.0f, true);
    BuildQuadLeg(model, "Leg_BL", s, -1.0f, false);
    BuildQuadLeg(model, "Leg_BR", s, 1.0f, false);
}

// Measures of a two-legged animal, shared by both of its legs. Both a running leg and a pillar leg
// come from the same code, with `bend` blending between them.
struct BipedLeg {
    float hipX = 0.15f;
    float hipY = 0.8f;
    float hipZ = 0.0f;
    float thickness = 0.1f;
    // 1 for a running dinosaur's zig-zag leg, 0 for a monster's straight column.
    float bend = 1.0f;
    Color skin;
    Color shin;
    Color foot;
    Color claw;
};

// Returns the hip joint so that a caller can hang more parts on the leg and have them swing along,
// as BuildRap does with its sickle claw.
Transform* BuildBipedLeg(Transform* model, const std::string& name, const BipedLeg& s, float side) {
    const float h = s.hipY;
    const float th = s.thickness;
    GameObject* leg = Joint(model, name, {side * s.hipX, h, s.hipZ});
    Transform* t = leg->transform();
    // A thick but short leg takes the foot's height from its thickness, or the foot would look
    // like a sheet. At h 0.52 and thickness 0.24 the choice is between 0.052 and 0.108, so 0.108
    // wins; at h 2.25 and thickness 0.4 it is 0.225.
    const float footH = std::max(h * 0.1f, th * 0.45f);
    Blob(t, name + "_Thigh", {0.0f, -h * 0.24f, h * 0.03f * s.bend},
         {th * 1.7f, h * 0.58f, th * (1.7f + 0.6f * s.bend)}, s.skin,
         {-12.0f * s.bend, 0.0f, 0.0f});
    // With bend 1 the knee comes forward by 0.1 h and the ankle goes back by 0.09 h, which makes
    // the zig-zag. With bend 0 both lie straight under the hip, and the ankle rises from 0.84 h to
    // 0.74 h below it.
    const Vec3 knee(0.0f, -h * 0.46f, h * 0.1f * s.bend);
    const Vec3 ankle(0.0f, -h * (0.84f - 0.1f * (1.0f - s.bend)), -h * 0.09f * s.bend);
    Limb(t, name + "_Shin", knee, ankle, th, s.shin);
    Limb(t, name + "_Ankle", ankle, {0.0f, -h + footH * 0.7f, h * 0.02f}, th * 0.75f, s.shin);
    // A straight leg gets a longer foot to stand on: 0.45 h at bend 0 against 0.3 h at bend 1.
    const float footLen = h * (0.3f + 0.15f * (1.0f - s.bend));
    Blob(t, name + "_Foot", {0.0f, -h + footH * 0.5f, footLen * 0.35f},
         {th * 1.35f, footH, footLen}, s.foot);
    // Three claws side by side, numbered 0 to 2. The foot reaches forward to 0.85 of footLen,
    // while the claws start at 0.77 and end at 0.97, so they are rooted in the toes and stand out
    // by 0.12 of the foot's length.
    for (int i = -1; i <= 1; ++i) {
        const float x = static_cast<float>(i) * th * 0.42f;
        Spike(t, name + "_Claw" + std::to_string(i + 1),
              {x, -h + footH * 0.5f, footLen * 0.35f + footLen * 0.42f},
              {x, -h + footH * 0.3f, footLen * 0.35f + footLen * 0.62f}, th * 0.34f, s.claw);
    }
    return t;
}

// ---------------------------------------------------------------------------
// The kinds

void BuildDeer(Transform* m) {
    // The deer's body centre and size are kept as values because the spots are placed from them:
    // moving or resizing the body carries the spots along.
    const Color coat = Rgb(0xb5773f), belly = Rgb(0xefe3c8), hoof = Rgb(0x3a2a20),
                antler = Rgb(0xd9c49a), nose = Rgb(0x1e1a18), spot = Rgb(0xf6efe0);
    const Vec3 bodyC(0.0f, 0.86f, 0.0f), bodyS(0.38f, 0.44f, 1.05f);
    Blob(m, "Body", bodyC, bodyS, coat);
    Blob(m, "Belly", {0.0f, 0.76f, 0.02f}, {0.32f, 0.26f, 0.82f}, belly);
    Blob(m, "Chest", {0.0f, 0.92f, 0.34f}, {0.36f, 0.42f, 0.42f}, coat);
    Blob(m, "Rump", {0.0f, 0.9f, -0.36f}, {0.38f, 0.42f, 0.42f}, coat);
    int n = 0;
    // Three rows of two spots, at 35 and 145 degrees, which mirror each other across the back. The
    // counter runs through both loops, so the names go from Spot0 to Spot5. Each spot is centred
    // on the skin, so about half of it shows.
    for (float z : {-0.3f, -0.05f, 0.2f}) {
        for (float a : {35.0f, 145.0f}) {
            Blob(m, "Spot" + std::to_string(n++), OnSurface(bodyC, bodyS, z, a), Vec3(0.07f), spot);
        }
    }
    QuadLeg legs;
    legs.hipX = 0.12f;
    legs.hipY = 0.8f;
    legs.frontZ = 0.36f;
    legs.backZ = -0.36f;
    legs.thickness = 0.075f;
    legs.footHeight = 0.07f;
    legs.upper = legs.lowerFront = legs.lowerBack = coat;
    legs.footColor = hoof;
    BuildQuadLegs(m, legs);
    Limb(m, "Neck", {0.0f, 0.98f, 0.38f}, {0.0f, 1.22f, 0.56f}, 0.15f, coat);
    Blob(m, "Throat", {0.0f, 1.06f, 0.5f}, {0.1f, 0.16f, 0.07f}, belly, {-35.0f, 0.0f, 0.0f});

    // From here the parts of the head are measured from this joint, not from the ground: the
    // skull's centre at 0.02 stands at y 1.26. Turning the joint moves ears, antlers and eyes with
    // it.
    Transform* head = Joint(m, "Head", {0.0f, 1.24f, 0.58f})->transform();
    Blob(head, "Skull", {0.0f, 0.02f, 0.02f}, {0.2f, 0.2f, 0.24f}, coat);
    Blob(head, "Snout", {0.0f, -0.04f, 0.17f}, {0.12f, 0.11f, 0.2f}, coat, {15.0f, 0.0f, 0.0f});
    Blob(head, "Muzzle", {0.0f, -0.07f, 0.22f}, {0.1f, 0.07f, 0.12f}, belly);
    Blob(head, "Nose", {0.0f, -0.035f, 0.27f}, {0.06f, 0.045f, 0.04f}, nose);
    BothSides([&](float s, const std::string& sfx) {
        // The ear is tallest along y and is tipped outwards by 55 degrees. The angle takes the
        // side factor too, so that both ears lean away from the head.
        Blob(head, "Ear" + sfx, {s * 0.12f, 0.08f, -0.03f}, {0.05f, 0.17f, 0.09f}, coat,
             {0.0f, 0.0f, -s * 55.0f});
        // Beam and top meet in one point, (0.15, 0.24, -0.06) on the right, so the rounded ends
        // overlap and the antler looks like one bent piece. The tines start on that line as well,
        // so moving the beam means moving all four pieces.
        Limb(head, "Antler" + sfx + "_Beam", {s * 0.05f, 0.1f, -0.02f}, {s * 0.15f, 0.24f, -0.06f},
             0.03f, antler);
        Limb(head, "Antler" + sfx + "_Top", {s * 0.15f, 0.24f, -0.06f}, {s * 0.2f, 0.35f, -0.12f},
             0.026f, antler);
        Limb(head, "Antler" + sfx + "_Tine1", {s * 0.12f, 0.2f, -0.05f}, {s * 0.12f, 0.3f, 0.03f},
             0.022f, antler);
        Limb(head, "Antler" + sfx + "_Tine2", {s * 0.17f, 0.28f, -0.08f},
             {s * 0.26f, 0.34f, -0.05f}, 0.02f, antler);
    });
    EyePair(head, {0.085f, 0.04f, 0.09f}, 0.045f, Rgb(0x17110e), Pupil::Glint, {1.0f, 0.0f, 0.4f});

    Transform* tail = Joint(m, "Tail", {0.0f, 1.0f, -0.52f})->transform();
    Blob(tail, "TailTop", {0.0f, 0.02f, -0.03f}, {0.09f, 0.15f, 0.07f}, coat, {-30.0f, 0.0f, 0.0f});
    Blob(tail, "TailWhite", {0.0f, 0.0f, -0.06f}, {0.08f, 0.12f, 0.05f}, spot,
         {-30.0f, 0.0f, 0.0f});
}

// Front and hind legs part in colour here, which is the reason QuadLeg holds two lower colours.
// The tail and head are joints of their own, as in the other kinds.
void BuildHorse(Transform* m) {
    const Color coat = Rgb(0x8b4a22), dark = Rgb(0x6e3a1c), mane = Rgb(0x2e1c12),
                white = Rgb(0xf4efe6), hoof = Rgb(0x2b2523);
    Blob(m, "Body", {0.0f, 0.95f, 0.0f}, {0.5f, 0.6f, 1.45f}, coat);
    Blob(m, "Chest", {0.0f, 0.99f, 0.45f}, {0.48f, 0.6f, 0.55f}, coat);
    Blob(m, "Rump", {0.0f, 1.01f, -0.48f}, {0.5f, 0.6f, 0.6f}, coat);
    QuadLeg legs;
    legs.hipX = 0.15f;
    legs.hipY = 0.85f;
    legs.frontZ = 0.5f;
    legs.backZ = -0.5f;
    legs.thickness = 0.11f;
    legs.footHeight = 0.1f;
    legs.upper = legs.lowerFront = coat;
    // White socks on the hind legs.
    legs.lowerBack = white;
    legs.footColor = hoof;
    BuildQuadLegs(m, legs);
    Limb(m, "Neck", {0.0f, 1.1f, 0.55f}, {0.0f, 1.33f, 0.8f}, 0.28f, coat);
    // The tilt is the neck's own slope: it rises 0.23 over 0.25, which is 42.6 degrees, and a
    // negative angle about x lifts the front end. The centre lies 0.13 off the neck's axis, just
    // inside its radius of 0.14, so the lower half is buried.
    Blob(m, "Mane", {0.0f, 1.31f, 0.587f}, {0.06f, 0.1f, 0.44f}, mane, {-42.6f, 0.0f, 0.0f});

    Transform* head = Joint(m, "Head", {0.0f, 1.35f, 0.86f})->transform();
    Blob(head, "Skull", {0.0f, 0.02f, 0.0f}, {0.24f, 0.26f, 0.3f}, coat);
    Blob(head, "Face", {0.0f, -0.08f, 0.2f}, {0.2f, 0.2f, 0.44f}, coat, {35.0f, 0.0f, 0.0f});
    Blob(head, "Muzzle", {0.0f, -0.2f, 0.36f}, {0.19f, 0.16f, 0.18f}, dark);
    // The blaze shares the face's 35 degree tilt and lies about 0.09 from the face's centre along
    // its tilted upright. With half its thickness of 0.015 it reaches 0.105, just over the face's
    // own 0.1. A change to the face's pose must be made here too.
    Blob(head, "Blaze", {0.0f, -0.006f, 0.25f}, {0.06f, 0.03f, 0.32f}, white, {35.0f, 0.0f, 0.0f});
    Blob(head, "Forelock", {0.0f, 0.14f, 0.03f}, {0.09f, 0.08f, 0.11f}, mane);
    BothSides([&](float s, const std::string& sfx) {
        Spike(head, "Ear" + sfx, {s * 0.07f, 0.12f, -0.04f}, {s * 0.09f, 0.25f, -0.06f}, 0.07f,
              coat);
        Blob(head, "Nostril" + sfx, {s * 0.05f, -0.25f, 0.43f}, Vec3(0.035f), mane);
    });
    EyePair(head, {0.11f, 0.03f, 0.05f}, 0.045f, Rgb(0x17110e), Pupil::Glint, {1.0f, 0.0f, 0.2f});

    Transform* tail = Joint(m, "Tail", {0.0f, 1.12f, -0.74f})->transform();
    Blob(tail, "TailRoot", Vec3(0.0f), {0.1f, 0.12f, 0.12f}, mane);
    Blob(tail, "TailHair", {0.0f, -0.2f, -0.08f}, {0.13f, 0.45f, 0.15f}, mane,
         {-20.0f, 0.0f, 0.0f});
}

// Leaner than the other cats, with paws in place of hooves. As with the deer, the body's centre
// and size are shared with the spots, so the two stay in step.
void BuildCheetah(Transform* m) {
    const Color coat = Rgb(0xe6b450), belly = Rgb(0xf5ead0), spot = Rgb(0x1a140f),
                white = Rgb(0xf7f2e8), nose = Rgb(0x2a1f1a);
    const Vec3 bodyC(0.0f, 0.66f, 0.0f), bodyS(0.32f, 0.36f, 1.15f);
    Blob(m, "Body", bodyC, bodyS, coat);
    Blob(m, "Chest", {0.0f, 0.7f, 0.32f}, {0.36f, 0.42f, 0.48f}, coat);
    Blob(m, "Belly", {0.0f, 0.58f, 0.05f}, {0.26f, 0.2f, 0.8f}, belly);
    int n = 0;
    const std::array<float, 4> zs{-0.38f, -0.18f, 0.02f, 0.22f};
    // Every second row is turned by 18 degrees so the spots do not line up. The even rows sit at
    // 6, 51, 111 and 156 degrees, the odd ones at 24, 69, 129 and 174, which makes sixteen spots
    // over the back and flanks.
    for (std::size_t i = 0; i < zs.size(); ++i) {
        const float turn = static_cast<float>(i % 2) * 18.0f;
        for (float a : {15.0f, 60.0f, 120.0f, 165.0f}) {
            Blob(m, "Spot" + std::to_string(n++), OnSurface(bodyC, bodyS, zs[i], a + turn - 9.0f),
                 Vec3(0.05f, 0.05f, 0.055f), spot);
        }
    }
    QuadLeg legs;
    legs.hipX = 0.1f;
    legs.hipY = 0.6f;
    legs.frontZ = 0.38f;
    legs.backZ = -0.4f;
    legs.thickness = 0.07f;
    legs.footHeight = 0.08f;
    legs.foot = Foot::Paw;
    legs.upper = legs.lowerFront = legs.lowerBack = coat;
    legs.footColor = coat;
    BuildQuadLegs(m, legs);
    Limb(m, "Neck", {0.0f, 0.76f, 0.44f}, {0.0f, 0.86f, 0.6f}, 0.17f, coat);

    Transform* head = Joint(m, "Head", {0.0f, 0.88f, 0.64f})->transform();
    Blob(head, "Skull", {0.0f, 0.0f, 0.02f}, {0.24f, 0.21f, 0.23f}, coat);
    Blob(head, "Muzzle", {0.0f, -0.05f, 0.12f}, {0.14f, 0.1f, 0.12f}, white);
    Blob(head, "Nose", {0.0f, -0.02f, 0.18f}, {0.05f, 0.035f, 0.03f}, nose);
    BothSides([&](float s, const std::string& sfx) {
        Blob(head, "Ear" + sfx, {s * 0.09f, 0.1f, -0.02f}, {0.07f, 0.07f, 0.03f}, coat);
        // The dark tear lines from eye to mouth are the cheetah's mark.
        Limb(head, "Tear" + sfx, {s * 0.056f, 0.01f, 0.118f}, {s * 0.05f, -0.08f, 0.15f}, 0.018f,
             spot);
    });
    EyePair(head, {0.06f, 0.03f, 0.1f}, 0.04f, Rgb(0xe0a030), Pupil::Glint, {0.6f, 0.0f, 1.0f});

    Transform* tail = Joint(m, "Tail", {0.0f, 0.72f, -0.56f})->transform();
    Limb(tail, "TailBase", Vec3(0.0f), {0.0f, -0.1f, -0.3f}, 0.06f, coat);
    Limb(tail, "TailEnd", {0.0f, -0.1f, -0.3f}, {0.0f, 0.05f, -0.62f}, 0.055f, coat);
    // The rings are centred on the line of TailEnd and are thicker than its 0.055, so they show
    // all round. At z -0.41 that line has climbed from -0.1 to about -0.05, the ring's y.
    Blob(tail, "TailRing1", {0.0f, -0.05f, -0.41f}, {0.068f, 0.068f, 0.04f}, spot,
         {-25.0f, 0.0f, 0.0f});
    Blob(tail, "TailRing2", {0.0f, 0.0f, -0.52f}, {0.066f, 0.066f, 0.04f}, spot,
         {-25.0f, 0.0f, 0.0f});
    Blob(tail, "TailTip", {0.0f, 0.055f, -0.63f}, {0.065f, 0.065f, 0.1f}, spot,
         {-25.0f, 0.0f, 0.0f});
}

void BuildBull(Transform* m) {
    const Color coat = Rgb(0x3b2216), dark = Rgb(0x2a170f), muzzle = Rgb(0xc9a890),
                horn = Rgb(0xf1e6cc), hoof = Rgb(0x1b1512), tuft = Rgb(0x1b1411);
    Blob(m, "Body", {0.0f, 0.92f, -0.05f}, {0.78f, 0.8f, 1.55f}, coat);
    Blob(m, "Shoulders", {0.0f, 1.12f, 0.35f}, {0.74f, 0.7f, 0.7f}, coat);
    Blob(m, "Rump", {0.0f, 0.96f, -0.5f}, {0.7f, 0.7f, 0.6f}, coat);
    Blob(m, "Dewlap", {0.0f, 0.74f, 0.6f}, {0.3f, 0.35f, 0.3f}, coat);
    QuadLeg legs;
    legs.hipX = 0.24f;
    legs.hipY = 0.66f;
    legs.frontZ = 0.5f;
    legs.backZ = -0.55f;
    legs.thickness = 0.17f;
    legs.footHeight = 0.1f;
    legs.upper = legs.lowerFront = legs.lowerBack = coat;
    legs.footColor = hoof;
    BuildQuadLegs(m, legs);

    // The head hangs low and forward, horns out to the sides.
    Transform* head = Joint(m, "Head", {0.0f, 1.02f, 0.84f})->transform();
    Blob(head, "Skull", {0.0f, 0.0f, 0.05f}, {0.48f, 0.44f, 0.46f}, coat);
    Blob(head, "Muzzle", {0.0f, -0.14f, 0.27f}, {0.36f, 0.24f, 0.22f}, muzzle);
    Blob(head, "Brow", {0.0f, 0.2f, 0.05f}, {0.26f, 0.08f, 0.2f}, dark);
    // One material serves the three rods of the nose ring, so a change to it shows on the whole
    // ring. The rods form a U: one across the bottom at y -0.24 and two upright ones that end at
    // -0.16, in the muzzle.
    const auto gold = PlainMaterial(Rgb(0xe8b93a), 0.8f);
    Rod(head, "NoseRing", {-0.05f, -0.24f, 0.37f}, {0.05f, -0.24f, 0.37f}, 0.025f, gold);
    BothSides([&](float s, const std::string& sfx) {
        Blob(head, "Nostril" + sfx, {s * 0.07f, -0.14f, 0.375f}, Vec3(0.05f), tuft);
        Rod(head, "NoseRing" + sfx, {s * 0.05f, -0.24f, 0.37f}, {s * 0.05f, -0.16f, 0.37f}, 0.02f,
            gold);
        // The horn's base is a capsule that ends at x 0.36 and the tip starts at 0.35 inside it,
        // so the bend shows no gap. The tip then turns up and forwards.
        Limb(head, "Horn" + sfx + "_Base", {s * 0.18f, 0.16f, 0.02f}, {s * 0.36f, 0.2f, 0.04f},
             0.09f, horn);
        Spike(head, "Horn" + sfx + "_Tip", {s * 0.35f, 0.2f, 0.04f}, {s * 0.47f, 0.4f, 0.12f},
              0.085f, horn);
        Blob(head, "Ear" + sfx, {s * 0.27f, 0.06f, -0.04f}, {0.16f, 0.07f, 0.09f}, coat,
             {0.0f, 0.0f, -s * 20.0f});
    });
    EyePair(head, {0.17f, 0.06f, 0.18f}, 0.06f, Rgb(0x1a0d0a), Pupil::Glint, {1.0f, 0.0f, 0.5f});

    Transform* tail = Joint(m, "Tail", {0.0f, 1.18f, -0.82f})->transform();
    Limb(tail, "TailCord", Vec3(0.0f), {0.0f, -0.45f, -0.16f}, 0.05f, coat);
    Blob(tail, "TailTuft", {0.0f, -0.5f, -0.17f}, {0.1f, 0.16f, 0.1f}, tuft);
}

// The order of sizes matters more than the order of calls: the stripes are wider than the body,
// and the belly has to reach lower than the stripes to cover them underneath.
void BuildTiger(Transform* m) {
    const Color coat = Rgb(0xf07a1e), white = Rgb(0xf8f3ea), stripe = Rgb(0x17110d),
                nose = Rgb(0xd98a8a);
    const Vec3 bodyC(0.0f, 0.72f, 0.0f), bodyS(0.5f, 0.5f, 1.45f);
    Blob(m, "Body", bodyC, bodyS, coat);
    Blob(m, "Chest", {0.0f, 0.76f, 0.42f}, {0.5f, 0.54f, 0.55f}, coat);
    int n = 0;
    for (float z : {-0.52f, -0.32f, -0.12f, 0.08f}) {
        // At z -0.12 the ring's lowest point is y 0.461, while the belly made below reaches down
        // to 0.447 there and hides it. Raising the belly or widening the ring would bring the
        // stripe out underneath.
        Band(m, "Stripe" + std::to_string(n++), bodyC, bodyS, z, 0.05f, stripe);
    }
    Blob(m, "Belly", {0.0f, 0.57f, 0.05f}, {0.42f, 0.26f, 1.05f}, white);
    QuadLeg legs;
    legs.hipX = 0.15f;
    legs.hipY = 0.6f;
    legs.frontZ = 0.45f;
    legs.backZ = -0.46f;
    legs.thickness = 0.12f;
    legs.footHeight = 0.11f;
    legs.foot = Foot::Paw;
    legs.upper = legs.lowerFront = legs.lowerBack = coat;
    legs.footColor = white;
    BuildQuadLegs(m, legs);
    Limb(m, "Neck", {0.0f, 0.8f, 0.55f}, {0.0f, 0.9f, 0.72f}, 0.3f, coat);

    Transform* head = Joint(m, "Head", {0.0f, 0.92f, 0.8f})->transform();
    Blob(head, "Skull", {0.0f, 0.02f, 0.02f}, {0.4f, 0.36f, 0.36f}, coat);
    Blob(head, "Muzzle", {0.0f, -0.06f, 0.17f}, {0.16f, 0.12f, 0.12f}, white);
    Blob(head, "Nose", {0.0f, -0.02f, 0.22f}, {0.07f, 0.04f, 0.04f}, nose);
    Limb(head, "BrowStripe", {0.0f, 0.18f, 0.1f}, {0.0f, 0.11f, 0.17f}, 0.025f, stripe);
    BothSides([&](float s, const std::string& sfx) {
        Blob(head, "Cheek" + sfx, {s * 0.11f, -0.07f, 0.1f}, {0.2f, 0.16f, 0.18f}, white);
        Blob(head, "Ear" + sfx, {s * 0.14f, 0.17f, -0.02f}, {0.11f, 0.11f, 0.05f}, coat);
        Blob(head, "EarInner" + sfx, {s * 0.14f, 0.17f, 0.005f}, {0.06f, 0.06f, 0.02f}, white);
        Limb(head, "BrowStripe" + sfx, {s * 0.075f, 0.16f, 0.11f}, {s * 0.05f, 0.1f, 0.16f}, 0.022f,
             stripe);
        Limb(head, "CheekStripe" + sfx, {s * 0.19f, -0.02f, 0.06f}, {s * 0.14f, -0.05f, 0.12f},
             0.02f, stripe);
    });
    EyePair(head, {0.08f, 0.05f, 0.15f}, 0.05f, Rgb(0xe8d040), Pupil::Glint, {0.5f, 0.0f, 1.0f});

    Transform* tail = Joint(m, "Tail", {0.0f, 0.84f, -0.72f})->transform();
    const std::array<Vec3, 5> pts{Vec3(0.0f), Vec3(0.0f, -0.12f, -0.25f), Vec3(0.0f, -0.2f, -0.5f),
                                  Vec3(0.0f, -0.15f, -0.72f), Vec3(0.0f, 0.0f, -0.85f)};
    // Five points give four pieces, each starting where the last one ended. Pieces 1 and 3 are
    // striped. The second test makes the last piece dark for any number of points; with five it
    // agrees with the first.
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        Limb(tail, "TailPart" + std::to_string(i), pts[i], pts[i + 1], 0.075f,
             i % 2 == 1 || i + 2 == pts.size() ? stripe : coat);
    }
}

// Body, belly and back stripe share a tilt of -10 degrees, which raises the chest. They have to be
// tilted together, or the belly and the stripe would come away from the body.
void BuildComp(Transform* m) {
    const Color skin = Rgb(0x6fb03e), dark = Rgb(0x3f7a2a), belly = Rgb(0xe4e39a),
                claw = Rgb(0x2b2a22);
    Blob(m, "Body", {0.0f, 0.86f, 0.0f}, {0.42f, 0.5f, 0.95f}, skin, {-10.0f, 0.0f, 0.0f});
    Blob(m, "Belly", {0.0f, 0.78f, 0.08f}, {0.32f, 0.34f, 0.72f}, belly, {-10.0f, 0.0f, 0.0f});
    Blob(m, "BackStripe", {0.0f, 1.09f, -0.02f}, {0.16f, 0.07f, 0.8f}, dark, {-10.0f, 0.0f, 0.0f});
    BipedLeg legs;
    legs.hipX = 0.15f;
    legs.hipY = 0.8f;
    legs.hipZ = -0.08f;
    legs.thickness = 0.1f;
    legs.skin = legs.shin = legs.foot = skin;
    legs.claw = claw;
    BuildBipedLeg(m, "Leg_L", legs, -1.0f);
    BuildBipedLeg(m, "Leg_R", legs, 1.0f);
    BothSides([&](float s, const std::string& sfx) {
        Transform* arm = Joint(m, "Arm" + sfx, {s * 0.16f, 0.92f, 0.36f})->transform();
        Limb(arm, "Forearm", Vec3(0.0f), {0.0f, -0.12f, 0.08f}, 0.06f, skin);
        Spike(arm, "Claw", {0.0f, -0.12f, 0.08f}, {0.0f, -0.17f, 0.14f}, 0.04f, claw);
    });
    Limb(m, "Neck", {0.0f, 0.98f, 0.36f}, {0.0f, 1.32f, 0.58f}, 0.18f, skin);

    Transform* head = Joint(m, "Head", {0.0f, 1.36f, 0.62f})->transform();
    Blob(head, "Skull", {0.0f, 0.02f, 0.05f}, {0.2f, 0.18f, 0.3f}, skin);
    Blob(head, "Jaw", {0.0f, -0.05f, 0.1f}, {0.15f, 0.08f, 0.26f}, belly);
    for (int i = 0; i < 3; ++i) {
        const float z = -0.03f + 0.06f * static_cast<float>(i);
        // Each crest cone leans back, its tip 0.04 behind its base, and the three stand 0.06 apart
        // from z -0.03 to 0.09.
        Spike(head, "Crest" + std::to_string(i), {0.0f, 0.09f, z}, {0.0f, 0.15f, z - 0.04f}, 0.04f,
              dark);
    }
    BothSides([&](float s, const std::string& sfx) {
        Blob(head, "Nostril" + sfx, {s * 0.03f, 0.03f, 0.2f}, Vec3(0.02f), claw);
    });
    EyePair(head, {0.085f, 0.05f, 0.06f}, 0.06f, Rgb(0xf2c12e), Pupil::Slit, {1.0f, 0.0f, 0.3f});

    Transform* tail = Joint(m, "Tail", {0.0f, 0.92f, -0.42f})->transform();
    // The tail is one long cone whose base lies at the joint, so a turn of the joint swings the
    // whole length of 1.2 behind it.
    Spike(tail, "TailCone", Vec3(0.0f), {0.0f, 0.15f, -1.2f}, 0.32f, skin);
    Blob(tail, "TailStripe", {0.0f, 0.08f, -0.35f}, {0.2f, 0.2f, 0.08f}, dark);
}

// Taller than the smaller dinosaur and built the same way, with stripes round the body, arms in
// two sections, teeth and a tall crest. Legs and arms are made in one pass per side, since the
// sickle claw needs the leg that has just been built.
void BuildRap(Transform* m) {
    const Color skin = Rgb(0xd08a3c), stripe = Rgb(0x6a3a1e), belly = Rgb(0xf0ddb0),
                claw = Rgb(0x2a241e), crest = Rgb(0xc8402a), tooth = Rgb(0xf4f0e0);
    const Vec3 bodyC(0.0f, 1.26f, 0.0f), bodyS(0.56f, 0.66f, 1.25f);
    Blob(m, "Body", bodyC, bodyS, skin, {-8.0f, 0.0f, 0.0f});
    for (int i = 0; i < 3; ++i) {
        Band(m, "Stripe" + std::to_string(i), bodyC, bodyS, -0.35f + 0.25f * static_cast<float>(i),
             0.07f, stripe);
    }
    Blob(m, "Belly", {0.0f, 1.1f, 0.08f}, {0.46f, 0.44f, 0.95f}, belly, {-8.0f, 0.0f, 0.0f});
    BipedLeg legs;
    legs.hipX = 0.2f;
    legs.hipY = 1.2f;
    legs.hipZ = -0.1f;
    legs.thickness = 0.14f;
    legs.skin = legs.shin = legs.foot = skin;
    legs.claw = claw;
    BothSides([&](float s, const std::string& sfx) {
        Transform* leg = BuildBipedLeg(m, "Leg" + sfx, legs, s);
        // The raised killing claw on the inner toe.
        const float h = legs.hipY;
        // The claw is hung on the leg's joint, so its heights also start at the hip: -h + 0.1 is
        // 0.1 above the ground. The negated side factor moves it towards the middle, from x 0.2 to
        // 0.15 on the right leg.
        Spike(leg, "SickleClaw", {-s * 0.05f, -h + 0.1f, 0.1f}, {-s * 0.05f, -h + 0.24f, 0.2f},
              0.06f, claw);
        Transform* arm = Joint(m, "Arm" + sfx, {s * 0.24f, 1.32f, 0.5f})->transform();
        Limb(arm, "UpperArm", Vec3(0.0f), {0.0f, -0.2f, 0.12f}, 0.08f, skin);
        Limb(arm, "Forearm", {0.0f, -0.2f, 0.12f}, {0.0f, -0.26f, 0.3f}, 0.06f, skin);
        for (int c = 0; c < 2; ++c) {
            // Two claws lie on either side of the arm's middle, at -0.02 and 0.02.
            const float x = (static_cast<float>(c) - 0.5f) * 0.04f;
            Spike(arm, "Claw" + std::to_string(c), {x, -0.26f, 0.3f}, {x, -0.33f, 0.36f}, 0.035f,
                  claw);
        }
    });
    Limb(m, "Neck", {0.0f, 1.42f, 0.5f}, {0.0f, 1.8f, 0.78f}, 0.24f, skin);

    Transform* head = Joint(m, "Head", {0.0f, 1.86f, 0.84f})->transform();
    Blob(head, "Skull", {0.0f, 0.03f, 0.1f}, {0.28f, 0.26f, 0.5f}, skin);
    Blob(head, "Jaw", {0.0f, -0.07f, 0.14f}, {0.22f, 0.1f, 0.44f}, belly);
    for (int i = 0; i < 3; ++i) {
        const float z = -0.06f + 0.1f * static_cast<float>(i);
        Spike(head, "Crest" + std::to_string(i), {0.0f, 0.13f, z}, {0.0f, 0.27f, z - 0.1f}, 0.06f,
              crest);
    }
    BothSides([&](float s, const std::string& sfx) {
        for (int i = 0; i < 2; ++i) {
            const float z = 0.18f + 0.12f * static_cast<float>(i);
            Spike(head, "Tooth" + sfx + std::to_string(i), {s * 0.085f, -0.03f, z},
                  {s * 0.085f, -0.085f, z}, 0.03f, tooth);
        }
        Blob(head, "Brow" + sfx, {s * 0.1f, 0.12f, 0.04f}, {0.08f, 0.04f, 0.1f}, stripe);
    });
    EyePair(head, {0.11f, 0.07f, 0.04f}, 0.07f, Rgb(0xf2c12e), Pupil::Slit, {1.0f, 0.0f, 0.25f});

    Transform* tail = Joint(m, "Tail", {0.0f, 1.34f, -0.58f})->transform();
    Spike(tail, "TailCone", Vec3(0.0f), {0.0f, 0.2f, -1.9f}, 0.44f, skin);
    // The stripes are sized from the tail's taper. At z -0.5 a cone 0.44 wide and 1.9 long has
    // narrowed to 0.32, and the stripe is 0.34; at -1.0 it is 0.21 against 0.24. A change to the
    // cone needs new stripe sizes.
    Blob(tail, "TailStripe1", {0.0f, 0.05f, -0.5f}, {0.34f, 0.34f, 0.08f}, stripe);
    Blob(tail, "TailStripe2", {0.0f, 0.1f, -1.0f}, {0.24f, 0.24f, 0.08f}, stripe);
}

// The biggest of the dinosaurs, with its hips at 2.25. Its three body stripes stand at z -0.7,
// -0.15 and 0.4, and the small arms are attached high on the chest, ahead of the legs.
void BuildRex(Transform* m) {
    const Color skin = Rgb(0x5e7038), dark = Rgb(0x3a4824), belly = Rgb(0xd4c890),
                tooth = Rgb(0xf4f0e0), claw = Rgb(0x2a2620), mouth = Rgb(0x7a2424);
    const Vec3 bodyC(0.0f, 2.45f, 0.0f), bodyS(1.3f, 1.5f, 2.6f);
    Blob(m, "Body", bodyC, bodyS, skin, {-10.0f, 0.0f, 0.0f});
    for (int i = 0; i < 3; ++i) {
        Band(m, "Stripe" + std::to_string(i), bodyC, bodyS, -0.7f + 0.55f * static_cast<float>(i),
             0.14f, dark);
    }
    Blob(m, "Belly", {0.0f, 2.12f, 0.25f}, {1.04f, 1.04f, 1.95f}, belly, {-10.0f, 0.0f, 0.0f});
    BipedLeg legs;
    legs.hipX = 0.5f;
    legs.hipY = 2.25f;
    legs.hipZ = -0.25f;
    legs.thickness = 0.4f;
    legs.skin = legs.shin = legs.foot = skin;
    legs.claw = claw;
    BuildBipedLeg(m, "Leg_L", legs, -1.0f);
    BuildBipedLeg(m, "Leg_R", legs, 1.0f);
    // The famous little arms.
    BothSides([&](float s, const std::string& sfx) {
        Transform* arm = Joint(m, "Arm" + sfx, {s * 0.5f, 2.55f, 1.05f})->transform();
        Limb(arm, "UpperArm", Vec3(0.0f), {0.0f, -0.25f, 0.2f}, 0.16f, skin);
        Limb(arm, "Forearm", {0.0f, -0.25f, 0.2f}, {0.0f, -0.3f, 0.42f}, 0.12f, skin);
        for (int c = 0; c < 2; ++c) {
            const float x = (static_cast<float>(c) - 0.5f) * 0.08f;
            Spike(arm, "Claw" + std::to_string(c), {x, -0.3f, 0.42f}, {x, -0.38f, 0.5f}, 0.06f,
                  claw);
        }
    });
    Limb(m, "Neck", {0.0f, 2.8f, 0.9f}, {0.0f, 3.3f, 1.45f}, 0.9f, skin);

    Transform* head = Joint(m, "Head", {0.0f, 3.45f, 1.55f})->transform();
    // Centre and size of the skull are named because the teeth are computed from them; the jaw and
    // the mouth are placed by hand and have to be moved along if the skull changes.
    const Vec3 skullC(0.0f, 0.08f, 0.45f), skullS(0.78f, 0.66f, 1.35f);
    Blob(head, "Skull", skullC, skullS, skin);
    Blob(head, "Mouth", {0.0f, -0.17f, 0.5f}, {0.6f, 0.12f, 1.0f}, mouth);
    Blob(head, "Jaw", {0.0f, -0.3f, 0.4f}, {0.66f, 0.32f, 1.15f}, belly, {8.0f, 0.0f, 0.0f});
    BothSides([&](float s, const std::string& sfx) {
        Blob(head, "Brow" + sfx, {s * 0.26f, 0.36f, 0.3f}, {0.2f, 0.12f, 0.3f}, dark);
        Blob(head, "Nostril" + sfx, {s * 0.12f, 0.2f, 1.04f}, {0.07f, 0.05f, 0.05f}, claw);
        int i = 0;
        // The teeth follow the narrowing upper jaw towards the snout.
        for (float z : {0.5f, 0.72f, 0.9f, 1.02f}) {
            // The tooth row follows the skull's outline. At z 0.5, f is 0.997 and the tooth hangs
            // at x 0.32, y -0.21; at z 1.02, f is 0.536 and it hangs at x 0.17, y -0.06. The max
            // with 0 keeps the root valid for a z beyond the skull's end at 1.125.
            const float t = (z - skullC.z) / (skullS.z * 0.5f);
            const float f = std::sqrt(std::max(0.0f, 1.0f - t * t));
            const float x = s * 0.82f * skullS.x * 0.5f * f;
            const float y = skullC.y - skullS.y * 0.5f * f + 0.04f;
            Spike(head, "Tooth" + sfx + std::to_string(i++), {x, y, z}, {x, y - 0.15f, z + 0.02f},
                  0.08f, tooth);
        }
    });
    EyePair(head, {0.3f, 0.22f, 0.35f}, 0.12f, Rgb(0xf08a20), Pupil::Slit, {1.0f, 0.0f, 0.3f});

    Transform* tail = Joint(m, "Tail", {0.0f, 2.6f, -1.15f})->transform();
    Spike(tail, "TailCone", Vec3(0.0f), {0.0f, 0.35f, -3.3f}, 1.05f, skin);
    Blob(tail, "TailStripe1", {0.0f, 0.06f, -0.6f}, {0.86f, 0.86f, 0.14f}, dark);
    Blob(tail, "TailStripe2", {0.0f, 0.12f, -1.3f}, {0.62f, 0.62f, 0.14f}, dark);
}

// All offsets and thicknesses are multiplied by `size`, so one number scales the arm while its
// joint stays put. At the 0.36 used by the pebble beast, the wrist hangs 0.378 below the shoulder.
// The side factor bends the arm outwards; the claws need none, as they lie evenly about the wrist.
void BuildMonsterArm(Transform* arm, float s, const Color& upper, const Color& lower,
                     const Color& hand, const Color& claw, float size) {
    const Vec3 elbow(s * 0.2f * size, -0.65f * size, 0.3f * size);
    const Vec3 wrist(s * 0.24f * size, -1.05f * size, 0.62f * size);
    Limb(arm, "UpperArm", Vec3(0.0f), elbow, 0.4f * size, upper);
    Limb(arm, "Forearm", elbow, wrist, 0.38f * size, lower);
    Blob(arm, "Hand", wrist, Vec3(0.36f * size), hand);
    for (int c = 0; c < 3; ++c) {
        const float x = (static_cast<float>(c) - 1.0f) * 0.11f * size;
        const Vec3 base = wrist + Vec3(x, -0.05f * size, 0.14f * size);
        Spike(arm, "Claw" + std::to_string(c), base, base + Vec3(0.0f, -0.12f, 0.14f) * size,
              0.09f * size, claw);
    }
}

// The crystal beasts: three stages of one made-up line of cave creatures, a
// shaggy mane over the shoulders and amber crystals growing out of their backs,
// more and bigger with every stage.
struct CrystalColours {
    // The stages fill this by position, so the order here is part of every list below: a colour
    // put in between would shift the ones after it without a compile error.
    Color hide, belly, mane, stone, crystal, claw;
};

// A cluster of crystals: one long point from `base` to `tip` and two shorter
// ones splayed to the sides of it.
void Crystals(Transform* parent, const std::string& name, const Vec3& base, const Vec3& tip,
              float width, const Color& color) {
    Spike(parent, name, base, tip, width, color);
    const Vec3 along = tip - base;
    // This gives the direction in which the shorter crystals spread, at right angles to the long
    // one. If the long one runs along z the product vanishes and could not be normalized, so the x
    // axis stands in.
    Vec3 across = glm::cross(along, engine::kForward);
    if (glm::length(across) < 1e-4f) {
        across = engine::kRight;
    }
    // Scaled to the length of the long crystal, so the splay below is a share of the cluster's
    // length and big and small clusters keep the same form.
    const Vec3 side = glm::normalize(across) * glm::length(along);
    for (int i = 0; i < 2; ++i) {
        const float s = i == 0 ? -1.0f : 1.0f;
        // The short points start 0.12 of the length to the side and end 0.38 to the side, at 0.55
        // of the way up. For a cluster 0.464 long that is 0.056 at the base and 0.176 at the tip,
        // one to each side.
        Spike(parent, name + (i == 0 ? "a" : "b"), base + side * (0.12f * s),
              base + along * 0.55f + side * (0.38f * s), width * 0.7f, color);
    }
}

// A long, heavy arm hanging to the knees, with a stone bracer and blunt knuckles.
void BuildHeavyArm(Transform* arm, float s, const CrystalColours& c, float size,
                   bool crystalBracer) {
    // As in the other arm, everything is scaled by `size` from the shoulder joint. At 0.9 the
    // wrist is 1.125 below the shoulder, at 1.3 it is 1.625 below, so the shoulder's height must
    // be chosen together with the size.
    const Vec3 elbow(s * 0.16f * size, -0.62f * size, 0.28f * size);
    const Vec3 wrist(s * 0.2f * size, -1.25f * size, 0.5f * size);
    Limb(arm, "UpperArm", Vec3(0.0f), elbow, 0.46f * size, c.hide);
    Limb(arm, "Forearm", elbow, wrist, 0.5f * size, c.hide);
    // The bracer sits a little past the middle of the forearm and is wider than it, 0.58 against
    // 0.5, so the forearm runs through it.
    Blob(arm, "Bracer", glm::mix(elbow, wrist, 0.55f), Vec3(0.58f, 0.38f, 0.58f) * size, c.stone);
    Blob(arm, "Hand", wrist + Vec3(0.0f, -0.08f, 0.04f) * size, Vec3(0.5f, 0.42f, 0.52f) * size,
         c.hide);
    for (int k = 0; k < 3; ++k) {
        const float x = (static_cast<float>(k) - 1.0f) * 0.15f * size;
        const Vec3 base = wrist + Vec3(x, -0.16f, 0.22f) * size;
        Spike(arm, "Claw" + std::to_string(k), base, base + Vec3(0.0f, -0.1f, 0.1f) * size,
              0.11f * size, c.claw);
    }
    // The cluster is rooted in the bracer and points outwards, up and back. The side factor is
    // needed in both end points, or one arm's crystals would point into the body.
    if (crystalBracer) {
        const Vec3 at = glm::mix(elbow, wrist, 0.45f);
        Crystals(arm, "ArmCrystal", at + Vec3(s * 0.2f, 0.05f, -0.1f) * size,
                 at + Vec3(s * 0.55f, 0.35f, -0.35f) * size, 0.16f * size, c.crystal);
    }
}

// Stage one: small and round, big-eyed, a stubby tail and a first few crystals.
void BuildPebbleBeast(Transform* m) {
    // In the order of the struct: hide, belly, mane, stone, crystal, claw. The body parts below
    // take their colours from here, apart from a few face details.
    const CrystalColours c{Rgb(0x5cc2b4), Rgb(0xf3e7c4), Rgb(0x2f8a80),
                           Rgb(0x50606e), Rgb(0xffb347), Rgb(0xf2efe8)};
    Blob(m, "Body", {0.0f, 0.88f, 0.0f}, {0.9f, 0.98f, 0.78f}, c.hide, {6.0f, 0.0f, 0.0f});
    Blob(m, "Belly", {0.0f, 0.82f, 0.2f}, {0.64f, 0.7f, 0.42f}, c.belly, {6.0f, 0.0f, 0.0f});
    // A shaggy mane from the nape down the back, in tufts.
    const Vec3 tufts[] = {{0.0f, 1.26f, -0.12f}, {-0.24f, 1.2f, -0.08f},  {0.24f, 1.2f, -0.08f},
                          {0.0f, 1.1f, -0.3f},   {-0.16f, 0.98f, -0.32f}, {0.16f, 0.98f, -0.32f}};
    int n = 0;
    for (const Vec3& t : tufts) {
        // Each tuft has the same size and overlaps its neighbours, which lie 0.24 or less to the
        // side, so the six read as one mass of hair.
        Blob(m, "Mane" + std::to_string(n++), t, {0.34f, 0.28f, 0.3f}, c.mane);
    }
    Crystals(m, "BackCrystal", {0.0f, 1.18f, -0.32f}, {0.0f, 1.55f, -0.6f}, 0.15f, c.crystal);
    BothSides([&](float s, const std::string& sfx) {
        Spike(m, "ShoulderCrystal" + sfx, {s * 0.3f, 1.2f, -0.14f}, {s * 0.48f, 1.46f, -0.22f},
              0.11f, c.crystal);
    });
    BipedLeg legs;
    legs.hipX = 0.24f;
    legs.hipY = 0.52f;
    legs.hipZ = 0.0f;
    legs.thickness = 0.24f;
    // Almost a straight column: the knee comes forward by a mere 0.1 * 0.1 * 0.52 = 0.005, and the
    // foot is 0.435 of the hip height long.
    legs.bend = 0.1f;
    legs.skin = legs.shin = c.hide;
    legs.foot = c.stone;
    legs.claw = c.claw;
    BuildBipedLeg(m, "Leg_L", legs, -1.0f);
    BuildBipedLeg(m, "Leg_R", legs, 1.0f);
    BothSides([&](float s, const std::string& sfx) {
        Transform* arm = Joint(m, "Arm" + sfx, {s * 0.42f, 1.08f, 0.06f})->transform();
        // The small size makes the arms short and stubby: from a shoulder at 1.08 the wrist hangs
        // at about y 0.70, well clear of the ground.
        BuildMonsterArm(arm, s, c.hide, c.hide, c.stone, c.claw, 0.36f);
    });

    Transform* head = Joint(m, "Head", {0.0f, 1.34f, 0.14f})->transform();
    Blob(head, "Skull", {0.0f, 0.13f, 0.06f}, {0.64f, 0.5f, 0.54f}, c.hide);
    Blob(head, "Muzzle", {0.0f, 0.0f, 0.26f}, {0.44f, 0.24f, 0.26f}, c.belly);
    Blob(head, "Mouth", {0.0f, -0.04f, 0.385f}, {0.24f, 0.035f, 0.05f}, Rgb(0x4a2a22));
    BothSides([&](float s, const std::string& sfx) {
        // Round ears that stick out sideways.
        Blob(head, "Ear" + sfx, {s * 0.34f, 0.2f, -0.02f}, {0.24f, 0.16f, 0.1f}, c.hide,
             {0.0f, s * 20.0f, s * 25.0f});
        Blob(head, "EarInner" + sfx, {s * 0.35f, 0.2f, 0.02f}, {0.15f, 0.1f, 0.04f}, c.belly,
             {0.0f, s * 20.0f, s * 25.0f});
        Blob(head, "Cheek" + sfx, {s * 0.2f, 0.02f, 0.26f}, {0.12f, 0.08f, 0.06f}, Rgb(0xf29a8a));
    });
    // Its long point ends at 1.34 + 0.48 = 1.82, the height given for this kind in Kinds().
    // Changing the crystal or the head's joint means changing that row.
    Crystals(head, "BrowCrystal", {0.0f, 0.3f, 0.14f}, {0.0f, 0.48f, 0.2f}, 0.1f, c.crystal);
    EyePair(head, {0.14f, 0.17f, 0.28f}, 0.14f, Rgb(0x2a1e16), Pupil::Glint, {0.4f, 0.0f, 1.0f});

    Transform* tail = Joint(m, "Tail", {0.0f, 0.82f, -0.3f})->transform();
    Spike(tail, "TailCone", Vec3(0.0f), {0.0f, 0.02f, -0.58f}, 0.32f, c.hide);
    Spike(tail, "TailCrystal", {0.0f, 0.08f, -0.28f}, {0.0f, 0.3f, -0.5f}, 0.1f, c.crystal);
}

// Stage two: hunched and heavy, arms to the knees, tusks and hooked horns, a
// ridge of crystals and a club at the end of the tail.
void BuildCragBeast(Transform* m) {
    const CrystalColours c{Rgb(0x2f7f9a), Rgb(0xe6d6a8), Rgb(0x1d5366),
                           Rgb(0x5e6672), Rgb(0xffa83a), Rgb(0xf3ecd8)};
    // The positive tilt tips the top of the trunk forwards and makes the hunch. Belly and body
    // carry the same 18 degrees so that they stay together.
    Blob(m, "Body", {0.0f, 1.78f, -0.05f}, {1.36f, 1.46f, 1.15f}, c.hide, {18.0f, 0.0f, 0.0f});
    Blob(m, "Belly", {0.0f, 1.6f, 0.3f}, {0.96f, 1.0f, 0.55f}, c.belly, {18.0f, 0.0f, 0.0f});
    Blob(m, "Hump", {0.0f, 2.3f, -0.2f}, {1.24f, 0.64f, 0.92f}, c.mane);
    BothSides([&](float s, const std::string& sfx) {
        Blob(m, "ShoulderMane" + sfx, {s * 0.5f, 2.24f, 0.06f}, {0.66f, 0.54f, 0.66f}, c.mane);
        Crystals(m, "ShoulderCrystal" + sfx, {s * 0.5f, 2.42f, -0.02f}, {s * 0.78f, 2.8f, -0.18f},
                 0.2f, c.crystal);
        Crystals(m, "BackCrystal" + sfx, {s * 0.24f, 2.45f, -0.36f}, {s * 0.42f, 2.95f, -0.66f},
                 0.22f, c.crystal);
    });
    Blob(m, "BackMane", {0.0f, 2.0f, -0.56f}, {0.86f, 0.64f, 0.5f}, c.mane);
    // The tallest point of the beast: the tip at y 3.15 is the height in its table row. The two
    // clusters beside it end at 2.95.
    Crystals(m, "BackCrystal", {0.0f, 2.52f, -0.3f}, {0.0f, 3.15f, -0.62f}, 0.28f, c.crystal);
    BipedLeg legs;
    legs.hipX = 0.42f;
    legs.hipY = 1.05f;
    legs.hipZ = -0.1f;
    legs.thickness = 0.42f;
    legs.bend = 0.2f;
    legs.skin = c.hide;
    legs.shin = legs.foot = c.stone;
    legs.claw = c.claw;
    BuildBipedLeg(m, "Leg_L", legs, -1.0f);
    BuildBipedLeg(m, "Leg_R", legs, 1.0f);
    BothSides([&](float s, const std::string& sfx) {
        Transform* arm = Joint(m, "Arm" + sfx, {s * 0.76f, 2.15f, 0.2f})->transform();
        BuildHeavyArm(arm, s, c, 0.9f, false);
    });

    Transform* head = Joint(m, "Head", {0.0f, 2.22f, 0.72f})->transform();
    Blob(head, "Skull", {0.0f, 0.06f, 0.08f}, {0.8f, 0.62f, 0.72f}, c.hide);
    Blob(head, "Brow", {0.0f, 0.22f, 0.3f}, {0.78f, 0.18f, 0.3f}, c.stone);
    // A jutting lower jaw, the tusks standing up out of it.
    Blob(head, "Jaw", {0.0f, -0.17f, 0.26f}, {0.74f, 0.3f, 0.62f}, c.belly);
    BothSides([&](float s, const std::string& sfx) {
        Spike(head, "Tusk" + sfx, {s * 0.22f, -0.1f, 0.5f}, {s * 0.27f, 0.15f, 0.6f}, 0.11f,
              c.claw);
        // The horn sweeps out, then hooks forward.
        Limb(head, "Horn" + sfx, {s * 0.34f, 0.2f, 0.0f}, {s * 0.66f, 0.12f, -0.16f}, 0.16f,
             c.stone);
        // The tip starts exactly where the horn's capsule ends, and its base of 0.15 is slightly
        // thinner than the capsule's 0.16, so the joint between them is smooth.
        Spike(head, "HornTip" + sfx, {s * 0.66f, 0.12f, -0.16f}, {s * 0.8f, 0.34f, 0.04f}, 0.15f,
              c.stone);
    });
    EyePair(head, {0.2f, 0.1f, 0.4f}, 0.12f, Rgb(0xf2b01e), Pupil::Glint, {0.5f, 0.0f, 1.0f});

    Transform* tail = Joint(m, "Tail", {0.0f, 1.38f, -0.62f})->transform();
    Spike(tail, "TailCone", Vec3(0.0f), {0.0f, -0.05f, -1.15f}, 0.56f, c.hide);
    // The club hides the point of the tail cone: the cone ends at z -1.15 and the club reaches
    // from -0.75 to -1.21. Its crystals grow from the top and lean back.
    Blob(tail, "TailClub", {0.0f, 0.0f, -0.98f}, {0.42f, 0.36f, 0.46f}, c.stone);
    Crystals(tail, "TailCrystal", {0.0f, 0.12f, -0.95f}, {0.0f, 0.5f, -1.2f}, 0.16f, c.crystal);
}

// Stage three: a towering, upright giant with broad maned shoulders crowned in
// crystal, swept-back horns and a crystal heart set in its chest plate.
void BuildCrystalGiant(Transform* m) {
    const CrystalColours c{Rgb(0x4a3f96), Rgb(0xcfc0e8), Rgb(0x2c2560),
                           Rgb(0x535a68), Rgb(0xffc247), Rgb(0xf3ecd8)};
    Blob(m, "Body", {0.0f, 3.0f, 0.0f}, {2.0f, 2.2f, 1.55f}, c.hide, {8.0f, 0.0f, 0.0f});
    Blob(m, "Waist", {0.0f, 2.2f, 0.02f}, {1.45f, 1.0f, 1.15f}, c.hide);
    Blob(m, "Belly", {0.0f, 2.7f, 0.42f}, {1.3f, 1.5f, 0.7f}, c.belly, {8.0f, 0.0f, 0.0f});
    Blob(m, "ChestPlate", {0.0f, 3.45f, 0.52f}, {1.2f, 0.62f, 0.5f}, c.stone, {8.0f, 0.0f, 0.0f});
    // The heart is set into the plate, not laid on it: it begins at about z 0.73, behind the
    // plate's front at about 0.77, and stands out to 0.87.
    Blob(m, "Heart", {0.0f, 3.5f, 0.8f}, {0.3f, 0.4f, 0.14f}, c.crystal);
    Blob(m, "Mantle", {0.0f, 3.9f, -0.42f}, {1.6f, 0.9f, 0.8f}, c.mane);
    Blob(m, "BackMane", {0.0f, 3.3f, -0.68f}, {1.2f, 0.9f, 0.5f}, c.mane);
    // The long crystal ends at y 4.99, which is the height in this kind's table row.
    Crystals(m, "BackCrystal", {0.0f, 4.0f, -0.45f}, {0.0f, 4.99f, -0.85f}, 0.42f, c.crystal);
    BothSides([&](float s, const std::string& sfx) {
        Blob(m, "ShoulderMane" + sfx, {s * 1.1f, 3.85f, 0.0f}, {1.0f, 0.8f, 1.0f}, c.mane);
        Crystals(m, "ShoulderCrystal" + sfx, {s * 1.15f, 4.12f, -0.05f}, {s * 1.5f, 4.72f, -0.2f},
                 0.32f, c.crystal);
        Crystals(m, "BackCrystal" + sfx, {s * 0.42f, 3.9f, -0.55f}, {s * 0.74f, 4.55f, -0.98f},
                 0.32f, c.crystal);
        Spike(m, "LowCrystal" + sfx, {s * 0.26f, 3.3f, -0.8f}, {s * 0.44f, 3.78f, -1.25f}, 0.24f,
              c.crystal);
    });
    BipedLeg legs;
    legs.hipX = 0.62f;
    legs.hipY = 1.9f;
    legs.hipZ = -0.02f;
    legs.thickness = 0.64f;
    legs.bend = 0.2f;
    legs.skin = c.hide;
    legs.shin = legs.foot = c.stone;
    legs.claw = c.claw;
    BuildBipedLeg(m, "Leg_L", legs, -1.0f);
    BuildBipedLeg(m, "Leg_R", legs, 1.0f);
    BothSides([&](float s, const std::string& sfx) {
        Transform* arm = Joint(m, "Arm" + sfx, {s * 1.25f, 3.55f, 0.08f})->transform();
        BuildHeavyArm(arm, s, c, 1.3f, true);
    });

    Transform* head = Joint(m, "Head", {0.0f, 4.2f, 0.72f})->transform();
    // Built at the size of the others' heads, grown to read from the run camera.
    head->SetLocalScale(Vec3(1.25f));
    // The offsets and sizes from here on are multiplied by the head's scale of 1.25: the crown's
    // tip at 0.64 stands 0.8 above the joint, and an eye 0.13 wide comes out at 0.1625.
    Blob(head, "Skull", {0.0f, 0.1f, 0.14f}, {0.86f, 0.7f, 0.84f}, c.hide);
    Blob(head, "Brow", {0.0f, 0.3f, 0.42f}, {0.8f, 0.14f, 0.26f}, c.stone);
    Blob(head, "Muzzle", {0.0f, -0.04f, 0.44f}, {0.58f, 0.34f, 0.4f}, c.belly);
    Blob(head, "Jaw", {0.0f, -0.18f, 0.3f}, {0.8f, 0.3f, 0.7f}, c.belly);
    BothSides([&](float s, const std::string& sfx) {
        Spike(head, "Tusk" + sfx, {s * 0.24f, -0.08f, 0.58f}, {s * 0.3f, 0.2f, 0.68f}, 0.12f,
              c.claw);
        Spike(head, "Horn" + sfx, {s * 0.3f, 0.34f, 0.0f}, {s * 0.72f, 0.56f, -0.76f}, 0.22f,
              c.stone);
    });
    Crystals(head, "CrownCrystal", {0.0f, 0.4f, 0.1f}, {0.0f, 0.64f, -0.02f}, 0.16f, c.crystal);
    EyePair(head, {0.22f, 0.14f, 0.5f}, 0.13f, Rgb(0xffd86b), Pupil::Glint, {0.5f, 0.0f, 1.0f});

    Transform* tail = Joint(m, "Tail", {0.0f, 2.1f, -0.72f})->transform();
    Spike(tail, "TailCone", Vec3(0.0f), {0.0f, -0.2f, -1.7f}, 0.86f, c.hide);
    Crystals(tail, "TailCrystal", {0.0f, 0.3f, -0.55f}, {0.0f, 0.75f, -0.92f}, 0.22f, c.crystal);
}

// ---------------------------------------------------------------------------
// Kind table

struct Kind {
    // The measures that other code can ask for without building the animal; AnimalLooks() hands
    // out copies of this part.
    AnimalLook look;
    // Adds the body's parts under the given transform and returns nothing, so joints are found
    // later through the object tree.
    void (*build)(Transform* model);
};

// Puts one table row into an AnimalLook. Seven plain floats and two vectors follow one another
// here, so swapped values in a row still compile; check the order against this list when editing
// the table.
AnimalLook Look(std::string_view name, AnimalFamily family, bool twoLegged, float height, Vec3 pull,
                Vec3 head, float footX, float footZ, float rope, float fx, float text,
                float scale) {
    AnimalLook l;
    l.kind = name;
    l.family = family;
    l.twoLegged = twoLegged;
    l.height = height;
    l.pullPoint = pull;
    l.headTop = head;
    l.footX = footX;
    l.footZ = footZ;
    l.ropeThickness = rope;
    l.fxScale = fx;
    l.textScale = text;
    l.scaleOffset = scale;
    return l;
}

const std::vector<Kind>& Kinds() {
    using F = AnimalFamily;
    // Built once and constant afterwards, so pointers to its rows stay valid. For the herd kinds
    // footX and footZ repeat the hipX and frontZ of their legs, 0.12 and 0.36 for the deer, and
    // the pull point lies just behind the rump. A new kind needs a row here and a builder above.
    static const std::vector<Kind> kinds = {
        {Look("Animal_Deer", F::Herd, false, 1.6f, {0.0f, 0.8f, -0.6f}, {0.0f, 1.38f, 0.6f}, 0.12f,
              0.36f, 0.04f, 1.0f, 1.0f, 0.12f),
         BuildDeer},
        {Look("Animal_Horse", F::Herd, false, 1.6f, {0.0f, 0.62f, -0.74f}, {0.0f, 1.5f, 0.86f},
              0.15f, 0.5f, 0.05f, 1.1f, 1.1f, 0.11f),
         BuildHorse},
        {Look("Animal_Cheetah", F::Herd, false, 1.02f, {0.0f, 0.5f, -0.64f}, {0.0f, 1.0f, 0.65f},
              0.1f, 0.38f, 0.04f, 0.95f, 0.95f, 0.12f),
         BuildCheetah},
        {Look("Animal_Bull", F::Herd, false, 1.47f, {0.0f, 0.48f, -0.84f}, {0.0f, 1.25f, 0.88f},
              0.24f, 0.5f, 0.06f, 1.2f, 1.15f, 0.1f),
         BuildBull},
        {Look("Animal_Tiger", F::Herd, false, 1.14f, {0.0f, 0.5f, -0.78f}, {0.0f, 1.12f, 0.82f},
              0.15f, 0.45f, 0.06f, 1.15f, 1.1f, 0.1f),
         BuildTiger},
        {Look("Animal_Comp", F::Dinosaur, true, 1.51f, {0.0f, 0.55f, -0.45f}, {0.0f, 1.46f, 0.66f},
              0.15f, 0.1f, 0.05f, 1.1f, 1.1f, 0.12f),
         BuildComp},
        {Look("Animal_Rap", F::Dinosaur, true, 2.13f, {0.0f, 0.8f, -0.7f}, {0.0f, 2.04f, 0.92f},
              0.2f, 0.14f, 0.07f, 1.4f, 1.4f, 0.1f),
         BuildRap},
        {Look("Animal_Rex", F::Dinosaur, true, 3.87f, {0.0f, 1.3f, -1.35f}, {0.0f, 3.85f, 1.75f},
              0.5f, 0.3f, 0.12f, 2.4f, 2.3f, 0.08f),
         BuildRex},
        {Look("Digimon_Growmon", F::Monster, true, 1.82f, {0.0f, 0.42f, -0.36f},
              {0.0f, 1.72f, 0.2f}, 0.2f, 0.12f, 0.06f, 1.2f, 1.2f, 0.12f),
         BuildPebbleBeast},
        {Look("Digimon_MegaloGrowmon", F::Monster, true, 3.15f, {0.0f, 0.75f, -0.6f},
              {0.0f, 2.62f, 0.72f}, 0.36f, 0.2f, 0.09f, 2.0f, 1.9f, 0.1f),
         BuildCragBeast},
        {Look("Digimon_Imperialdramon", F::Monster, true, 4.99f, {0.0f, 1.2f, -0.85f},
              {0.0f, 4.72f, 0.75f}, 0.52f, 0.3f, 0.12f, 3.0f, 2.8f, 0.08f),
         BuildCrystalGiant},
    };
    return kinds;
}

// An exact match that respects upper and lower case; null for an unknown name, which
// BuildAnimalModel turns into an error message.
const Kind* FindKind(std::string_view name) {
    for (const Kind& k : Kinds()) {
        if (k.look.kind == name) {
            return &k;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Effects on the animal

GameObject* BuildTireFx(Transform* root, const AnimalLook& look) {
    // The emitter hangs from the root at the head's resting place, so it does not follow the head
    // when that swings. headTop lies near the top of the skull and not at the tips of antlers:
    // 1.38 for a deer whose height is 1.6.
    GameObject* fx = Joint(root, "FxTire", look.headTop);
    auto* drops = fx->AddComponent<engine::ParticleEmitter>();
    const float s = look.fxScale;
    drops->looping = true;
    drops->duration = 1.0f;
    drops->rate = 7.0f;
    drops->lifetime = 0.6f;
    // Under the same gravity a drop climbs with the square of its speed, so the root makes the
    // height grow in line with the animal's scale. At scale 1 a drop rises at most about 1.4 * 1.4
    // / 12 = 0.16 for the nominal speed, at scale 3 about 0.49.
    drops->startSpeed = 1.4f * std::sqrt(s);
    drops->variation = 0.3f;
    drops->startSize = 0.08f * s;
    drops->endSize = 0.05f * s;
    drops->startColor = Color{0.55f, 0.82f, 1.0f, 1.0f};
    drops->endColor = Color{0.35f, 0.65f, 1.0f, 0.0f};
    drops->gravity = Vec3(0.0f, -6.0f, 0.0f);
    drops->shape = engine::EmitterShape::Cone;
    drops->coneAngle = 40.0f;
    drops->shapeRadius = 0.1f * s;
    // Seven drops a second that live 0.6 seconds are about 4 at a time, so 16 leaves room for the
    // variation.
    drops->SetCapacity(16);
    drops->SetSharedMaterial(ParticleMaterial(Color{0.55f, 0.82f, 1.0f, 1.0f}));
    // Built switched off; whoever holds the AnimalModelInfo turns it on when it is wanted.
    fx->SetActive(false);
    return fx;
}

GameObject* BuildRunFx(Transform* root, const AnimalLook& look) {
    const float s = look.fxScale;
    // Low behind the animal, at the depth of the pull point. The height grows with the scale, 0.15
    // for the deer and 0.45 for the largest monster.
    GameObject* fx = Joint(root, "FxRun", {0.0f, 0.15f * s, look.pullPoint.z});
    // Dust kicked up and back.
    GameObject* dustGo = Joint(fx->transform(), "Dust", Vec3(0.0f), {-60.0f, 0.0f, 0.0f});
    // The joint's -60 degrees about x turn the emitter's upward axis to (0, 0.5, -0.87), so the
    // dust goes mostly back and somewhat up. The streaks below use -90 degrees, which is level.
    auto* dust = dustGo->AddComponent<engine::ParticleEmitter>();
    dust->looping = true;
    dust->rate = 24.0f;
    dust->lifetime = 0.55f;
    dust->startSpeed = 1.8f * s;
    dust->variation = 0.4f;
    dust->startSize = 0.22f * s;
    dust->endSize = 0.5f * s;
    dust->startColor = Color{0.86f, 0.76f, 0.6f, 0.7f};
    dust->endColor = Color{0.86f, 0.78f, 0.65f, 0.0f};
    dust->drag = 0.8f;
    dust->coneAngle = 30.0f;
    dust->shapeRadius = 0.3f * s;
    // About 24 * 0.55 = 13 puffs are alive at once, so the pool of 24 holds them with room for the
    // variation.
    dust->SetCapacity(24);
    dust->SetSharedMaterial(ParticleMaterial(Color{0.86f, 0.76f, 0.6f, 0.7f}));
    // Speed streaks straight back.
    GameObject* streakGo =
        Joint(fx->transform(), "Streaks", {0.0f, 0.4f * s, 0.0f}, {-90.0f, 0.0f, 0.0f});
    auto* streaks = streakGo->AddComponent<engine::ParticleEmitter>();
    streaks->looping = true;
    streaks->rate = 14.0f;
    streaks->lifetime = 0.25f;
    // Speed is the same for every size of animal, so a streak covers about 7 * 0.25 = 1.75 before
    // it fades; its thickness and the width of the spray do follow the scale.
    streaks->startSpeed = 7.0f;
    streaks->variation = 0.3f;
    streaks->startSize = 0.06f * s;
    streaks->endSize = 0.02f * s;
    streaks->startColor = Color{1.0f, 1.0f, 1.0f, 0.9f};
    streaks->endColor = Color{1.0f, 1.0f, 1.0f, 0.0f};
    streaks->shape = engine::EmitterShape::Cone;
    streaks->coneAngle = 6.0f;
    streaks->shapeRadius = 0.5f * s;
    streaks->SetCapacity(8);
    streaks->SetSharedMaterial(ParticleMaterial(Color{1.0f, 1.0f, 1.0f, 0.9f}));
    // Switching the parent off takes dust and streaks with it, so one call on fxRun controls both.
    fx->SetActive(false);
    return fx;
}

GameObject* BuildRope(Transform* root, const AnimalLook& look) {
    // The rope has an object of its own at the pull point's place, separate from the "PullPoint"
    // joint that BuildAnimalModel makes.
    GameObject* go = Joint(root, std::string(names::kRopeChild), look.pullPoint);
    auto* rope = go->AddComponent<engine::RopeActor>();
    // A stand-in length; the team set-up gives each position its own shape.
    std::shared_ptr<const engine::RopeShape> shape =
        BuildRopeShape(std::string(look.kind), 1, 1.0f, 2.0f);
    rope->SetShape(shape);
    // Particles 0-2 go to the pull point, the last two to the car.
    for (int particle : {0, 1, 2, -2, -1}) {
        // The slots are made without targets, because the car is not known here. Their order is
        // fixed by this list: three for the animal's end, then the second last and the last
        // particle.
        rope->AddAttachment(particle, nullptr);
    }
    auto* line = go->AddComponent<engine::LineRenderer>();
    const Color start = Rgb(0xc9a66b), end = Rgb(0x9a7444);
    // Width and point count come from the same shape as the rope, so that the line has one point
    // for each particle.
    line->SetWidth(shape->thickness);
    line->SetColor(start, end);
    line->SetTubeSides(6);
    // The points are given in world space, so the line is not moved a second time by the transform
    // of the animal it hangs from.
    line->SetUseWorldSpace(true);
    line->SetPositionCount(shape->particleCount);
    line->SetSharedMaterial(PlainMaterial(start, 0.05f));
    return go;
}

}  // namespace

// Copies the looks out of the kind table once, in the table's order. The list does not change
// afterwards, so references and pointers into it hold for the rest of the program.
const std::vector<AnimalLook>& AnimalLooks() {
    static const std::vector<AnimalLook> looks = [] {
        std::vector<AnimalLook> out;
        for (const Kind& k : Kinds()) {
            out.push_back(k.look);
        }
        return out;
    }();
    return looks;
}

// Returns a pointer into the static list, which the caller must not delete, or null when no kind
// has exactly this name.
const AnimalLook* FindAnimalLook(std::string_view kindName) {
    for (const AnimalLook& look : AnimalLooks()) {
        if (look.kind == kindName) {
            return &look;
        }
    }
    return nullptr;
}

// One constant controller is shared by the animators of all kinds; it holds the states, clips and
// transitions.
std::shared_ptr<const engine::AnimatorController> AnimalController() {
    static const std::shared_ptr<const engine::AnimatorController> controller = [] {
        auto c = std::make_shared<engine::AnimatorController>("Animal");
        c->AddFloat("Stamina", 1.0f);
        c->AddBool("Move");
        c->AddBool("Run");
        c->AddTrigger("Death");
        c->AddTrigger("Celebrate");
        // One footstep per pass: half way through, when the leading foot lands.
        // Each foot also lands twice a pass, at the front of its swing (legs swing
        // in diagonal pairs, two strides a pass; two-legged kinds use the front pair).
        std::vector<engine::AnimationEvent> walk{{0.5f, "ValidRecord"}};
        // Two strides give FR and BL at 0.125 and 0.625, and FL and BR at 0.375 and 0.875. The
        // single footstep record at 0.5 stays outside this loop, so that it fires once a pass and
        // not twice.
        for (float stride : {0.0f, 0.5f}) {
            walk.push_back({stride + 0.125f, std::string(kFootDownFR)});
            walk.push_back({stride + 0.125f, std::string(kFootDownBL)});
            walk.push_back({stride + 0.375f, std::string(kFootDownFL)});
            walk.push_back({stride + 0.375f, std::string(kFootDownBR)});
        }
        c->AddClip({"Idle", 2.0f, true, {}});
        // Move and Run have the same length and the same events, so at equal playback speed they
        // give the same number of footsteps.
        c->AddClip({"Move", 1.0f, true, walk});
        c->AddClip({"Run", 1.0f, true, walk});
        // Death does not loop, so it plays its 1.2 seconds once, and no transition of its own
        // leads out of that state.
        c->AddClip({"Death", 1.2f, false, {}});
        c->AddClip({"Celebrate", 1.5f, true, {}});
        c->AddState("Idle", "Idle");
        c->AddState("Move", "Move");
        c->AddState("Run", "Run");
        c->AddState("Death", "Death");
        c->AddState("Celebrate", "Celebrate");
        // Tried in order: a held run starts running at once rather than via a walk.
        c->AddTransition("Idle", "Run").WhenTrue("Move").WhenTrue("Run").Duration(0.15f);
        c->AddTransition("Idle", "Move").WhenTrue("Move").Duration(0.15f);
        c->AddTransition("Move", "Idle").WhenFalse("Move").Duration(0.2f);
        c->AddTransition("Move", "Run").WhenTrue("Run").Duration(0.15f);
        // Comes before the step to Move, so when both flags drop in the same frame the animal goes
        // straight to Idle without a blend through the walk.
        c->AddTransition("Run", "Idle").WhenFalse("Move").Duration(0.2f);
        c->AddTransition("Run", "Move").WhenFalse("Run").Duration(0.15f);
        // These can start from whatever state the animal is in, so a run does not have to pass
        // through Idle first.
        c->AddAnyStateTransition("Death").WhenTrue("Death").Duration(0.1f);
        c->AddAnyStateTransition("Celebrate").WhenTrue("Celebrate").Duration(0.2f);
        // The clip loops, but this leaves it after one full pass of 1.5 seconds; looping keeps the
        // animal moving during the 0.2 seconds of blending.
        c->AddTransition("Celebrate", "Idle").ExitTime(1.0f).Duration(0.2f);
        return std::shared_ptr<const engine::AnimatorController>(std::move(c));
    }();
    return controller;
}

// Adds the whole animal under `root` and returns pointers into it, which are good for as long as
// those objects exist. It does not look for an earlier model, so calling it twice on one root adds
// a second set.
AnimalModelInfo BuildAnimalModel(engine::GameObject& root, const std::string& kindName) {
    AnimalModelInfo info;
    const Kind* kind = FindKind(kindName);
    if (kind == nullptr) {
        // The lookup comes before anything is created, so an unknown name leaves the root
        // untouched and returns a default AnimalModelInfo, which callers have to expect.
        engine::LogError("BuildAnimalModel: unknown animal kind '" + kindName + "'");
        return info;
    }
    const AnimalLook& look = kind->look;
    Transform* r = root.transform();

    // The body gets an object of its own below the root. The pull point, feet, effects and rope
    // are attached to the root instead, so replacing the body does not touch them.
    GameObject* model = Joint(r, "Model", Vec3(0.0f));
    model->AddComponent<engine::Animator>()->SetController(AnimalController());
    kind->build(model->transform());
    // An artist's model file in the resource folder takes the built-in body's
    // place; one with clips plays them itself, one without swings as ours do.
    const bool replaced =
        ReplaceWithModelFile(model->transform(), std::string(ResFolder::Animals) + "/" + kindName);
    // The order of the two tests matters: the model file is looked up and dereferenced only after
    // a replacement has taken place. Joints are marked for the built-in body and for a file
    // without clips; marking them for a file with clips would set two motions on the same joints.
    if (!replaced ||
        ModelFileFor(std::string(ResFolder::Animals) + "/" + kindName)->clips.empty()) {
        kit::MarkSwingJoints(model->transform());
    }
    kit::AddContactShadow(root);

    info.model = model;
    // These positions come from the table and not from the body that was built, so a replacement
    // model has to fit the row's measures for the rope and feet to meet it.
    info.pullPoint = Joint(r, "PullPoint", look.pullPoint)->transform();
    info.leftFoot = Joint(r, "LFoot", {-look.footX, 0.0f, look.footZ})->transform();
    info.rightFoot = Joint(r, "RFoot", {look.footX, 0.0f, look.footZ})->transform();
    // Both effects come back switched off, while the rope is active but has no attachment targets
    // yet.
    info.fxTire = BuildTireFx(r, look);
    info.fxRun = BuildRunFx(r, look);
    info.rope = BuildRope(r, look);
    info.fxScale = look.fxScale;
    info.textScale = look.textScale;
    info.scaleOffset = look.scaleOffset;
    return info;
}

}  // namespace content
