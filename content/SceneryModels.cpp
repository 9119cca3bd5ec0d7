/*
 * Builds the level's scenery and its special lines and pads out of primitive shapes. A table of
 * themes, keyed by map block name, holds colours, weighted prop kinds and a backdrop function;
 * BuildScenery looks up the theme and adds runway, backdrop and props in that order, because the
 * props spend whatever renderer budget the first two leave. Random choices come from a generator
 * seeded by name, so the order of draws is part of the result. The remaining builders assemble the
 * finish line, the reward line and the speed-up pad, each with a trigger and with effects that
 * wait inactive.
 */
#include "content/SceneryModels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "content/ContentNames.h"
#include "content/EffectModels.h"
#include "content/ModelKit.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/ParticleEmitter.h"
#include "engine/graphics/Primitive.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/TextMesh.h"
#include "engine/physics/Collider.h"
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
using engine::PrimitiveType;
using engine::Transform;
using engine::Vec3;

GameObject* Solid(Transform* parent, std::string name, PrimitiveType type, const Vec3& pos,
                  const Vec3& scale, const Color& color, const Vec3& euler = Vec3(0.0f)) {
    return Part(parent, std::move(name), type, pos, scale,
                MaterialOf(names::kStandardShader, color), euler);
}

// Uses the unlit shader, so the colour stays the same in light and shade; Solid uses the standard
// shader instead.
GameObject* Glow(Transform* parent, std::string name, PrimitiveType type, const Vec3& pos,
                 const Vec3& scale, const Color& color, const Vec3& euler = Vec3(0.0f)) {
    return Part(parent, std::move(name), type, pos, scale, MaterialOf(names::kUnlitShader, color),
                euler);
}

// A flat grid of `cols` x `rows` squares in xz facing +y, centred on the origin:
// sub-mesh 0 holds the light squares, sub-mesh 1 the dark ones.
std::shared_ptr<engine::Mesh> MakeChecker(float width, float depth, int cols, int rows) {
    // Each square gets four vertices of its own, so it carries a full 0 to 1 texture range. A 15 x
    // 2 grid has 30 squares, 120 vertices and 180 indices.
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = "Checker";
    const float cw = width / static_cast<float>(cols);
    const float cd = depth / static_cast<float>(rows);
    std::vector<std::uint32_t> light;
    std::vector<std::uint32_t> dark;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const float x0 = -width * 0.5f + cw * static_cast<float>(c);
            const float z0 = -depth * 0.5f + cd * static_cast<float>(r);
            // Read before the corners are appended, so it is the index of this square's first
            // vertex.
            const auto base = static_cast<std::uint32_t>(mesh->positions.size());
            mesh->positions.insert(mesh->positions.end(),
                                   {Vec3(x0, 0.0f, z0), Vec3(x0, 0.0f, z0 + cd),
                                    Vec3(x0 + cw, 0.0f, z0 + cd), Vec3(x0 + cw, 0.0f, z0)});
            mesh->normals.insert(mesh->normals.end(), 4, engine::kUp);
            mesh->uvs.insert(mesh->uvs.end(), {engine::Vec2(0.0f, 0.0f), engine::Vec2(0.0f, 1.0f),
                                               engine::Vec2(1.0f, 1.0f), engine::Vec2(1.0f, 0.0f)});
            // Clockwise seen from above, as the left-handed world's front faces wind.
            auto& list = (r + c) % 2 == 0 ? light : dark;
            // Two triangles sharing the diagonal from the first corner to the third.
            list.insert(list.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
    }
    mesh->indices = light;
    mesh->indices.insert(mesh->indices.end(), dark.begin(), dark.end());
    // Each entry is a start and a count in the joined index list, so the dark range begins where
    // the light one ends. For 15 x 2 squares these are {0, 90} and {90, 90}.
    mesh->subMeshes = {
        {0, static_cast<std::uint32_t>(light.size())},
        {static_cast<std::uint32_t>(light.size()), static_cast<std::uint32_t>(dark.size())}};
    mesh->RecalculateBounds();
    return mesh;
}

GameObject* Checker(Transform* parent, std::string name, const Vec3& pos, const Vec3& euler,
                    float width, float depth, int cols, int rows) {
    GameObject* go = Child(parent, std::move(name), pos, euler);
    auto* renderer = go->AddComponent<engine::MeshRenderer>();
    renderer->SetMesh(MakeChecker(width, depth, cols, rows));
    // The material order follows the sub-meshes: first the light squares, then the dark ones.
    renderer->SetSharedMaterials({MaterialOf(names::kStandardShader, Rgb(0xf7f7f7)),
                                  MaterialOf(names::kStandardShader, Rgb(0x161616))});
    return go;
}

// Sets what the effects here have in common and leaves rate, burst and motion to the caller. As
// playOnEnable is set, an effect on an inactive object starts when that object is activated.
engine::ParticleEmitter* Emitter(GameObject* go, const Color& start, const Color& end,
                                 int capacity) {
    auto* e = go->AddComponent<engine::ParticleEmitter>();
    e->playOnEnable = true;
    e->startColor = start;
    e->endColor = end;
    e->SetCapacity(capacity);
    e->SetSharedMaterial(MaterialOf(names::kParticleShader, start));
    return e;
}

GameObject* TriggerBox(Transform* parent, std::string_view tag) {
    GameObject* go = Child(parent, "Trigger");
    go->SetTag(std::string(tag));
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->SetIsTrigger(true);
    // With its centre at half its height the box stands on the ground. It is 8 wide across the
    // runway and only 0.6 deep along it.
    box->SetSize({8.0f, 3.0f, 0.6f});
    box->SetCenter({0.0f, 1.5f, 0.0f});
    return go;
}

// ---------------------------------------------------------------------------
// Scenery

// Same block, same scenery: a small generator of its own, seeded by the name.
class Rng {
public:
    // Hashes the text byte by byte (32-bit FNV-1a), so equal names give equal sequences.
    explicit Rng(std::string_view seedText) {
        std::uint32_t h = 2166136261u;
        for (char c : seedText) {
            // The cast keeps the hash the same whether plain char is signed or not.
            h = (h ^ static_cast<std::uint8_t>(c)) * 16777619u;
        }
        // Zero must be avoided: shifting and xoring zero gives zero again, and each later draw
        // would return 0.
        state_ = h != 0 ? h : 1u;
    }
    // One xorshift step. The top 24 bits fit a float exactly, so the result runs from 0 up to but
    // not including 1.
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ >> 8) / 16777216.0f;
    }
    // Uses up one draw even when both bounds are equal, so a fixed-size prop advances the sequence
    // just as a variable one does.
    float Range(float a, float b) { return a + (b - a) * Next(); }

private:
    std::uint32_t state_;
};

// Filled by position in Themes, so the order of the fields matters. What `extra` colours depends
// on the theme: fence wood on the farm, water at the beach, lava at the volcano.
struct Palette {
    Color ground, runway, edge, marker, foliage, foliageLight, trunk, rock, extra;
};

// A prop at its own joint (placed, turned and sized by the caller), in unit sizes.
using PropFn = void (*)(Transform* at, const Palette& p, Rng& rng);

void RoundTree(Transform* t, const Palette& p, Rng&) {
    // The cylinder primitive is two units tall, so its y scale is half the height: 0.9 placed at y
    // = 0.9 reaches from 0 to 1.8. Cubes and cones are one unit tall and take their full height.
    Solid(t, "Trunk", PrimitiveType::Cylinder, {0.0f, 0.9f, 0.0f}, {0.35f, 0.9f, 0.35f}, p.trunk);
    Solid(t, "Crown", PrimitiveType::Sphere, {0.0f, 2.3f, 0.0f}, {2.0f, 1.8f, 2.0f}, p.foliage);
    Solid(t, "Crown2", PrimitiveType::Sphere, {0.5f, 2.0f, 0.3f}, {1.3f, 1.2f, 1.3f},
          p.foliageLight);
}

