/*
 * Tests the graphics components without drawing anything: materials and their per-renderer
 * instances, primitive meshes, the lists a RenderWorld keeps, lights, particles, text and lines.
 * Most tests share a fixture that holds a Runtime, create objects in it and read the components'
 * state straight back; time passes only through explicit ticks. Several checks compare pointers or
 * version counters rather than contents, since what matters there is whether something was shared,
 * copied, reallocated or marked as changed. The primitive shapes go through one parameterised test
 * that measures their bounds, normals, winding and area.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/Runtime.h"
#include "engine/graphics/ContactShadow.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/LineRenderer.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/ParticleEmitter.h"
#include "engine/graphics/Primitive.h"
#include "engine/graphics/RenderWorld.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/SwingJoint.h"
#include "engine/graphics/TextMesh.h"

using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::Mesh;
using engine::MeshRenderer;
using engine::ParticleEmitter;
using engine::PrimitiveType;
using engine::Runtime;
using engine::Vec3;

namespace {

class GraphicsTest : public ::testing::Test {
protected:
    // The shared material may be null, which the tests about listing use when the look doesn't
    // matter.
    MeshRenderer* MakeRenderer(const char* name, std::shared_ptr<Material> shared) {
        auto* r = GameObject::Create(name)->AddComponent<MeshRenderer>();
        r->SetMesh(Mesh::Capsule());
        r->SetSharedMaterial(std::move(shared));
        return r;
    }
    // The half added before the cast rounds to the nearest frame count. Without it a quotient just
    // under 30, as 0.5 s at 1/60 may give, would be cut to 29.
    void Run(float seconds, float dt = 1.0f / 60.0f) {
        const int frames = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < frames; ++i) {
            rt.Tick(dt);
        }
    }

    // Google Test builds a new fixture object for each test, so objects made in one test are not
    // there in the next.
    Runtime rt;
};

constexpr Color kBlack{0.0f, 0.0f, 0.0f, 1.0f};
constexpr Color kRed{1.0f, 0.0f, 0.0f, 1.0f};

// A new material per call, with both properties set to known values so that a later change, or its
// absence, can be seen.
std::shared_ptr<Material> MakeSkin() {
    auto skin = std::make_shared<Material>("ASE/HalfLambert");
    skin->SetName("Skin");
    skin->SetFloat("_GradualAmount", 0.0f);
    skin->SetColor("_FresnelColor", kBlack);
    return skin;
}

TEST_F(GraphicsTest, TintingOneRenderersInstanceLeavesTheOthersAlone) {
    const auto skin = MakeSkin();
    MeshRenderer* a = MakeRenderer("A", skin);
    MeshRenderer* b = MakeRenderer("B", skin);
    MeshRenderer* c = MakeRenderer("C", skin);

    // Asking for material() is what makes the instance; sharedMaterial() and DrawMaterial() only
    // look. From here on `a` draws with its own copy.
    const std::shared_ptr<Material> mine = a->material();
    EXPECT_NE(mine, skin);
    EXPECT_EQ(a->material(), mine);  // made once, then kept
    EXPECT_EQ(mine->shader(), "ASE/HalfLambert");
    mine->SetFloat("_GradualAmount", 1.5f);

    EXPECT_EQ(a->sharedMaterial(), skin);
    EXPECT_EQ(a->DrawMaterial(0), mine.get());
    EXPECT_FLOAT_EQ(skin->GetFloat("_GradualAmount"), 0.0f);
    EXPECT_EQ(b->DrawMaterial(0), skin.get());

    // The shared material still speaks for everyone without an instance.
    skin->SetColor("_FresnelColor", kRed);
    EXPECT_EQ(c->DrawMaterial(0)->GetColor("_FresnelColor"), kRed);
    // The copy is cut loose from its source: the red set on `skin` after copying doesn't reach it.
    EXPECT_EQ(mine->GetColor("_FresnelColor"), kBlack);

    // An instance is copied from the shared material as it is when first asked for.
    const std::shared_ptr<Material> bs = b->material();
    EXPECT_NE(bs, mine);
    EXPECT_EQ(bs->GetColor("_FresnelColor"), kRed);
    EXPECT_FLOAT_EQ(bs->GetFloat("_GradualAmount"), 0.0f);
    // DrawMaterial was called on `c` above, so this also shows that drawing makes no instance.
    EXPECT_FALSE(c->HasMaterialInstance());
}

TEST_F(GraphicsTest, EverySlotOfAMultiMaterialRendererGetsItsOwnInstanceInOrder) {
    auto eyes = std::make_shared<Material>("Unlit/Color");
    MeshRenderer* r = MakeRenderer("Animal", nullptr);
    r->SetSharedMaterials({MakeSkin(), eyes});
    const auto& mats = r->materials();
    ASSERT_EQ(mats.size(), 2u);
    EXPECT_EQ(mats[0]->shader(), "ASE/HalfLambert");
    EXPECT_EQ(mats[1]->shader(), "Unlit/Color");
    EXPECT_NE(mats[1], eyes);
    // A copy of the list, as `mats` is a reference into the renderer and comparing it with a
    // second call could be comparing it with itself.
    const std::vector<std::shared_ptr<Material>> first = mats;
    EXPECT_EQ(r->materials(), first);

    // New shared materials drop the old instances.
    r->SetSharedMaterial(eyes);
    EXPECT_FALSE(r->HasMaterialInstance());
    EXPECT_EQ(r->DrawMaterial(0), eyes.get());
}

TEST_F(GraphicsTest, MaterialPropertiesByName) {
    Material m("ASE/HalfLambert");
    // A property that was not set reads as zero, and the main colour as white, so only HasFloat
    // tells "unset" from "set to 0".
    EXPECT_FALSE(m.HasFloat("_GradualAmount"));
    EXPECT_FLOAT_EQ(m.GetFloat("_GradualAmount"), 0.0f);
    EXPECT_EQ(m.color(), (Color{1.0f, 1.0f, 1.0f, 1.0f}));

    const auto v0 = m.version();
    m.SetFloat("_GradualAmount", 0.6f);
    m.SetFloat("_GradualAmount", 1.5f);
    m.SetColor(kRed);
    EXPECT_TRUE(m.HasFloat("_GradualAmount"));
    // Floats and colours are looked up apart, so one name can exist as the one without the other.
    EXPECT_FALSE(m.HasColor("_GradualAmount"));
    EXPECT_FLOAT_EQ(m.GetFloat("_GradualAmount"), 1.5f);
    EXPECT_EQ(m.floats().size(), 1u);
    EXPECT_EQ(m.GetColor(Material::kMainColor), kRed);
    // One step per setter call: the second SetFloat replaces the value, leaving a single entry,
    // yet still counts. Two floats and a colour make 3.
    EXPECT_EQ(m.version(), v0 + 3);
}

// What the renderer keeps per material is keyed by serial and version: a copy
// must never pass for its original, and any change must move the version.
TEST_F(GraphicsTest, MaterialKindSerialAndVersionTellCopiesAndChangesApart) {
    Material skin("ASE/HalfLambert", engine::ShaderKind::Skin);
    EXPECT_EQ(skin.kind(), engine::ShaderKind::Skin);
    EXPECT_EQ(Material().kind(), engine::ShaderKind::Lit);

    const auto copy = skin.Clone();
    EXPECT_NE(copy->serial(), skin.serial());
    EXPECT_EQ(copy->kind(), engine::ShaderKind::Skin);
    EXPECT_EQ(copy->shader(), "ASE/HalfLambert");

    Material other("Unlit/Color", engine::ShaderKind::Unlit);
    const auto serial = other.serial();
    const auto v0 = other.version();
    other = skin;
    // Assignment takes over the contents but not the identity. The serial stays, so the version
    // has to move, or anything cached under the old pair would go on being used for the new
    // contents.
    EXPECT_EQ(other.serial(), serial);
    EXPECT_GT(other.version(), v0);
    EXPECT_EQ(other.kind(), engine::ShaderKind::Skin);
    const auto v1 = other.version();
    other.SetKind(engine::ShaderKind::Transparent);
    EXPECT_EQ(other.version(), v1 + 1);
}

TEST_F(GraphicsTest, SwingJointsAndContactShadowsAreListedWhileEnabled) {
    GameObject* leg = GameObject::Create("Leg_FL");
    auto* joint = leg->AddComponent<engine::SwingJoint>();
    auto* shadow = GameObject::Create("Rock")->AddComponent<engine::ContactShadow>();
    const auto& world = rt.GetService<engine::RenderWorld>();
    EXPECT_EQ(world.joints(), (std::vector<engine::SwingJoint*>{joint}));
    EXPECT_EQ(world.shadows(), (std::vector<engine::ContactShadow*>{shadow}));
    // Two ways off the list: the joint leaves because its object is inactive, the shadow because
    // the component itself is disabled. `world` is a reference, so the same calls show the change
    // without a tick.
    leg->SetActive(false);
    shadow->SetEnabled(false);
    EXPECT_TRUE(world.joints().empty());
    EXPECT_TRUE(world.shadows().empty());
}

TEST_F(GraphicsTest, APrimitiveObjectOwnsItsMaterial) {
    GameObject* s1 = engine::CreatePrimitive(PrimitiveType::Sphere);
    GameObject* s2 = engine::CreatePrimitive(PrimitiveType::Sphere, "Marker");
    auto* r1 = s1->GetComponent<MeshRenderer>();
    auto* r2 = s2->GetComponent<MeshRenderer>();
    ASSERT_NE(r1, nullptr);
    EXPECT_EQ(s1->name(), "Sphere");
    // Spheres share one mesh, compared here by pointer; only the material is separate, as the
    // colour check below shows.
    EXPECT_EQ(r1->mesh(), Mesh::Sphere());
    r1->material()->SetColor(kRed);
    EXPECT_NE(r2->DrawMaterial(0)->color(), kRed);
}

// The expected shape of one primitive: the corners of its bounds, the exact area of the ideal
// smooth surface, and whether it is a solid round the origin.
struct PrimitiveCase {
    PrimitiveType type;
    Vec3 min;
    Vec3 max;
    float area;
    bool closed;
};

class GraphicsPrimitive : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(GraphicsPrimitive, IsWellFormedAndFacesOutwards) {
    const PrimitiveCase c = GetParam();
    const std::shared_ptr<const Mesh> mesh = Mesh::Primitive(c.type);
    ASSERT_EQ(mesh->normals.size(), mesh->positions.size());
    ASSERT_EQ(mesh->uvs.size(), mesh->positions.size());
    ASSERT_EQ(mesh->indices.size() % 3, 0u);
    ASSERT_GT(mesh->triangleCount(), 0u);
    for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(mesh->bounds.min()[a], c.min[a], 1e-5f) << "axis " << a;
        EXPECT_NEAR(mesh->bounds.max()[a], c.max[a], 1e-5f) << "axis " << a;
    }
    for (std::size_t v = 0; v < mesh->positions.size(); ++v) {
        EXPECT_NEAR(glm::length(mesh->normals[v]), 1.0f, 1e-4f);
        if (c.closed) {
            // Works because the solids are centred on the origin, where an outward normal leans
            // the same way as the position. On the flat shapes, which pass through the origin, the
            // product is 0, hence `closed`.
            EXPECT_GT(glm::dot(mesh->normals[v], mesh->positions[v]), 0.0f) << "vertex " << v;
        }
    }
    float area = 0.0f;
    int inward = 0;
    for (std::size_t i = 0; i < mesh->indices.size(); i += 3) {
        const std::uint32_t ia = mesh->indices[i];
        const std::uint32_t ib = mesh->indices[i + 1];
        const std::uint32_t ic = mesh->indices[i + 2];
        // An assertion, since the lines below read the positions with these indices.
        ASSERT_LT(std::max({ia, ib, ic}), mesh->positions.size());
        const Vec3 cross = glm::cross(mesh->positions[ib] - mesh->positions[ia],
                                      mesh->positions[ic] - mesh->positions[ia]);
        // The cross product's length is twice the triangle's area.
        area += 0.5f * glm::length(cross);
        const Vec3 n = mesh->normals[ia] + mesh->normals[ib] + mesh->normals[ic];
        // Counts triangles wound against their vertex normals. The <= also catches triangles of no
        // area, whose cross product is zero.
        inward += glm::dot(cross, n) <= 0.0f ? 1 : 0;
    }
    EXPECT_EQ(inward, 0);
    // A missing face or cap shows as missing area; tessellation costs a little.
    EXPECT_GT(area, c.area * 0.96f);
    EXPECT_LT(area, c.area * 1.005f);
    // Asking again must return the same object, not an equal one.
    EXPECT_EQ(Mesh::Primitive(c.type), mesh);
}

constexpr float kPi = 3.14159265f;

// Areas for radius 0.5. Sphere: 4 pi r^2 = pi. Cylinder, 2 high: 2 pi for the side and 0.25 pi for
// each cap. Capsule: a sphere's pi plus pi for the straight part, 1 high. Cone, 1 high: 0.25 pi
// for the base plus pi r times the slant, sqrt(1 + 0.25). The plane is 10 x 10 and the quad 1 x 1;
// both count one side only.
INSTANTIATE_TEST_SUITE_P(
    GraphicsAll, GraphicsPrimitive,
    ::testing::Values(PrimitiveCase{PrimitiveType::Cube, Vec3(-0.5f), Vec3(0.5f), 6.0f, true},
                      PrimitiveCase{PrimitiveType::Sphere, Vec3(-0.5f), Vec3(0.5f), kPi, true},
                      PrimitiveCase{PrimitiveType::Cylinder, Vec3(-0.5f, -1.0f, -0.5f),
                                    Vec3(0.5f, 1.0f, 0.5f), 2.0f * kPi + 0.5f * kPi, true},
                      PrimitiveCase{PrimitiveType::Capsule, Vec3(-0.5f, -1.0f, -0.5f),
                                    Vec3(0.5f, 1.0f, 0.5f), kPi + kPi, true},
                      PrimitiveCase{PrimitiveType::Cone, Vec3(-0.5f), Vec3(0.5f),
                                    0.25f * kPi + kPi * 0.5f * std::sqrt(1.25f), true},
                      PrimitiveCase{PrimitiveType::Plane, Vec3(-5.0f, 0.0f, -5.0f),
                                    Vec3(5.0f, 0.0f, 5.0f), 100.0f, false},
                      PrimitiveCase{PrimitiveType::Quad, Vec3(-0.5f, -0.5f, 0.0f),
                                    Vec3(0.5f, 0.5f, 0.0f), 1.0f, false}));

TEST(GraphicsFlatPrimitives, FaceUpAndTowardsTheCamera) {
    for (const Vec3& n : Mesh::Plane()->normals) {
        EXPECT_EQ(n, engine::kUp);
    }
    for (const Vec3& n : Mesh::Quad()->normals) {
        // Facing against forward means facing a viewer who looks along forward.
        EXPECT_EQ(n, -engine::kForward);
    }
}

TEST_F(GraphicsTest, RenderWorldListsWhatIsEnabledOnActiveObjects) {
    MeshRenderer* shown = MakeRenderer("Shown", nullptr);
    MeshRenderer* disabled = MakeRenderer("Disabled", nullptr);
    MeshRenderer* hiddenObject = MakeRenderer("Hidden", nullptr);
    MeshRenderer* destroyed = MakeRenderer("Destroyed", nullptr);
    auto* line = GameObject::Create("Rope")->AddComponent<engine::LineRenderer>();
    auto* sun = GameObject::Create("Sun")->AddComponent<engine::Light>();
    disabled->SetEnabled(false);
    hiddenObject->gameObject()->SetActive(false);
    // No tick runs in this test, so the lists have to follow enabling, hiding and destroying at
    // once.
    rt.DestroyImmediate(destroyed->gameObject());

    const auto& world = rt.GetService<engine::RenderWorld>();
    std::vector<engine::Renderer*> listed = world.renderers();
    // Both lists are sorted by pointer because the order of the renderers is not part of what is
    // tested.
    std::sort(listed.begin(), listed.end());
    std::vector<engine::Renderer*> expected{shown, line};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(world.lights(), (std::vector<engine::Light*>{sun}));

    hiddenObject->gameObject()->SetActive(true);
    // The shown renderer, the line and the one just made active again.
    EXPECT_EQ(world.renderers().size(), 3u);
    // Drawn only while also visible.
    shown->SetVisible(false);
    EXPECT_FALSE(shown->ShouldDraw());
    EXPECT_TRUE(hiddenObject->ShouldDraw());
}

TEST_F(GraphicsTest, ADirectionalLightShinesAlongItsForward) {
    auto* sun = GameObject::Create("Sun")->AddComponent<engine::Light>();
    sun->transform()->SetEulerAngles(Vec3(0.0f, 90.0f, 0.0f));
    EXPECT_NEAR(sun->direction().x, 1.0f, 1e-5f);
    sun->transform()->SetEulerAngles(Vec3(50.0f, -30.0f, 0.0f));
    // Pitch alone sets the height: -sin 50 is about -0.77. Were the yaw applied before the pitch,
    // y would be about -0.66 and miss the bound, so this pins the order of rotations too.
    EXPECT_LT(sun->direction().y, -0.7f);  // pitched down onto the runway
}

class GraphicsParticles : public GraphicsTest {
protected:
    // The fixed seed makes runs repeatable. Tests that need more or less room change the capacity
    // before the first tick.
    ParticleEmitter* MakeEmitter() {
        auto* e = GameObject::Create("Fx_Smoke")->AddComponent<ParticleEmitter>();
        e->SetCapacity(32);
        e->SetSeed(3);
        return e;
    }
};

TEST_F(GraphicsParticles, ABurstLivesItsLifetimeAndTheBufferNeverGrows) {
    ParticleEmitter* e = MakeEmitter();
    e->transform()->SetPosition(Vec3(0.0f, 1.0f, 5.0f));
    e->burstCount = 12;
    // With no steady emission the count comes from the burst alone.
    e->rate = 0.0f;
    e->lifetime = 1.0f;
    e->startSpeed = 2.0f;
    e->gravity = Vec3(0.0f, -9.81f, 0.0f);
    e->startColor = Color{1.0f, 1.0f, 1.0f, 1.0f};
    e->endColor = Color{1.0f, 1.0f, 1.0f, 0.0f};

    rt.Tick(1.0f / 60.0f);  // plays on its first update
    ASSERT_EQ(e->particleCount(), 12);
    // Kept to compare at the end: a buffer that had been reallocated would very likely have moved.
    const engine::Particle* buffer = e->particles().data();
    std::vector<float> startVy;
    for (const auto& p : e->particles()) {
        startVy.push_back(p.velocity.y);
        // Exact equality, as particles born in this tick must not have moved yet.
        EXPECT_EQ(p.position, Vec3(0.0f, 1.0f, 5.0f));
    }

    Run(0.5f);
    EXPECT_EQ(e->particleCount(), 12);
    for (std::size_t i = 0; i < e->particles().size(); ++i) {
        const auto& p = e->particles()[i];
        // Half the 1 s lifetime has passed, so alpha is half way from 1 to 0. Gravity has taken
        // 9.81 x 0.5, about 4.9, off the vertical speed. Matching startVy by index relies on the
        // particles keeping their order while none die.
        EXPECT_NEAR(p.color.a, 0.5f, 0.02f);
        EXPECT_NEAR(p.velocity.y, startVy[i] - 9.81f * 0.5f, 0.01f);
        EXPECT_GT(glm::length(p.position - Vec3(0.0f, 1.0f, 5.0f)), 0.1f);
    }
    // Brings the age to about 1.05 s, just past the lifetime.
    Run(0.55f);
    EXPECT_EQ(e->particleCount(), 0);
    EXPECT_FALSE(e->isPlaying());
    EXPECT_EQ(e->particles().data(), buffer);
    EXPECT_EQ(e->capacity(), 32);
}

TEST_F(GraphicsParticles, SteadyEmissionSettlesAtRateTimesLifetimeWithinCapacity) {
    const struct {
        int capacity;
        int expected;
    } cases[] = {{500, 200}, {50, 50}};
    for (const auto& c : cases) {
        ParticleEmitter* e = MakeEmitter();
        e->SetCapacity(c.capacity);
        e->looping = true;
        e->rate = 100.0f;
        e->lifetime = 2.0f;
        int most = 0;
        // 240 frames are 4 s, two lifetimes, so births and deaths have long balanced out. The peak
        // is tracked throughout because a brief overshoot would not show in the final count.
        for (int i = 0; i < 240; ++i) {
            rt.Tick(1.0f / 60.0f);
            most = std::max(most, e->particleCount());
        }
        EXPECT_NEAR(e->particleCount(), c.expected, 2) << "capacity " << c.capacity;
        EXPECT_LE(most, c.capacity);
        rt.DestroyImmediate(e->gameObject());
    }
}

TEST_F(GraphicsParticles, StopLetsParticlesDieOutWhileClearEndsThemAtOnce) {
    ParticleEmitter* e = MakeEmitter();
    e->looping = true;
    e->rate = 20.0f;
    e->lifetime = 0.5f;
    Run(1.0f);
    ASSERT_GT(e->particleCount(), 5);
    e->Stop();
    // Particles live 0.5 s, so after 0.1 s those born in the last 0.4 s before the stop are still
    // there.
    rt.Tick(0.1f);
    const int left = e->particleCount();
    EXPECT_GT(left, 0);
    // Now 0.6 s past the stop, longer than a lifetime. Had emission gone on, about 10 would be
    // alive.
    Run(0.5f);
    EXPECT_EQ(e->particleCount(), 0);

    e->Play();
    Run(0.3f);
    ASSERT_GT(e->particleCount(), 0);
    // Checked with no tick in between, so the particles are gone by the call itself and not by
    // ageing.
    e->Clear();
    EXPECT_EQ(e->particleCount(), 0);
}

TEST_F(GraphicsParticles, APooledEffectReplaysEachTimeItIsShown) {
    ParticleEmitter* e = MakeEmitter();
    e->burstCount = 8;
    e->rate = 0.0f;
    // Far longer than the test runs, so the count of 0 below can only come from hiding the object.
    e->lifetime = 5.0f;
    rt.Tick(1.0f / 60.0f);
    ASSERT_EQ(e->particleCount(), 8);
    e->gameObject()->SetActive(false);
    EXPECT_EQ(e->particleCount(), 0);
    e->gameObject()->SetActive(true);
    rt.Tick(1.0f / 60.0f);
    // Exactly one new burst: 0 would mean no replay, 16 would mean the old particles had survived.
    EXPECT_EQ(e->particleCount(), 8);
}

TEST_F(GraphicsTest, TextVersionMovesOnlyWhenTheGlyphsChange) {
    auto* text = GameObject::Create("3D_DistanceText")->AddComponent<engine::TextMesh>();
    text->SetText("12.50m");
    const auto v = text->version();
    text->SetText("12.50m");
    // Neither setting the same text nor changing the colour may move the version, as the glyphs
    // and their layout stay the same.
    text->SetColor(kRed);
    EXPECT_EQ(text->version(), v);
    text->SetText("12.75m");
    EXPECT_EQ(text->version(), v + 1);
    // The anchor shifts where the glyphs stand, so it counts as a change even though the text is
    // the same.
    text->SetAnchor(engine::TextAnchor::LowerCenter);
    EXPECT_EQ(text->version(), v + 2);
}

TEST_F(GraphicsTest, ARopeSettingTheSameCountEveryFrameKeepsItsBuffer) {
    auto* rope = GameObject::Create("Rope")->AddComponent<engine::LineRenderer>();
    std::vector<Vec3> points(12, Vec3(0.0f));
    rope->SetPositions(points);
    // The address is the evidence: equal at the end, it shows the points were written into the
    // storage already there.
    const Vec3* buffer = rope->positions().data();
    for (int frame = 0; frame < 10; ++frame) {
        points[3].y = static_cast<float>(frame);
        rope->SetPositions(points);
        rope->SetPositionCount(12);
    }
    EXPECT_EQ(rope->positions().data(), buffer);
    // The value from the last frame, so keeping the buffer didn't mean skipping the update. Small
    // whole numbers are exact in a float, hence the plain ==.
    EXPECT_EQ(rope->GetPosition(3).y, 9.0f);
}

}  // namespace