void Pine(Transform* t, const Palette& p, Rng&) {
    Solid(t, "Trunk", PrimitiveType::Cylinder, {0.0f, 0.6f, 0.0f}, {0.3f, 0.6f, 0.3f}, p.trunk);
    // The cones overlap: the lower spans 0.7 to 3.1 and the upper 2.3 to 4.1, so no gap shows
    // between them.
    Solid(t, "Lower", PrimitiveType::Cone, {0.0f, 1.9f, 0.0f}, {2.0f, 2.4f, 2.0f}, p.foliage);
    Solid(t, "Upper", PrimitiveType::Cone, {0.0f, 3.2f, 0.0f}, {1.4f, 1.8f, 1.4f}, p.foliageLight);
}

void SnowPine(Transform* t, const Palette& p, Rng&) {
    Solid(t, "Trunk", PrimitiveType::Cylinder, {0.0f, 0.6f, 0.0f}, {0.3f, 0.6f, 0.3f}, p.trunk);
    Solid(t, "Lower", PrimitiveType::Cone, {0.0f, 1.9f, 0.0f}, {2.0f, 2.4f, 2.0f}, p.foliage);
    Solid(t, "Cap", PrimitiveType::Cone, {0.0f, 3.2f, 0.0f}, {1.3f, 1.8f, 1.3f}, Rgb(0xf8fbff));
}

void Bush(Transform* t, const Palette& p, Rng&) {
    Solid(t, "Bush", PrimitiveType::Sphere, {0.0f, 0.35f, 0.0f}, {1.4f, 0.8f, 1.2f},
          p.foliageLight);
}

void Flowers(Transform* t, const Palette&, Rng& rng) {
    static const Color kColors[] = {Rgb(0xff6fa8), Rgb(0xffe14a), Rgb(0xffffff), Rgb(0xb07cff)};
    // Scaling by just under 4 keeps the index within 0 to 3; a draw of 0.5 gives 1.9995 and so
    // index 1. Each bloom takes its own draw, and both may get the same colour.
    auto pick = [&] { return kColors[static_cast<int>(rng.Next() * 3.999f)]; };
    Solid(t, "Bloom1", PrimitiveType::Sphere, {0.0f, 0.15f, 0.0f}, {0.6f, 0.3f, 0.6f}, pick());
    Solid(t, "Bloom2", PrimitiveType::Sphere, {0.6f, 0.12f, 0.3f}, {0.45f, 0.25f, 0.45f}, pick());
}

void Fence(Transform* t, const Palette& p, Rng&) {
    // Runs along the runway: one post and two rails per 6 m section.
    Solid(t, "Post", PrimitiveType::Cube, {0.0f, 0.55f, 0.0f}, {0.16f, 1.1f, 0.16f}, p.extra);
    Solid(t, "RailTop", PrimitiveType::Cube, {0.0f, 0.85f, 0.0f}, {0.08f, 0.12f, 6.0f}, p.extra);
    Solid(t, "RailLow", PrimitiveType::Cube, {0.0f, 0.45f, 0.0f}, {0.08f, 0.12f, 6.0f}, p.extra);
}

void HayBale(Transform* t, const Palette&, Rng&) {
    // The roll of 90 degrees lays the cylinder on its side along x. Its centre height of 0.6
    // equals its radius, so it rests on the ground.
    Solid(t, "Bale", PrimitiveType::Cylinder, {0.0f, 0.6f, 0.0f}, {1.2f, 0.7f, 1.2f}, Rgb(0xe3c15a),
          {0.0f, 0.0f, 90.0f});
}

void Cactus(Transform* t, const Palette& p, Rng&) {
    Solid(t, "Stem", PrimitiveType::Capsule, {0.0f, 1.2f, 0.0f}, {0.5f, 1.2f, 0.5f}, p.foliage);
    Solid(t, "ArmR", PrimitiveType::Capsule, {0.45f, 1.35f, 0.0f}, {0.3f, 0.45f, 0.3f}, p.foliage);
    Solid(t, "ArmL", PrimitiveType::Capsule, {-0.42f, 1.0f, 0.0f}, {0.28f, 0.36f, 0.28f},
          p.foliageLight);
}

void Rock(Transform* t, const Palette& p, Rng&) {
    Solid(t, "Rock", PrimitiveType::Sphere, {0.0f, 0.3f, 0.0f}, {1.4f, 0.8f, 1.1f}, p.rock,
          {0.0f, 0.0f, 8.0f});
}

void RockPillar(Transform* t, const Palette& p, Rng&) {
    Solid(t, "Pillar", PrimitiveType::Cube, {0.0f, 2.0f, 0.0f}, {2.4f, 4.0f, 2.0f}, p.rock);
    // The cap starts at 3.95, slightly inside the pillar that ends at 4.0, so no slit opens
    // between them.
    Solid(t, "Cap", PrimitiveType::Cube, {0.0f, 4.2f, 0.0f}, {2.8f, 0.5f, 2.4f}, p.extra);
}

void SnowBank(Transform* t, const Palette&, Rng&) {
    Solid(t, "Bank", PrimitiveType::Sphere, {0.0f, 0.2f, 0.0f}, {3.0f, 0.9f, 1.8f}, Rgb(0xf8fbff));
}

void Palm(Transform* t, const Palette& p, Rng&) {
    const Vec3 top(0.6f, 3.3f, 0.0f);
    // The trunk leans from the base to `top`: it is centred halfway, about 3.35 long (half of that
    // as y scale), and tipped about 10 degrees from upright towards +x by the rotation below.
    GameObject* trunk = Solid(t, "Trunk", PrimitiveType::Cylinder, top * 0.5f,
                              {0.3f, glm::length(top) * 0.5f, 0.3f}, p.trunk);
    trunk->transform()->SetLocalRotation(
        glm::angleAxis(-std::atan2(top.x, top.y), engine::kForward));
    // Each leaf is a long flat ellipsoid centred on the trunk's tip, so it sticks out on both
    // sides; three of them at 0, 60 and 120 degrees read as six blades.
    for (int i = 0; i < 3; ++i) {
        Solid(t, "Leaf" + std::to_string(i), PrimitiveType::Sphere, top, {2.6f, 0.14f, 0.6f},
              i == 1 ? p.foliageLight : p.foliage, {0.0f, 60.0f * static_cast<float>(i), -8.0f});
    }
}

void LavaRock(Transform* t, const Palette& p, Rng&) {
    Solid(t, "Rock", PrimitiveType::Sphere, {0.0f, 0.4f, 0.0f}, {1.4f, 0.9f, 1.2f}, p.rock);
    // The ember lies mostly inside the rock and comes through on the +z side, where it reaches
    // 0.65 against the rock's 0.6.
    Glow(t, "Ember", PrimitiveType::Sphere, {0.1f, 0.5f, 0.15f}, {1.0f, 0.55f, 1.0f}, p.extra);
}

void LavaPool(Transform* t, const Palette& p, Rng&) {
    Glow(t, "Lava", PrimitiveType::Cylinder, {0.0f, 0.01f, 0.0f}, {3.0f, 0.01f, 2.0f}, p.extra);
}

void Building(Transform* t, const Palette&, Rng& rng) {
    static const Color kWalls[] = {Rgb(0xd8cfc0), Rgb(0x9fb4c8), Rgb(0xc87a5a), Rgb(0xe8e0a0)};
    // Four draws are taken in a fixed order: height, width, depth, then wall colour. Adding or
    // moving one changes this building and the props placed after it.
    const float h = rng.Range(6.0f, 16.0f);
    const float w = rng.Range(4.0f, 6.0f);
    const float d = rng.Range(4.0f, 7.0f);
    Solid(t, "Walls", PrimitiveType::Cube, {0.0f, h * 0.5f, 0.0f}, {w, h, d},
          kWalls[static_cast<int>(rng.Next() * 3.999f)]);
    // A single box serves as the windows. It is 0.04 wider than the walls but shallower, so it
    // shows only on the two x faces, 0.02 proud of them. At a height of 10 it covers 2 to 9.
    Solid(t, "Windows", PrimitiveType::Cube, {0.0f, h * 0.55f, 0.0f},
          {w + 0.04f, h * 0.7f, d * 0.8f}, Rgb(0x3a4c66));
    Solid(t, "Roof", PrimitiveType::Cube, {0.0f, h + 0.15f, 0.0f}, {w + 0.3f, 0.3f, d + 0.3f},
          Rgb(0x4a4a50));
}

void StreetLamp(Transform* t, const Palette&, Rng&) {
    Solid(t, "Pole", PrimitiveType::Cylinder, {0.0f, 2.0f, 0.0f}, {0.12f, 2.0f, 0.12f},
          Rgb(0x303338));
    Glow(t, "Lamp", PrimitiveType::Sphere, {0.0f, 4.1f, 0.0f}, Vec3(0.42f), Rgb(0xfff0b8));
}

void JungleTree(Transform* t, const Palette& p, Rng&) {
    Solid(t, "Trunk", PrimitiveType::Cylinder, {0.0f, 2.5f, 0.0f}, {0.5f, 2.5f, 0.5f}, p.trunk);
    Solid(t, "Canopy", PrimitiveType::Sphere, {0.0f, 5.2f, 0.0f}, {3.6f, 1.4f, 3.6f}, p.foliage);
    Solid(t, "Canopy2", PrimitiveType::Sphere, {1.0f, 4.6f, 0.6f}, {2.2f, 1.0f, 2.2f},
          p.foliageLight);
    Solid(t, "Vine", PrimitiveType::Cylinder, {0.9f, 3.6f, 0.8f}, {0.06f, 1.2f, 0.06f},
          p.foliageLight);
}

void Fern(Transform* t, const Palette& p, Rng&) {
    Solid(t, "Fern", PrimitiveType::Cone, {0.0f, 0.5f, 0.0f}, {1.6f, 1.0f, 1.6f}, p.foliageLight);
}

void Crater(Transform* t, const Palette& p, Rng&) {
    Solid(t, "Rim", PrimitiveType::Cylinder, {0.0f, 0.06f, 0.0f}, {4.0f, 0.06f, 4.0f}, p.extra);
    // The hollow's top lies at 0.13 and the rim's at 0.12, so the inner disc shows on top of the
    // outer one instead of being hidden by it.
    Solid(t, "Hollow", PrimitiveType::Cylinder, {0.0f, 0.08f, 0.0f}, {3.1f, 0.05f, 3.1f}, p.rock);
}

void IceSpike(Transform* t, const Palette& p, Rng&) {
    Solid(t, "Spike", PrimitiveType::Cone, {0.0f, 1.5f, 0.0f}, {1.0f, 3.0f, 1.0f}, p.foliage);
    Solid(t, "Spike2", PrimitiveType::Cone, {0.6f, 0.9f, 0.3f}, {0.7f, 1.8f, 0.7f}, p.foliageLight);
}

void IceBlock(Transform* t, const Palette& p, Rng&) {
    // Takes the theme's light foliage colour but with its own alpha of 0.7, which needs the
    // transparent shader.
    Part(t, "Ice", PrimitiveType::Cube, {0.0f, 0.8f, 0.0f}, Vec3(1.6f),
         MaterialOf(names::kTransparentShader,
                    Color{p.foliageLight.r, p.foliageLight.g, p.foliageLight.b, 0.7f}));
}

struct PropKind {
    const char* name;
    PropFn build;
    // Must equal the number of parts `build` creates, because BuildProps checks and charges its
    // budget with this figure rather than counting afterwards.
    int renderers;
    // Chance relative to the sum of the theme's weights, not a percentage.
    int weight;
    // Sizes drawn from this range.
    float minSize = 0.8f;
    float maxSize = 1.3f;
    // Footprint radius at size 1, kept clear of the team's lane.
    float radius = 1.0f;
    // False keeps the prop square to the runway instead of giving it a random yaw.
    bool turns = true;
    // Props that line the runway (fences) stand at this distance; 0 scatters them.
    float lineX = 0.0f;
};

// Far away scenery: hills, mountains, skylines.
using BackdropFn = void (*)(Transform* at, const Palette& p);

// The spheres are centred at ground height, so only their upper halves show. The outer hills are
// higher and further off: at x = 55 the scale is 21.5 at z = 226, against 16 at z = 215 in the
// middle.
void Hills(Transform* t, const Palette& p) {
    int n = 0;
    for (float x : {-55.0f, 0.0f, 55.0f}) {
        const int i = n++;
        Solid(t, "Hill" + std::to_string(i), PrimitiveType::Sphere,
              {x, 0.0f, 215.0f + std::abs(x) * 0.2f}, {50.0f, 16.0f + std::abs(x) * 0.1f, 30.0f},
              i == 1 ? p.foliage : p.foliageLight);
    }
}

void FarmYard(Transform* t, const Palette& p) {
    Hills(t, p);
    // The walls reach x offsets of 3 and a height of 4. The tilted roof cube has a half diagonal
    // of about 3.04 and is centred at the walls' top, so it just overhangs them and peaks near
    // 7.04.
    Solid(t, "Barn", PrimitiveType::Cube, {-18.0f, 2.0f, 40.0f}, {6.0f, 4.0f, 8.0f}, Rgb(0xb8322a));
    // A cube turned 45 degrees about the length makes the gable roof.
    Solid(t, "BarnRoof", PrimitiveType::Cube, {-18.0f, 4.0f, 40.0f}, {4.3f, 4.3f, 8.2f},
          Rgb(0x5a3a2a), {0.0f, 0.0f, 45.0f});
    // Sits on the barn's +x face at x = -15, the side towards the runway, and sticks out by a few
    // centimetres.
    Solid(t, "BarnDoor", PrimitiveType::Cube, {-14.98f, 1.4f, 40.0f}, {0.05f, 2.6f, 2.4f},
          Rgb(0xf4efe6));
}

void Dunes(Transform* t, const Palette& p) {
    int n = 0;
    for (float x : {-60.0f, 10.0f, 70.0f}) {
        Solid(t, "Dune" + std::to_string(n++), PrimitiveType::Sphere, {x, 0.0f, 210.0f},
              {60.0f, 12.0f, 30.0f}, p.ground);
    }
}

void CanyonWalls(Transform* t, const Palette& p) {
    int n = 0;
    // The near wall comes first on each side, so even indices are near walls in the rock colour
    // and odd ones far walls in `extra`. The far walls also stand wider apart and are taller.
    for (float side : {-1.0f, 1.0f}) {
        for (float z : {35.0f, 120.0f}) {
            const int i = n++;
            Solid(t, "Wall" + std::to_string(i), PrimitiveType::Cube,
                  {side * (32.0f + z * 0.05f), 9.0f, z}, {14.0f, 18.0f + z * 0.04f, 60.0f},
                  i % 2 == 0 ? p.rock : p.extra);
        }
    }
}

void Mountains(Transform* t, const Palette& p) {
    int n = 0;
    for (float x : {-60.0f, 0.0f, 60.0f}) {
        const float h = x == 0.0f ? 48.0f : 38.0f;
        Solid(t, "Mountain" + std::to_string(n), PrimitiveType::Cone, {x, h * 0.5f, 230.0f},
              {60.0f, h, 60.0f}, p.rock);
        // The cap is 35% of the mountain in height and width (21 of 60), so its slope matches the
        // cone's. Centring it 0.175 h below the peak puts both tips at the same point.
        Solid(t, "SnowCap" + std::to_string(n++), PrimitiveType::Cone,
              {x, h - h * 0.35f * 0.5f, 230.0f}, {21.0f, h * 0.35f, 21.0f}, Rgb(0xf8fbff));
    }
}

void Sea(Transform* t, const Palette& p) {
    // The plane primitive is ten units wide, so this covers x 13 to 83 and z -30 to 190. Its
    // height lies between the ground at -0.03 and the runway's surface at 0, so it hides the sand
    // but not the track.
    Solid(t, "Sea", PrimitiveType::Plane, {48.0f, -0.015f, 80.0f}, {7.0f, 1.0f, 22.0f}, p.extra);
    Solid(t, "Surf", PrimitiveType::Cube, {13.2f, 0.0f, 80.0f}, {0.7f, 0.03f, 220.0f},
          Rgb(0xffffff));
    Solid(t, "DuneL", PrimitiveType::Sphere, {-55.0f, 0.0f, 210.0f}, {60.0f, 10.0f, 30.0f},
          p.ground);
}

void Volcano(Transform* t, const Palette& p) {
    Solid(t, "Volcano", PrimitiveType::Cone, {30.0f, 22.5f, 230.0f}, {80.0f, 45.0f, 80.0f}, p.rock);
    // The glowing tip has a fifth of the volcano's height and width and ends at the same peak, so
    // it continues the slope.
    Glow(t, "Crater", PrimitiveType::Cone, {30.0f, 40.5f, 230.0f}, {16.0f, 9.0f, 16.0f}, p.extra);
    int n = 0;
    // Each puff is higher, 3 further along x and 3 larger than the one before, which makes the
    // column drift and spread.
    for (float y : {50.0f, 58.0f, 67.0f}) {
        Part(t, "Smoke" + std::to_string(n), PrimitiveType::Sphere,
             {30.0f + 3.0f * static_cast<float>(n), y, 232.0f},
             Vec3(8.0f + 3.0f * static_cast<float>(n)),
             MaterialOf(names::kTransparentShader, Rgb(0x3a3434, 0.6f)));
        ++n;
    }
}

void Skyline(Transform* t, const Palette&) {
    static const Color kTowers[] = {Rgb(0x8a9ab0), Rgb(0x6f7f96), Rgb(0xa8b4c4)};
    for (int i = 0; i < 6; ++i) {
        const float x = -50.0f + 20.0f * static_cast<float>(i);
        // The remainder varies the skyline without random draws: the six heights are 25, 61, 49,
        // 37, 25 and 61.
        const float h = 25.0f + 12.0f * static_cast<float>((i * 7) % 4);
        Solid(t, "Tower" + std::to_string(i), PrimitiveType::Cube,
              {x, h * 0.5f, 205.0f + 8.0f * static_cast<float>(i % 2)}, {14.0f, h, 14.0f},
              kTowers[i % 3]);
    }
}

void MoonSky(Transform* t, const Palette& p) {
    Solid(t, "Earth", PrimitiveType::Sphere, {-40.0f, 45.0f, 260.0f}, Vec3(16.0f), Rgb(0x3a7fd8));
    // The land patches sit at the front of the planet, near z = 252 where its surface faces the
    // runway, and bulge out slightly.
    Solid(t, "EarthLand1", PrimitiveType::Sphere, {-42.5f, 47.0f, 253.0f}, {6.0f, 5.0f, 3.0f},
          Rgb(0x5aa84a));
    Solid(t, "EarthLand2", PrimitiveType::Sphere, {-36.5f, 42.0f, 253.5f}, {4.0f, 3.5f, 3.0f},
          Rgb(0x5aa84a));
    Solid(t, "RidgeL", PrimitiveType::Sphere, {-50.0f, 0.0f, 210.0f}, {70.0f, 14.0f, 30.0f},
          p.rock);
    Solid(t, "RidgeR", PrimitiveType::Sphere, {50.0f, 0.0f, 220.0f}, {70.0f, 10.0f, 30.0f},
          p.extra);
}

void IceCliffs(Transform* t, const Palette& p) {
    int n = 0;
    for (float side : {-1.0f, 1.0f}) {
        for (float z : {40.0f, 130.0f}) {
            const int i = n++;
            // The yaw changes sign with the side, so the two rows of cliffs mirror each other.
            Solid(t, "Cliff" + std::to_string(i), PrimitiveType::Cube, {side * 34.0f, 7.0f, z},
                  {12.0f, 14.0f + z * 0.03f, 70.0f}, i % 2 == 0 ? p.foliage : p.foliageLight,
                  {0.0f, side * 6.0f, 0.0f});
        }
    }
}

// One map block's complete look. `name` is the key that FindTheme compares, and `props` must hold
// at least one kind because PickProp falls back on its last.
struct Theme {
    std::string_view name;
    Palette palette;
    Color sky, fog, sun;
    std::vector<PropKind> props;
    BackdropFn backdrop;
    // How far out the right-hand props may stand (the beach has the sea there).
    float rightReach = 24.0f;
};

// Built on the first call and kept for the rest of the program, so pointers and references into
// the table stay valid.
const std::vector<Theme>& Themes() {
    static const std::vector<Theme> themes = [] {
        std::vector<Theme> t;
        // The arguments follow the order of Palette's fields; swapping two still compiles and
        // merely swaps colours.
        auto palette = [](unsigned ground, unsigned runway, unsigned edge, unsigned marker,
                          unsigned foliage, unsigned foliageLight, unsigned trunk, unsigned rock,
                          unsigned extra) {
            return Palette{Rgb(ground),       Rgb(runway), Rgb(edge), Rgb(marker), Rgb(foliage),
                           Rgb(foliageLight), Rgb(trunk),  Rgb(rock), Rgb(extra)};
        };
        t.push_back(
            {"Block_Meadow",
             palette(0x7cc850, 0xc9a46a, 0xf2f2f2, 0xffffff, 0x3f9a3a, 0x6cc04a, 0x7a5230, 0x9a9a98,
                     0xffffff),
             Rgb(0x9ed8ff),
             Rgb(0xcdebff),
             Rgb(0xfff4dd),
             {{.name = "RoundTree",
               .build = RoundTree,
               .renderers = 3,
               .weight = 3,
               .radius = 1.2f},
              {.name = "Bush", .build = Bush, .renderers = 1, .weight = 3},
              {.name = "Flowers", .build = Flowers, .renderers = 2, .weight = 3, .radius = 0.9f},
              {.name = "Rock", .build = Rock, .renderers = 1, .weight = 1}},
             Hills});
        // The fence has a fixed size, no turning and a set distance, because its sections only
        // line up along the runway when all three hold. The street lamps of the city are set up
        // the same way.
        t.push_back({"Block_Farm",
                     palette(0x8cbf4a, 0xcfae7e, 0xf5e6c0, 0xffffff, 0x3f8a34, 0x74b048, 0x7a5230,
                             0x9a9a98, 0xf4efe6),
                     Rgb(0xa8dcff),
                     Rgb(0xd8eeff),
                     Rgb(0xfff2d8),
                     {{.name = "Fence",
                       .build = Fence,
                       .renderers = 3,
                       .weight = 3,
                       .minSize = 1.0f,
                       .maxSize = 1.0f,
                       .turns = false,
                       .lineX = kPropClearance + 0.5f},
                      {.name = "HayBale", .build = HayBale, .renderers = 1, .weight = 3},
                      {.name = "RoundTree",
                       .build = RoundTree,
                       .renderers = 3,
                       .weight = 2,
                       .radius = 1.2f},
                      {.name = "Bush", .build = Bush, .renderers = 1, .weight = 1}},
                     FarmYard});
        t.push_back(
            {"Block_Desert",
             palette(0xe8c98a, 0xc9a063, 0xa8734a, 0x6a4020, 0x4f9a48, 0x6cb45a, 0x8a6a40, 0xb89870,
                     0xc08a50),
             Rgb(0xbfe3ff),
             Rgb(0xf3e2c0),
             Rgb(0xffe8c0),
             {{.name = "Cactus", .build = Cactus, .renderers = 3, .weight = 4, .radius = 0.6f},
              {.name = "Rock", .build = Rock, .renderers = 1, .weight = 3},
              {.name = "Bush",
               .build = Bush,
               .renderers = 1,
               .weight = 1,
               .minSize = 0.5f,
               .maxSize = 0.8f}},
             Dunes});
        t.push_back(
            {"Block_Canyon",
             palette(0xc8734a, 0xc9a88a, 0xe8c9a0, 0xffffff, 0x5a8a40, 0x7aa050, 0x6a4a30, 0xa85a38,
                     0x8a4428),
             Rgb(0xffc89a),
             Rgb(0xf0b890),
             Rgb(0xffd8b0),
             {{.name = "RockPillar",
               .build = RockPillar,
               .renderers = 2,
               .weight = 3,
               .minSize = 0.7f,
               .maxSize = 1.4f,
               .radius = 1.9f},
              {.name = "Rock", .build = Rock, .renderers = 1, .weight = 3},
              {.name = "Cactus", .build = Cactus, .renderers = 3, .weight = 1, .radius = 0.6f}},
             CanyonWalls});
        t.push_back({"Block_Forest",
                     palette(0x4e8a3a, 0xa88c66, 0xd8c8a0, 0xffffff, 0x1f5a2a, 0x2f7a36, 0x5a3a22,
                             0x808078, 0xffffff),
                     Rgb(0x9acfe8),
                     Rgb(0xb8d8c8),
                     Rgb(0xfff0d0),
                     {{.name = "Pine",
                       .build = Pine,
                       .renderers = 3,
                       .weight = 5,
                       .minSize = 0.9f,
                       .maxSize = 1.6f},
                      {.name = "Bush", .build = Bush, .renderers = 1, .weight = 2},
                      {.name = "Rock", .build = Rock, .renderers = 1, .weight = 1}},
                     Hills});
        t.push_back(
            // Packed blue-grey snow with deep blue lines: the sun washes pale colours
            // out towards the white ground.
            {"Block_Snow",
             palette(0xf2f6fa, 0x8fa6bf, 0x3a66a8, 0x2a4a80, 0x2a6a3a, 0x3a7a48, 0x5a3a22, 0x8a909a,
                     0xffffff),
             Rgb(0xc8e0f5),
             Rgb(0xe8f0f8),
             Rgb(0xf5f8ff),
             {{.name = "SnowPine",
               .build = SnowPine,
               .renderers = 3,
               .weight = 4,
               .minSize = 0.9f,
               .maxSize = 1.5f},
              {.name = "SnowBank", .build = SnowBank, .renderers = 1, .weight = 3, .radius = 1.5f},
              {.name = "Rock", .build = Rock, .renderers = 1, .weight = 1}},
             Mountains});
        // The last value limits how far the right-hand props stand out. At 11.5 their centres stay
        // short of the surf, which begins at x = 12.85.
        t.push_back({"Block_Beach",
                     palette(0xf2dda0, 0xd8bd80, 0xffffff, 0xffffff, 0x3a9a48, 0x5ab85a, 0x9a7048,
                             0xa09a90, 0x2fa8d8),
                     Rgb(0x7fd0ff),
                     Rgb(0xcdefff),
                     Rgb(0xfff6e0),
                     {{.name = "Palm",
                       .build = Palm,
                       .renderers = 4,
                       .weight = 3,
                       .minSize = 0.9f,
                       .maxSize = 1.3f,
                       .radius = 2.0f},
                      {.name = "Rock", .build = Rock, .renderers = 1, .weight = 2}},
                     Sea,
                     11.5f});
        // The name "LavaPool" also appears in kLandmarkProps, where the level's utilities match it
        // against prop names, so the two must change together.
        t.push_back(
            {"Block_Volcano",
             palette(0x3a3030, 0x7a6560, 0xff6a1a, 0xffb070, 0x3a3a30, 0x4a4a3a, 0x2a2222, 0x2a2424,
                     0xff6a1a),
             Rgb(0x6a3a3a),
             Rgb(0x8a4a3a),
             Rgb(0xffb080),
             {{.name = "LavaRock", .build = LavaRock, .renderers = 2, .weight = 3},
              {.name = "Rock", .build = Rock, .renderers = 1, .weight = 3},
              {.name = "LavaPool", .build = LavaPool, .renderers = 1, .weight = 1, .radius = 1.5f}},
             Volcano});
        // Building draws its own measurements, so the size range is fixed at 1. With turning off,
        // the radius of 4 more than covers the widest half width, 3.15 with the roof.
        t.push_back({"Block_City",
                     palette(0x6a6e74, 0x3a3c40, 0xf5d020, 0xffffff, 0x3f8a3a, 0x5aa84a, 0x5a3a22,
                             0x8a8a8a, 0xffffff),
                     Rgb(0xa8c8e8),
                     Rgb(0xc8d0d8),
                     Rgb(0xfff4e0),
                     {{.name = "Building",
                       .build = Building,
                       .renderers = 3,
                       .weight = 4,
                       .minSize = 1.0f,
                       .maxSize = 1.0f,
                       .radius = 4.0f,
                       .turns = false},
                      {.name = "StreetLamp",
                       .build = StreetLamp,
                       .renderers = 2,
                       .weight = 3,
                       .minSize = 1.0f,
                       .maxSize = 1.0f,
                       .turns = false,
                       .lineX = kPropClearance + 0.3f},
                      {.name = "Bush", .build = Bush, .renderers = 1, .weight = 1}},
                     Skyline});
        t.push_back({"Block_Jungle",
                     palette(0x3f7f2e, 0xa08660, 0xc8b070, 0xffffff, 0x1f6a2a, 0x3a9a3a, 0x5a3a22,
                             0x6a6a5a, 0xffffff),
                     Rgb(0x8fd0c0),
                     Rgb(0xa8d8b8),
                     Rgb(0xfff0c8),
                     {{.name = "JungleTree",
                       .build = JungleTree,
                       .renderers = 4,
                       .weight = 4,
                       .minSize = 0.9f,
                       .maxSize = 1.4f,
                       .radius = 2.3f},
                      {.name = "Fern", .build = Fern, .renderers = 1, .weight = 3},
                      {.name = "Bush", .build = Bush, .renderers = 1, .weight = 2}},
                     Hills});
        // The prop's name is independent of its builder: "MoonRock" is made by Rock, and
        // BuildSceneryProp finds it under the listed name.
        t.push_back({"Block_Moon",
                     palette(0x9a9aa0, 0x75757c, 0xe0e0e8, 0xffffff, 0x6a6a70, 0x8a8a90, 0x5a5a60,
                             0x6a6a72, 0xb4b4ba),
                     Rgb(0x0a0a1a),
                     Rgb(0x1a1a2a),
                     Rgb(0xffffff),
                     {{.name = "Crater",
                       .build = Crater,
                       .renderers = 2,
                       .weight = 3,
                       .minSize = 0.7f,
                       .maxSize = 1.6f,
                       .radius = 2.0f},
                      {.name = "MoonRock", .build = Rock, .renderers = 1, .weight = 3}},
                     MoonSky});
        t.push_back(
            // Deep ice with dark blue lines on the pale ice field.
            {"Block_Glacier",
             palette(0xcfefff, 0x6fa6cf, 0x2a5a8a, 0x1f4468, 0x9fd8f0, 0xcaf0ff, 0x5a3a22, 0x8ab0c8,
                     0xffffff),
             Rgb(0xbfe8ff),
             Rgb(0xe0f4ff),
             Rgb(0xf0faff),
             {{.name = "IceSpike",
               .build = IceSpike,
               .renderers = 2,
               .weight = 3,
               .minSize = 0.8f,
               .maxSize = 1.8f,
               .radius = 1.1f},
              {.name = "IceBlock", .build = IceBlock, .renderers = 1, .weight = 2, .radius = 1.2f},
              {.name = "SnowBank", .build = SnowBank, .renderers = 1, .weight = 2, .radius = 1.5f}},
             IceCliffs});
        return t;
    }();
    return themes;
}

// Matches the whole name exactly, case included, and gives null for an unknown block.
const Theme* FindTheme(std::string_view name) {
    for (const Theme& t : Themes()) {
        if (t.name == name) {
            return &t;
        }
    }
    return nullptr;
}

// Weighted choice with a single draw. In the meadow the weights 3, 3, 3, 1 add up to 10; a draw of
// 0.65 becomes 6.5, then 3.5, 0.5 and -2.5, which picks the third kind, Flowers.
const PropKind& PickProp(const Theme& theme, Rng& rng) {
    int total = 0;
    for (const PropKind& p : theme.props) {
        total += p.weight;
    }
    float pick = rng.Next() * static_cast<float>(total);
    for (const PropKind& p : theme.props) {
        pick -= static_cast<float>(p.weight);
        if (pick < 0.0f) {
            return p;
        }
    }
    // Catches a pick that float rounding leaves at zero or just above after the last subtraction.
    return theme.props.back();
}

int CountRenderers(const GameObject& root) {
    std::vector<engine::Renderer*> renderers;
    root.GetComponentsInChildren<engine::Renderer>(renderers, true);
    return static_cast<int>(renderers.size());
}

void BuildRunway(Transform* r, const Theme& theme) {
    const Palette& p = theme.palette;
    const float length = kRunwayEndZ - kRunwayStartZ;
    const float mid = (kRunwayEndZ + kRunwayStartZ) * 0.5f;
    // The ground a little below the runway, so the two never fight for a pixel.
    Solid(r, "Ground", PrimitiveType::Plane, {0.0f, -0.03f, mid}, {14.0f, 1.0f, 23.0f}, p.ground);
    // The slab is 0.04 thick and centred at -0.02, which puts the running surface at exactly y =
    // 0, the height other objects are placed on.
    Solid(r, "Runway", PrimitiveType::Cube, {0.0f, -0.02f, mid}, {kRunwayWidth, 0.04f, length},
          p.runway);
    for (float side : {-1.0f, 1.0f}) {
        // The edge strips lie just outside the runway's width and rise 0.01 above its surface, so
        // they do not cover the lane.
        Solid(r, side < 0.0f ? "Edge_L" : "Edge_R", PrimitiveType::Cube,
              {side * (kRunwayWidth * 0.5f + 0.1f), -0.015f, mid}, {0.2f, 0.05f, length}, p.edge);
    }
    Solid(r, "StartLine", PrimitiveType::Cube, {0.0f, 0.0f, 0.0f}, {kRunwayWidth, 0.01f, 0.3f},
          p.edge);
    Transform* markers = Child(r, "Markers")->transform();
    // Markers stand every 10 m after the start line; one that would fall exactly on the runway's
    // end is left out.
    for (int d = 10; d < static_cast<int>(kRunwayEndZ); d += 10) {
        // Painted on the runway near its left edge, upright for the run camera, which
        // looks back at the team from ahead of it.
        GameObject* go = Child(markers, "Marker_" + std::to_string(d),
                               {-(kRunwayWidth * 0.5f - 0.8f), 0.005f, static_cast<float>(d)},
                               {90.0f, 180.0f, 0.0f});
        auto* text = go->AddComponent<engine::TextMesh>();
        text->SetText(std::to_string(d) + "m");
        text->SetFont("Bold");
        text->SetFontSize(40);
        text->SetCharacterSize(0.1f);
        text->SetColor(p.marker);
        text->SetCastShadows(false);
    }
}

// Fills rows along both sides of the runway until the renderer budget is used up. It counts what
// `root` already holds, so the runway and the backdrop have to be built first.
void BuildProps(GameObject& root, Transform* props, const Theme& theme, Rng& rng) {
    constexpr float kFirstZ = -12.0f;
    constexpr float kStep = 8.0f;
    const int rows = static_cast<int>((kRunwayEndZ - kFirstZ) / kStep);
    // One renderer is held back on top of those already present.
    int budget = kSceneryRendererBudget - 1 - CountRenderers(root);
    int n = 0;
    // Rows in a spread-out order, so a block that runs out of budget thins out
    // evenly instead of leaving its far end bare.
    for (int pass = 0; pass < 4; ++pass) {
        // Visits rows 0, 4, 8 and so on, then 1, 5, 9, then the remaining two sets.
        for (int row = pass; row < rows; row += 4) {
            for (float side : {-1.0f, 1.0f}) {
                const PropKind& kind = PickProp(theme, rng);
                // Only this place is skipped, not the rest: a later pick with fewer renderers may
                // still fit. The draw has been used, so the sequence moves on either way.
                if (kind.renderers > budget) {
                    continue;
                }
                const float size = rng.Range(kind.minSize, kind.maxSize);
                const float reach = side > 0.0f ? theme.rightReach : 24.0f;
                // The footprint grows with the size, so a jungle tree of radius 2.3 at size 1.4
                // keeps its centre 3.22 beyond the clearance.
                const float nearest = kPropClearance + kind.radius * size;
                // When `nearest` lies beyond `reach`, the range collapses to `nearest`: keeping
                // the lane clear comes before staying within reach.
                const float x =
                    kind.lineX > 0.0f ? kind.lineX : rng.Range(nearest, std::max(nearest, reach));
                // Rows are 8 apart and shift by up to 2.5 either way, so scattered neighbours on
                // one side keep their centres at least about 3 apart in z. Lined-up props get no
                // shift.
                const float z = kFirstZ + kStep * static_cast<float>(row) +
                                (kind.lineX > 0.0f ? 0.0f : rng.Range(-2.5f, 2.5f));
                const float yaw = kind.turns ? rng.Range(0.0f, 360.0f) : 0.0f;
                // AddRunwayUtilities recognises props by this "<kind>_<number>" form. The counter
                // runs over all kinds, so each name is unique within the block.
                GameObject* at = Child(props, std::string(kind.name) + "_" + std::to_string(n++),
                                       {side * x, 0.0f, z}, {0.0f, yaw, 0.0f});
                // The joint carries the size, which lets the builders work in unit sizes; their
                // height offsets scale along, so props stay on the ground.
                at->transform()->SetLocalScale(Vec3(size));
                kind.build(at->transform(), theme.palette, rng);
                kit::AddContactShadow(*at, 0.3f);
                budget -= kind.renderers;
            }
        }
    }
}

}  // namespace

// The looks are copied once from the themes, in the same order. The returned pointer refers to
// that lasting list, and an unknown block gives null without logging.
const SceneryLook* FindSceneryLook(std::string_view mapBlock) {
    static const std::vector<SceneryLook> looks = [] {
        std::vector<SceneryLook> out;
        for (const Theme& t : Themes()) {
            out.push_back({t.name, t.palette.ground, t.palette.runway, t.sky, t.fog, t.sun});
        }
        return out;
    }();
    for (const SceneryLook& look : looks) {
        if (look.mapBlock == mapBlock) {
            return &look;
        }
    }
    return nullptr;
}

// An unknown block is logged and leaves `root` untouched.
void BuildScenery(engine::GameObject& root, const std::string& mapBlock) {
    const Theme* theme = FindTheme(mapBlock);
    if (theme == nullptr) {
        engine::LogError("BuildScenery: unknown map block '" + mapBlock + "'");
        return;
    }
    // Seeded by the block's name, so building the same block again gives the same props in the
    // same places.
    Rng rng(mapBlock);
    Transform* r = root.transform();
    BuildRunway(r, *theme);
    theme->backdrop(Child(r, "Backdrop")->transform(), theme->palette);
    BuildProps(root, Child(r, "Props")->transform(), *theme, rng);
}

// Lists one pair per block and prop, so a kind such as "Rock" appears once for each theme that
// uses it, since its colours differ there. Each pair is valid input for BuildSceneryProp.
const std::vector<SceneryProp>& SceneryProps() {
    static const std::vector<SceneryProp> props = [] {
        std::vector<SceneryProp> out;
        for (const Theme& t : Themes()) {
            for (const PropKind& k : t.props) {
                out.push_back({t.name, k.name});
            }
        }
        return out;
    }();
    return props;
}

// Builds a single prop straight onto `root`, at size 1 and without position or yaw. An unknown
// block or prop returns false with nothing added.
bool BuildSceneryProp(engine::GameObject& root, std::string_view mapBlock, std::string_view prop) {
    const Theme* theme = FindTheme(mapBlock);
    if (theme == nullptr) {
        return false;
    }
    for (const PropKind& k : theme->props) {
        if (k.name == prop) {
            // Seeded by the prop's name rather than the block's, so the result is repeatable but
            // need not match a particular prop in a built level.
            Rng rng(prop);
            k.build(root.transform(), theme->palette, rng);
            kit::AddContactShadow(root, 0.3f);
            return true;
        }
    }
    return false;
}

void BuildTargetLine(engine::GameObject& root) {
    Transform* r = root.transform();
    const Color red = Rgb(0xe0302a), white = Rgb(0xf7f7f7), plate = Rgb(0xc62828);
    // Raised by 0.004 so that it does not flicker against the runway's surface at 0.
    Checker(r, "Stripe", {0.0f, 0.004f, 0.0f}, Vec3(0.0f), kRunwayWidth, 0.8f, 15, 2);
    Transform* arch = Child(r, "Arch")->transform();
    for (float side : {-1.0f, 1.0f}) {
        const std::string sfx = side < 0.0f ? "_L" : "_R";
        Solid(arch, "Post" + sfx, PrimitiveType::Cube, {side * 3.6f, 1.75f, 0.0f},
              {0.35f, 3.5f, 0.35f}, red);
        // Starts near the middle of the post and extends outwards on either side, just above the
        // banner's top at 3.8.
        Solid(arch, "Flag" + sfx, PrimitiveType::Cube, {side * 3.6f + side * 0.3f, 3.95f, 0.0f},
              {0.55f, 0.35f, 0.03f}, Rgb(0xffd21a));
    }
    // The banner's faces lie at z = -0.1 and 0.1. The strips and plates are set at 0.105 to show
    // in front of them; the strips cover heights 2.84 to 3.2 and the plates 3.24 to 3.76, so they
    // do not overlap.
    Solid(arch, "Banner", PrimitiveType::Cube, {0.0f, 3.3f, 0.0f}, {7.6f, 1.0f, 0.2f}, white);
    // The checker strip on the face the team comes towards (-z).
    Checker(arch, "BannerChecker", {0.0f, 3.02f, -0.105f}, {-90.0f, 0.0f, 0.0f}, 7.4f, 0.36f, 40,
            2);
    // And on the face the run camera sees once the team is through, behind the team.
    Checker(arch, "BannerCheckerBack", {0.0f, 3.02f, 0.105f}, {-90.0f, 180.0f, 0.0f}, 7.4f, 0.36f,
            40, 2);
    for (float side : {-1.0f, 1.0f}) {
        // White on an unlit red plate: the word reads whether the banner behind
        // it is lit or in shade.
        Glow(arch, side < 0.0f ? "FinishPlate" : "FinishPlateBack", PrimitiveType::Cube,
             {0.0f, 3.5f, side * 0.105f}, {2.6f, 0.52f, 0.01f}, plate);
        // At 0.12 the text clears the plate, whose outer face is at 0.11. The copy on the back is
        // turned half a circle so that it reads correctly from there.
        auto* finish = Child(arch, side < 0.0f ? "FinishText" : "FinishTextBack",
                             {0.0f, 3.5f, side * 0.12f}, {0.0f, side < 0.0f ? 0.0f : 180.0f, 0.0f})
                           ->AddComponent<engine::TextMesh>();
        finish->SetText("FINISH");
        finish->SetFont("Bold");
        finish->SetFontSize(40);
        finish->SetCharacterSize(0.1f);
        finish->SetColor(Color{1.0f, 1.0f, 1.0f, 1.0f});
        finish->SetCastShadows(false);
    }

    TriggerBox(r, names::kTargetLineTag);

    GameObject* fx = Child(r, "fx", {0.0f, 3.6f, 0.0f});
    static const Color kConfetti[] = {Rgb(0xff4a5a), Rgb(0x3ac8ff), Rgb(0xffd21a), Rgb(0x6aff6a)};
    for (int i = 0; i < 4; ++i) {
        // The first emitter sits on `fx` itself and the other three on its children, so activating
        // `fx` alone sets off all four colours.
        GameObject* go = i == 0 ? fx : Child(fx->transform(), "Confetti" + std::to_string(i));
        Color end = kConfetti[i];
        // Keeps the colour and fades only the opacity over a particle's life.
        end.a = 0.0f;
        auto* e = Emitter(go, kConfetti[i], end, 48);
        e->looping = false;
        e->duration = 0.3f;
        // With a rate of 0 and no looping this burst is the whole effect; its 40 particles fit the
        // capacity of 48.
        e->burstCount = 40;
        e->rate = 0.0f;
        e->lifetime = 2.5f;
        e->startSpeed = 7.0f;
        e->variation = 0.5f;
        e->coneAngle = 40.0f;
        e->shapeRadius = 3.5f;
        e->gravity = Vec3(0.0f, -4.0f, 0.0f);
        e->drag = 0.6f;
        e->startSize = 0.14f;
        e->endSize = 0.12f;
        // The seeds 17, 48, 79 and 110 differ, so the four colours do not fly along identical
        // paths.
        e->SetSeed(17u + static_cast<std::uint32_t>(i) * 31u);
    }
    // Stays off until something activates it, which also starts the bursts.
    fx->SetActive(false);
}

void BuildRewardLine(engine::GameObject& root) {
    Transform* r = root.transform();
    const Color gold = Rgb(0xffd84a);
    Glow(r, "Line", PrimitiveType::Cube, {0.0f, 0.015f, 0.0f}, {kRunwayWidth + 0.2f, 0.03f, 0.22f},
         gold);
    // A sheet of light above the line, facing the team.
    Part(r, "Glow", PrimitiveType::Quad, {0.0f, 0.5f, 0.0f}, {kRunwayWidth + 0.2f, 1.0f, 1.0f},
         MaterialOf(names::kTransparentShader, Rgb(0xffe070, 0.35f)));
    for (float side : {-1.0f, 1.0f}) {
        Glow(r, side < 0.0f ? "Post_L" : "Post_R", PrimitiveType::Cylinder,
             {side * (kRunwayWidth * 0.5f + 0.2f), 0.6f, 0.0f}, {0.12f, 0.6f, 0.12f}, gold);
    }
    // Low beside the post on the camera's side (+x), turned to the camera and kept
    // small on screen, reaching inwards from the post: the run camera looks back at
    // the team from ahead, so there it stays inside the screen and clear of the
    // team in the middle of the runway. A dark card lets gold read on sand.
    GameObject* record = Child(r, "RecordText", {kRunwayWidth * 0.5f + 0.45f, 0.55f, 0.0f});
    record->AddComponent<FaceToCamera>();
    auto* fit = record->AddComponent<ScreenSizeFit>();
    // worldHeight equals the height of the card below, 1.6, so the share of the screen refers to
    // the card and not just to the letters. Change the two together.
    fit->screenHeight = 0.08f;
    fit->worldHeight = 1.6f;
    // The text faces -z; the card sits just behind it.
    Part(record->transform(), "Backing", PrimitiveType::Quad, {1.45f, 0.0f, 0.05f},
         {3.2f, 1.6f, 1.0f},
         MaterialOf(names::kTransparentShader, Color{0.05f, 0.06f, 0.1f, 0.6f}));
    auto* text = record->AddComponent<engine::TextMesh>();
    // The text starts at the joint and grows to the right. The card begins at x = -0.15, which
    // leaves a small margin before the first letter, and ends at 3.05.
    text->SetAnchor(engine::TextAnchor::MiddleLeft);
    text->SetAlignment(engine::TextAlignment::Left);
    text->SetText("BEST");
    text->SetFont("Bold");
    text->SetFontSize(40);
    text->SetCharacterSize(0.1f);
    text->SetColor(gold);
    text->SetCastShadows(false);

    TriggerBox(r, names::kRewardLineTag);

    GameObject* fx = Child(r, "fx", {0.0f, 0.3f, 0.0f});
    auto* e = Emitter(fx, Rgb(0xfff0a0), Rgb(0xffc030, 0.0f), 48);
    e->looping = false;
    e->duration = 0.3f;
    e->burstCount = 40;
    e->rate = 0.0f;
    e->lifetime = 1.2f;
    e->startSpeed = 4.0f;
    e->variation = 0.5f;
    e->coneAngle = 15.0f;
    // Spreads the burst over the full width of the runway rather than a single point.
    e->shapeRadius = kRunwayWidth * 0.5f;
    e->drag = 0.5f;
    e->startSize = 0.16f;
    e->endSize = 0.04f;
    fx->SetActive(false);
}

// The pad's parts are placed relative to a root that is itself lifted 0.6 off the ground, so items
// meant to lie on the ground have offsets near -0.6.
void BuildSpeedUpPad(engine::GameObject& root) {
    Transform* r = root.transform();
    // Sets the root's own place, to the right of the middle. Assigning the root another local
    // position later replaces both this offset and the height.
    r->SetLocalPosition({1.8f, 0.6f, 0.0f});
    root.SetTag(std::string(names::kSpeedUpBuffTag));
    auto* shape = root.AddComponent<engine::SphereCollider>();
    // Centred at height 0.6 with radius 0.8, the trigger reaches from just below the ground up to
    // 1.4.
    shape->SetRadius(0.8f);
    shape->SetIsTrigger(true);

    const Color bolt = Rgb(0xffd21a);
    GameObject* model = Child(r, "modle");
    Transform* m = model->transform();
    // A glowing disc on the ground; the game's content lays its flowing arrows on it.
    Part(m, "Disc", PrimitiveType::Cylinder, {0.0f, -0.58f, 0.0f}, {1.4f, 0.02f, 1.4f},
         MaterialOf(names::kTransparentShader, Rgb(0x3ae0ff, 0.55f)));
    // The lightning bolt standing over it, turning slowly.
    Transform* b = Child(m, "Bolt")->transform();
    // The upper and lower bars share one tilt and are offset to opposite sides of the middle bar,
    // which forms the zigzag and keeps it balanced around the axis it spins on.
    Glow(b, "Upper", PrimitiveType::Cube, {0.07f, 0.2f, 0.0f}, {0.16f, 0.46f, 0.1f}, bolt,
         {0.0f, 0.0f, -25.0f});
    Glow(b, "Middle", PrimitiveType::Cube, {0.0f, 0.0f, 0.0f}, {0.36f, 0.12f, 0.1f}, bolt);
    Glow(b, "Lower", PrimitiveType::Cube, {-0.07f, -0.2f, 0.0f}, {0.16f, 0.46f, 0.1f}, bolt,
         {0.0f, 0.0f, -25.0f});
    // Attached to the bolt alone, so the disc stays still. At 90 degrees per second a full turn
    // takes four seconds.
    auto* hover = b->gameObject()->AddComponent<Hover>();
    hover->amplitude = 0.06f;
    hover->period = 1.4f;
    hover->spinDegreesPerSecond = 90.0f;

    GameObject* idle = Child(r, "locadFx", {0.0f, -0.55f, 0.0f});
    auto* glow = Emitter(idle, Rgb(0x8af0ff), Rgb(0x3ae0ff, 0.0f), 16);
    glow->looping = true;
    // Eight particles a second living about one second keep roughly eight in the air, well within
    // the capacity of 16.
    glow->rate = 8.0f;
    glow->lifetime = 1.0f;
    glow->startSpeed = 0.8f;
    glow->variation = 0.3f;
    glow->coneAngle = 5.0f;
    glow->shapeRadius = 0.55f;
    glow->startSize = 0.1f;
    glow->endSize = 0.02f;

    GameObject* pick = Child(r, "pickUpFx");
    auto* burst = Emitter(pick, Rgb(0xfff080), Rgb(0xffb020, 0.0f), 32);
    burst->looping = false;
    burst->duration = 0.3f;
    // One burst of 30, within the capacity of 32, emitted from a sphere so that it flies out in
    // all directions rather than in a cone.
    burst->burstCount = 30;
    burst->rate = 0.0f;
    burst->lifetime = 0.7f;
    burst->startSpeed = 4.0f;
    burst->variation = 0.4f;
    burst->shape = engine::EmitterShape::Sphere;
    burst->drag = 1.0f;
    burst->startSize = 0.16f;
    burst->endSize = 0.03f;
    // Inactive from the start, unlike the idle glow, so the burst waits until the object is
    // activated.
    pick->SetActive(false);
}

}  // namespace content
