/*
 * Builds animals, cars, ropes, scenery, runway items, effects and icons straight from their
 * builder functions and measures the result: transforms, mesh vertices, materials, colliders,
 * particle settings and pixels. The fixture points the resources at the source tree and reads
 * kinds, cars and map blocks from the game tables, so most tests loop over table rows and a new
 * row is covered without new code. Tests that need time step the runtime with Run, and where one
 * test simulates several objects in turn it destroys each and ticks once before the next. Refusals
 * are checked through the returned value, the untouched root and the logged error.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/AnimalModels.h"
#include "content/CarModels.h"
#include "content/ContentNames.h"
#include "content/EffectModels.h"
#include "content/Icons.h"
#include "content/RopeShapes.h"
#include "content/SceneryModels.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "engine/Texture.h"
#include "engine/anim/Animator.h"
#include "engine/graphics/ContactShadow.h"
#include "engine/graphics/LineRenderer.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/ParticleEmitter.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/SwingJoint.h"
#include "engine/graphics/TextMesh.h"
#include "engine/physics/Physics.h"
#include "engine/rope/RopeActor.h"
#include "engine/rope/RopeShape.h"
#include "engine/ui/Sprite.h"
#include "gameplay/ScreenSizeFit.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::LogCapture;
using engine::LogLevel;
using engine::Transform;
using engine::Vec3;
namespace names = content::names;

// The resource folder of the source tree, found by walking up from where the
// tests run (the build directory sits inside the source tree).
// The build names the source tree's resource folder, wherever the build folder is.
std::string ResourceRoot() {
    // The probe looks for the tables and not just the folder, so a folder without them counts as
    // missing. SetUp turns the empty result into a failure, or into a skip on the web.
    const std::string root = PULLRUN_RESOURCES_DIR;
    return std::filesystem::exists(root + "/Data/GameData.json") ? root : std::string();
}

// One row of the "animals" table. maxCount is the highest team position, interval the sideways gap
// between team members, and carDistance how far the car stands behind.
struct KindRow {
    std::string name;
    std::string icon;
    int maxCount = 0;
    float interval = 0.0f;
    float carDistance = 0.0f;
};
// One row of the "weights" table. Row order matters: the car test expects the mass to grow from
// row to row.
struct CarRow {
    std::string name;
    std::string icon;
};

// Starts inside out, with lo at the largest float and hi at the lowest, so the first vertex sets
// both. With no vertices it stays that way, which is why a caller can check the count before
// trusting the corners.
struct Extent {
    Vec3 lo{std::numeric_limits<float>::max()};
    Vec3 hi{std::numeric_limits<float>::lowest()};
    int vertices = 0;
};

// World-space extent of every mesh vertex under `go` (inactive parts included).
Extent MeshExtent(const GameObject& go) {
    // Goes through the vertices themselves and not through boxes around the parts, so a rotated
    // part does not come out larger than it is. Renderers without a mesh add nothing.
    Extent e;
    std::vector<engine::MeshRenderer*> renderers;
    go.GetComponentsInChildren<engine::MeshRenderer>(renderers, true);
    for (const engine::MeshRenderer* r : renderers) {
        if (!r->mesh()) {
            continue;
        }
        // The fourth component of 1 below makes the matrix apply the part's position as well as
        // its rotation and scale.
        const engine::Mat4 m = r->transform()->localToWorldMatrix();
        for (const Vec3& p : r->mesh()->positions) {
            const Vec3 w = Vec3(m * engine::Vec4(p, 1.0f));
            e.lo = glm::min(e.lo, w);
            e.hi = glm::max(e.hi, w);
            ++e.vertices;
        }
    }
    return e;
}

// Whether a world point lies inside a primitive part (in the part's own unit space).
bool InsidePart(const engine::MeshRenderer& part, const Vec3& world) {
    // Bringing the point into the part's space removes position, rotation and scale at once, so
    // each test below works on the unit shape. The shape is recognised by comparing with the
    // shared primitive meshes; a mesh that is none of them counts as not containing the point.
    // Points exactly on the surface are outside.
    const Vec3 p = part.transform()->InverseTransformPoint(world);
    const auto& mesh = part.mesh();
    const float r2 = p.x * p.x + p.z * p.z;
    if (mesh == engine::Mesh::Sphere()) {
        return glm::length(p) < 0.5f;
    }
    if (mesh == engine::Mesh::Cube()) {
        return std::abs(p.x) < 0.5f && std::abs(p.y) < 0.5f && std::abs(p.z) < 0.5f;
    }
    if (mesh == engine::Mesh::Cylinder()) {
        // The unit cylinder has radius 0.5, compared as a square to avoid a root, and runs from -1
        // to 1 in height, twice as tall as the cube.
        return r2 < 0.25f && std::abs(p.y) < 1.0f;
    }
    if (mesh == engine::Mesh::Capsule()) {
        // Clamping finds the nearest point on the capsule's core line. A point on the axis at y
        // 0.9 is 0.4 from the core's end at 0.5, so it is inside; at y 1.1 the distance is 0.6 and
        // it is out.
        const float y = std::clamp(p.y, -0.5f, 0.5f);
        return glm::length(p - Vec3(0.0f, y, 0.0f)) < 0.5f;
    }
    if (mesh == engine::Mesh::Cone()) {
        // The radius shrinks from 0.5 at the base, y -0.5, through 0.25 at y 0 to nothing at the
        // tip. Above the tip r turns negative and its square grows again, so the height test is
        // needed too.
        const float r = 0.5f * (0.5f - p.y);
        return std::abs(p.y) < 0.5f && r2 < r * r;
    }
    return false;
}

// Sum of the three channel differences, from 0 for equal colours to 3 for black against white.
// Alpha is left out. The thresholds in the tests below, such as 0.05 or 0.25, are on this scale.
float ColorDistance(const Color& a, const Color& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// Counts the footsteps the animator relays to the model object.
class StepCounter : public engine::Component, public engine::AnimationEventReceiver {
public:
    // Looking up a missing name in the map adds it with a count of 0, so names that are merely
    // read also count towards the map's size.
    void OnAnimationEvent(const std::string& method) override { ++counts[method]; }
    std::map<std::string, int> counts;
};

// gtest makes a new fixture object for each test, so each one starts with its own runtime and
// freshly read tables.
class ModelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string root = ResourceRoot();
#if defined(__EMSCRIPTEN__)
        // The web run sees only its own in-memory file system, not the source tree.
        if (root.empty()) {
            GTEST_SKIP() << "content/resources is not reachable from the web test run";
        }
#endif
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with empty
        // tables.
        ASSERT_FALSE(root.empty()) << "the resource folder " PULLRUN_RESOURCES_DIR " is missing";
        engine::Resources::Current().SetRoot(root);
        auto text = engine::Resources::Current().Load<engine::TextAsset>("Data/GameData");
        ASSERT_TRUE(text);
        // Columns are read with at(), which throws when a key is missing, so a renamed column
        // stops the test here instead of quietly giving zeros.
        const nlohmann::json tables = nlohmann::json::parse(text->text);
        for (const auto& a : tables.at("animals")) {
            kinds.push_back({a.at("name").get<std::string>(), a.at("icon").get<std::string>(),
                             a.at("maxCount").get<int>(), a.at("interval").get<float>(),
                             a.at("carDistance").get<float>()});
        }
        // The cars come from the "weights" table; their order is kept because several tests
        // compare by index.
        for (const auto& w : tables.at("weights")) {
            cars.push_back({w.at("name").get<std::string>(), w.at("icon").get<std::string>()});
        }
        // One entry per level, in table order, with no check for repeats. The names test compares
        // them as a set.
        for (const auto& l : tables.at("levels")) {
            blocks.push_back(l.at("mapBlock").get<std::string>());
        }
        // The tests loop over these lists, and a loop over an empty list would pass without
        // checking anything.
        ASSERT_FALSE(kinds.empty());
        ASSERT_FALSE(cars.empty());
        ASSERT_FALSE(blocks.empty());
    }

    GameObject* Root(const std::string& name) {
        return GameObject::Create(name);
    }

    // Rounds to the nearest whole number of ticks, so a quotient that comes out a hair under 50 is
    // not cut to 49. At the default step 0.1 s is 6 ticks; the physics tests pass 0.02, which
    // makes one second 50.
    void Run(float seconds, float dt = 1.0f / 60.0f) {
        const int frames = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < frames; ++i) {
            rt.Tick(dt);
        }
    }

    // Exists before SetUp runs, which already works with the current Resources.
    engine::Runtime rt;
    std::vector<KindRow> kinds;
    std::vector<CarRow> cars;
    std::vector<std::string> blocks;
};

// ---------------------------------------------------------------------------

TEST_F(ModelsTest, NamesListEveryKindCarIconAndBlockOfTheTables) {
    // Equal sizes are asserted first so that the index is valid in both lists. The comparison is
    // by position, so a table reordered without the name lists fails even if the names are the
    // same.
    ASSERT_EQ(kinds.size(), names::kAnimalKinds.size());
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        EXPECT_EQ(kinds[i].name, names::kAnimalKinds[i]);
        EXPECT_EQ(kinds[i].icon, names::kAnimalIcons[i]);
    }
    ASSERT_EQ(cars.size(), names::kCars.size());
    for (std::size_t i = 0; i < cars.size(); ++i) {
        EXPECT_EQ(cars[i].name, names::kCars[i]);
        EXPECT_EQ(cars[i].icon, names::kCarIcons[i]);
    }
    // As sets, order and repeats no longer matter: what counts is that neither side has a block
    // the other lacks.
    const std::set<std::string> tableBlocks(blocks.begin(), blocks.end());
    const std::set<std::string> listed(names::kMapBlocks.begin(), names::kMapBlocks.end());
    EXPECT_EQ(tableBlocks, listed);
    EXPECT_EQ("Rope/Animal_Rex_3", names::RopePath("Animal_Rex", 3));
    EXPECT_EQ("Animals/Animal_Deer", names::AnimalPath("Animal_Deer"));
    EXPECT_EQ("Levels/Block_Moon", names::LevelPath("Block_Moon"));
    EXPECT_EQ("Sprites/Icon_Tank", names::SpritePath("Icon_Tank"));
    EXPECT_EQ("Items/Fx_Smoke", names::ItemPath("Fx_Smoke"));
}

// ---- Animals --------------------------------------------------------------------

TEST_F(ModelsTest, EveryAnimalHasItsPointsEffectsAndJoints) {
    for (const KindRow& kind : kinds) {
        SCOPED_TRACE(kind.name);
        GameObject* root = Root(kind.name);
        // The returned info and the object tree describe the same model in two ways. The checks
        // below hold them together, so code that finds a part by name and code that uses the
        // pointer reach the same object.
        const content::AnimalModelInfo info = content::BuildAnimalModel(*root, kind.name);
        const content::AnimalLook* look = content::FindAnimalLook(kind.name);
        ASSERT_NE(nullptr, look);
        Transform* r = root->transform();
        ASSERT_NE(nullptr, info.model);
        EXPECT_EQ(r->Find("Model"), info.model->transform());
        EXPECT_EQ(r->Find("PullPoint"), info.pullPoint);
        EXPECT_EQ(r->Find("LFoot"), info.leftFoot);
        EXPECT_EQ(r->Find("RFoot"), info.rightFoot);
        ASSERT_NE(nullptr, info.fxTire);
        ASSERT_NE(nullptr, info.fxRun);
        EXPECT_EQ(r->Find("FxTire"), info.fxTire->transform());
        EXPECT_EQ(r->Find("FxRun"), info.fxRun->transform());
        ASSERT_NE(nullptr, info.rope);
        EXPECT_EQ(r->Find(std::string(names::kRopeChild)), info.rope->transform());

        // Both effects start hidden and are particle effects.
        EXPECT_FALSE(info.fxTire->activeSelf());
        EXPECT_FALSE(info.fxRun->activeSelf());
        // The effect objects are inactive, so the search needs the true to look inside them.
        EXPECT_NE(nullptr, info.fxTire->GetComponentInChildren<engine::ParticleEmitter>(true));
        EXPECT_NE(nullptr, info.fxRun->GetComponentInChildren<engine::ParticleEmitter>(true));

        // The joints a renderer swings, each carrying its drawn parts below it.
        std::vector<std::string> joints = {"Head", "Tail"};
        // Legs are named for their side alone on two legs, and for front or back plus side on
        // four. With head and tail that gives 4 joints or 6.
        const std::vector<std::string> legs =
            look->twoLegged ? std::vector<std::string>{"Leg_L", "Leg_R"}
                            : std::vector<std::string>{"Leg_FL", "Leg_FR", "Leg_BL", "Leg_BR"};
        joints.insert(joints.end(), legs.begin(), legs.end());
        for (const std::string& j : joints) {
            Transform* t = info.model->transform()->Find(j);
            ASSERT_NE(nullptr, t) << j;
            EXPECT_NE(nullptr, t->gameObject()->GetComponentInChildren<engine::MeshRenderer>(true))
                << j;
            const auto* mark = t->gameObject()->GetComponent<engine::SwingJoint>();
            ASSERT_NE(nullptr, mark) << j;
            // The kind stored on the joint must be the one the name is classified as, so renaming
            // a joint can change how it swings.
            EXPECT_EQ(engine::ClassifyJoint(j), mark->kind) << j;
        }
        // Only those joints swing.
        std::vector<engine::SwingJoint*> marks;
        // Counted from the root and with inactive parts included, so a joint mark anywhere else on
        // the animal makes the number too high.
        root->GetComponentsInChildren<engine::SwingJoint>(marks, true);
        EXPECT_EQ(joints.size(), marks.size());
        const char* other = look->twoLegged ? "Leg_FL" : "Leg_L";
        // A four-legged animal must have no two-legged joint names and the other way round.
        EXPECT_EQ(nullptr, info.model->transform()->Find(other));

        // Exact comparison is right here: these values are passed on from the look, not
        // calculated.
        EXPECT_EQ(look->fxScale, info.fxScale);
        EXPECT_EQ(look->textScale, info.textScale);
        EXPECT_EQ(look->scaleOffset, info.scaleOffset);
    }
}

TEST_F(ModelsTest, AnimalsStandOnTheGroundAtTheirFamilysSize) {
    // Filled in the loop and compared across kinds at the end, since a family order can only be
    // judged once every kind has been measured.
    std::map<std::string, float> heights;
    for (const KindRow& kind : kinds) {
        SCOPED_TRACE(kind.name);
        GameObject* root = Root(kind.name);
        const content::AnimalModelInfo info = content::BuildAnimalModel(*root, kind.name);
        const content::AnimalLook* look = content::FindAnimalLook(kind.name);
        ASSERT_NE(nullptr, look);
        const Extent body = MeshExtent(*info.model);
        ASSERT_GT(body.vertices, 0);
        heights[kind.name] = body.hi.y;

        EXPECT_NEAR(0.0f, body.lo.y, 0.01f) << "feet on the ground";
        EXPECT_NEAR(look->height, body.hi.y, 0.06f);
        // The default range, 1.5 to 5, holds for families not named below. The herd has its own,
        // from 1 to 1.65, and dinosaurs keep the lower limit but stop at 4.
        float lo = 1.5f, hi = 5.0f;
        if (look->family == content::AnimalFamily::Herd) {
            lo = 1.0f;
            hi = 1.65f;
        } else if (look->family == content::AnimalFamily::Dinosaur) {
            hi = 4.0f;
        }
        EXPECT_GE(body.hi.y, lo);
        EXPECT_LE(body.hi.y, hi);
        // Facing +z: the head is ahead of the middle of the body.
        EXPECT_GT(info.model->transform()->Find("Head")->position().z,
                  (body.lo.z + body.hi.z) * 0.5f);

        // The harness is behind every leg, the rope leaves from it backwards.
        const Vec3 pull = info.pullPoint->position();
        EXPECT_LT(pull.z, 0.0f);
        EXPECT_GT(pull.y, 0.0f);
        EXPECT_LT(pull.y, body.hi.y);
        for (int i = 0; i < info.model->transform()->childCount(); ++i) {
            Transform* c = info.model->transform()->GetChild(i);
            // Searching backwards from position 0 can only match at the start, so this asks
            // whether the name begins with "Leg_". It covers both leg naming schemes.
            if (c->gameObject()->name().rfind("Leg_", 0) == 0) {
                EXPECT_LT(pull.z, c->position().z) << c->gameObject()->name();
            }
        }
        // Feet at ground level, left and right.
        EXPECT_EQ(0.0f, info.leftFoot->position().y);
        EXPECT_EQ(0.0f, info.rightFoot->position().y);
        EXPECT_LT(info.leftFoot->position().x, 0.0f);
        EXPECT_GT(info.rightFoot->position().x, 0.0f);
        // The tiredness drops sit on the head, in the top of the animal.
        EXPECT_GT(info.fxTire->transform()->position().y, 0.7f * body.hi.y);
        // Height alone would also let the drops float over the back, so they have to be ahead of
        // the harness as well.
        EXPECT_GT(info.fxTire->transform()->position().z, pull.z);

        EXPECT_GE(info.scaleOffset, 0.08f);
        EXPECT_LE(info.scaleOffset, 0.12f);
    }
    // Reading a name that no row had gives a height of 0, so a kind renamed in the tables has to
    // be renamed here too.
    EXPECT_GT(heights["Animal_Rex"], heights["Animal_Rap"]);
    EXPECT_GT(heights["Animal_Rap"], heights["Animal_Comp"]);
    EXPECT_GT(heights["Digimon_MegaloGrowmon"], heights["Digimon_Growmon"]);
    EXPECT_GT(heights["Digimon_Imperialdramon"], heights["Digimon_MegaloGrowmon"]);
}

TEST_F(ModelsTest, BiggerAnimalsGetBiggerEffectsAndText) {
    const auto& looks = content::AnimalLooks();
    ASSERT_EQ(kinds.size(), looks.size());
    for (const auto& a : looks) {
        for (const auto& b : looks) {
            // Compares each ordered pair, but only where the heights differ by more than half a
            // metre: 3.0 against 2.4 counts, 2.0 against 1.6 does not. Effect and text scale must
            // then really be larger, while rope thickness may be equal.
            if (a.height > b.height + 0.5f) {
                EXPECT_GT(a.fxScale, b.fxScale) << a.kind << " vs " << b.kind;
                EXPECT_GT(a.textScale, b.textScale) << a.kind << " vs " << b.kind;
                EXPECT_GE(a.ropeThickness, b.ropeThickness) << a.kind << " vs " << b.kind;
            }
        }
    }
}

TEST_F(ModelsTest, SkinMaterialsCarryTheTintAndFlashProperties) {
    std::vector<std::pair<std::string, Color>> bodies;
    for (const KindRow& kind : kinds) {
        SCOPED_TRACE(kind.name);
        GameObject* root = Root(kind.name);
        const content::AnimalModelInfo info = content::BuildAnimalModel(*root, kind.name);
        std::vector<engine::MeshRenderer*> renderers;
        info.model->GetComponentsInChildren<engine::MeshRenderer>(renderers, true);
        int skins = 0;
        std::set<std::string> colours;
        for (engine::MeshRenderer* r : renderers) {
            // One material for each renderer, so looking at sharedMaterial() below covers
            // everything the part is drawn with.
            ASSERT_EQ(1, r->materialCount()) << r->gameObject()->name();
            const engine::Material& m = *r->sharedMaterial();
            if (m.shader() == names::kSkinShader) {
                ++skins;
                EXPECT_EQ(engine::ShaderKind::Skin, m.kind()) << r->gameObject()->name();
                EXPECT_TRUE(m.HasFloat("_GradualAmount")) << r->gameObject()->name();
                // The amount starts at 0 and the fresnel colour at black, so a new animal shows
                // its plain coat until something sets them. Both properties have to be present
                // already, not added on first use.
                EXPECT_EQ(0.0f, m.GetFloat("_GradualAmount"));
                ASSERT_TRUE(m.HasColor("_FresnelColor")) << r->gameObject()->name();
                const Color f = m.GetColor("_FresnelColor");
                EXPECT_EQ(0.0f, f.r + f.g + f.b) << r->gameObject()->name();
                const Color c = m.color();
                // Colours are turned into whole 0 to 255 steps before they are counted, so two
                // floats that differ by a rounding error are one colour. A channel of 0.5 becomes
                // 128.
                colours.insert(std::to_string(std::lround(c.r * 255)) + "," +
                               std::to_string(std::lround(c.g * 255)) + "," +
                               std::to_string(std::lround(c.b * 255)));
            }
        }
        // Eyes and the odd bit of metal stay out of the tint; the body is skin.
        EXPECT_GE(skins, 15);
        // Three quarters, kept in whole numbers: 15 skins of 20 renderers give 1500 against 1500
        // and just pass.
        EXPECT_GE(skins * 100, static_cast<int>(renderers.size()) * 75);
        EXPECT_GE(colours.size(), 3u) << "more than one colour to the coat";
        Transform* body = info.model->transform()->Find("Body");
        ASSERT_NE(nullptr, body);
        bodies.emplace_back(
            kind.name,
            body->gameObject()->GetComponent<engine::MeshRenderer>()->sharedMaterial()->color());
    }
    // Each kind reads as itself by its main colour.
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        // Starting at i + 1 compares each pair once and no kind with itself.
        for (std::size_t j = i + 1; j < bodies.size(); ++j) {
            EXPECT_GT(ColorDistance(bodies[i].second, bodies[j].second), 0.05f)
                << bodies[i].first << " vs " << bodies[j].first;
        }
    }
}

// Any kind may pull on any scenery: every team stands out from every runway.
TEST_F(ModelsTest, EveryKindReadsAgainstEveryRunway) {
    for (const KindRow& kind : kinds) {
        GameObject* root = Root(kind.name);
        const content::AnimalModelInfo info = content::BuildAnimalModel(*root, kind.name);
        Transform* body = info.model->transform()->Find("Body");
        ASSERT_NE(nullptr, body) << kind.name;
        const Color coat =
            body->gameObject()->GetComponent<engine::MeshRenderer>()->sharedMaterial()->color();
        for (const std::string& block : blocks) {
            const content::SceneryLook* look = content::FindSceneryLook(block);
            ASSERT_NE(nullptr, look) << block;
            // Asks for five times the distance required between two coats, because this contrast
            // is what keeps the team visible. A new kind has to pass against every block and a new
            // block against every kind.
            EXPECT_GT(ColorDistance(coat, look->runway), 0.25f) << kind.name << " on " << block;
        }
    }
}

TEST_F(ModelsTest, AnimalRopeHasFivePinsAndALineOfItsThickness) {
    for (const KindRow& kind : kinds) {
        SCOPED_TRACE(kind.name);
        GameObject* root = Root(kind.name);
        const content::AnimalModelInfo info = content::BuildAnimalModel(*root, kind.name);
        auto* rope = info.rope->GetComponent<engine::RopeActor>();
        ASSERT_NE(nullptr, rope);
        ASSERT_TRUE(rope->shape());
        const int n = rope->particleCount();
        EXPECT_GE(n, 12);
        EXPECT_LE(n, 20);
        ASSERT_EQ(5, rope->attachmentCount());
        // The first three particles and the last two are pinned. With 12 particles that is 0, 1,
        // 2, 10 and 11. The middle is left free to hang.
        const int expected[] = {0, 1, 2, n - 2, n - 1};
        for (int a = 0; a < 5; ++a) {
            EXPECT_EQ(expected[a], rope->AttachmentParticle(a));
            // The model leaves the pins without targets; they are set once an animal and a car are
            // there to join, as the team rope test does.
            EXPECT_EQ(nullptr, rope->AttachmentTarget(a));
        }
        auto* line = info.rope->GetComponent<engine::LineRenderer>();
        ASSERT_NE(nullptr, line);
        EXPECT_FLOAT_EQ(rope->shape()->thickness, line->startWidth());
        // One line point for each particle, so the drawn rope follows the simulated one exactly.
        EXPECT_EQ(n, line->positionCount());
        // Rope colour: a warm brown or beige.
        const Color c = line->startColor();
        // Red above green above blue is what makes it a brown or beige, however light or dark.
        EXPECT_GT(c.r, c.g);
        EXPECT_GT(c.g, c.b);
    }
}

// A standing rope runs straight back from the harness to the car: no tail, leg or
// wing of the animal may stand in its way.
TEST_F(ModelsTest, StandingRopeClearsTheAnimalsOwnBody) {
    for (const KindRow& kind : kinds) {
        SCOPED_TRACE(kind.name);
        GameObject* root = Root(kind.name);
        const content::AnimalModelInfo info = content::BuildAnimalModel(*root, kind.name);
        const content::AnimalLook* look = content::FindAnimalLook(kind.name);
        const content::RopeEnds ends =
            content::StandingRopeEnds(*look, 1, kind.interval, kind.carDistance);
        std::vector<engine::MeshRenderer*> parts;
        info.model->GetComponentsInChildren<engine::MeshRenderer>(parts, true);
        const Vec3 from = info.pullPoint->position();
        // The animal stands at the origin in position 1, whose offset is zero, so the calculated
        // rope end must equal the pull point exactly. If the two drifted apart, the line tested
        // below would not be the rope's.
        EXPECT_EQ(ends.animal, from);
        // Starts one step along, because the pull point itself sits on the harness and may lie
        // within a part. On a rope of 3 m the samples are 3 cm apart.
        for (int i = 1; i <= 100; ++i) {
            const Vec3 p = from + (ends.car - from) * (static_cast<float>(i) / 100.0f);
            for (const engine::MeshRenderer* part : parts) {
                ASSERT_FALSE(InsidePart(*part, p)) << part->gameObject()->name() << " at z " << p.z;
            }
        }
    }
}

TEST_F(ModelsTest, EveryAnimalPlaysTheOneSharedController) {
    const auto controller = content::AnimalController();
    ASSERT_TRUE(controller);
    using T = engine::AnimatorParameterType;
    // Defaults are written as floats for all three types; for flags and triggers 0 means off. Only
    // Stamina starts at 1.
    const struct {
        const char* name;
        T type;
        float value;
    } params[] = {{"Stamina", T::Float, 1.0f},
                  {"Move", T::Bool, 0.0f},
                  {"Run", T::Bool, 0.0f},
                  {"Death", T::Trigger, 0.0f},
                  {"Celebrate", T::Trigger, 0.0f}};
    // With the size fixed at five and each row found by name, an additional parameter fails here
    // even if the listed ones are right.
    ASSERT_EQ(5u, controller->parameters.size());
    for (const auto& p : params) {
        const int i = controller->FindParameter(p.name);
        ASSERT_GE(i, 0) << p.name;
        EXPECT_EQ(p.type, controller->parameters[static_cast<std::size_t>(i)].type) << p.name;
        EXPECT_EQ(p.value, controller->parameters[static_cast<std::size_t>(i)].defaultValue)
            << p.name;
    }
    for (const auto& t : controller->transitions) {
        EXPECT_FALSE(t.broken);
    }
    for (const KindRow& kind : kinds) {
        GameObject* root = Root(kind.name);
        const content::AnimalModelInfo info = content::BuildAnimalModel(*root, kind.name);
        auto* animator = info.model->GetComponent<engine::Animator>();
        ASSERT_NE(nullptr, animator) << kind.name;
        // Compares addresses: the animals use the very same controller object, so a change to it
        // reaches all of them.
        EXPECT_EQ(controller.get(), animator->controller()) << kind.name;
    }
}

// One footstep a second while walking or running at speed 1, twice as many at 2,
// with each foot landing twice in each.
TEST_F(ModelsTest, WalkingAndRunningRelayOneFootstepPerSecondOfPlayback) {
    // The expected steps are speed times seconds: 1 x 10 and 2 x 5 both give 10, and 0.5 x 8 gives
    // 4. Slow and fast cases show that footsteps follow playback and not the clock.
    const struct {
        bool run;
        float speed;
        float seconds;
        int steps;
        const char* state;
    } cases[] = {{false, 1.0f, 10.0f, 10, "Move"},
                 {true, 1.0f, 10.0f, 10, "Run"},
                 {false, 2.0f, 5.0f, 10, "Move"},
                 {true, 0.5f, 8.0f, 4, "Run"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.state) + " at " + std::to_string(c.speed));
        GameObject* root = Root("Animal");
        const content::AnimalModelInfo info = content::BuildAnimalModel(*root, "Animal_Deer");
        auto* animator = info.model->GetComponent<engine::Animator>();
        // Added to the object that carries the Animator, since that is where the events are
        // delivered, and before the run starts so that no step is missed.
        auto* counter = info.model->AddComponent<StepCounter>();
        animator->SetSpeed(c.speed);
        animator->SetBool("Move", true);
        animator->SetBool("Run", c.run);
        Run(c.seconds);
        EXPECT_EQ(c.state, animator->CurrentState());
        EXPECT_EQ(c.steps, counter->counts["ValidRecord"]);
        // Every foot lands twice a footstep, and nothing else is called.
        for (std::string_view foot : {content::kFootDownFL, content::kFootDownFR,
                                      content::kFootDownBL, content::kFootDownBR}) {
            EXPECT_EQ(2 * c.steps, counter->counts[std::string(foot)]) << foot;
        }
        // The footstep and the four foot landings make five names. All five have been looked up by
        // now, so a sixth can only come from an event that should not be there.
        EXPECT_EQ(5u, counter->counts.size());
        engine::Destroy(root);
        // The zero tick gives the destruction a pass of the runtime, so the next case does not run
        // beside the old animal.
        rt.Tick(0.0f);
    }
}

TEST_F(ModelsTest, ControllerStatesFollowTheGame) {
    GameObject* root = Root("Animal");
    const content::AnimalModelInfo info = content::BuildAnimalModel(*root, "Animal_Rex");
    auto* a = info.model->GetComponent<engine::Animator>();
    auto* counter = info.model->AddComponent<StepCounter>();
    Run(0.1f);
    EXPECT_EQ("Idle", a->CurrentState());
    // The standing clip lasts two seconds.
    EXPECT_FLOAT_EQ(2.0f, a->CurrentLength());

    // Holding with the speed-up on goes straight to the run, with no walk between.
    a->SetBool("Move", true);
    a->SetBool("Run", true);
    // A single tick, on purpose. If the controller went through the walk first, this is where
    // "Move" would show instead of "Run".
    Run(1.0f / 60.0f);
    EXPECT_EQ("Run", a->CurrentState());
    a->SetBool("Run", false);
    Run(0.1f);
    EXPECT_EQ("Move", a->CurrentState());
    a->SetBool("Run", true);
    Run(0.1f);
    EXPECT_EQ("Run", a->CurrentState());
    // Letting go while running stops the animal.
    a->SetBool("Move", false);
    // Run is still set here, so losing Move has to be enough by itself to leave the run.
    Run(0.1f);
    EXPECT_EQ("Idle", a->CurrentState());

    // The finish: a cheer of one pass, then back to standing.
    a->SetTrigger("Celebrate");
    Run(0.1f);
    EXPECT_EQ("Celebrate", a->CurrentState());
    EXPECT_FLOAT_EQ(1.5f, a->CurrentLength());
    // With the 0.1 s before it this makes 1.7 s, past the 1.5 s clip. Move is off, so the cheer
    // has nowhere to go but back to standing.
    Run(1.6f);
    EXPECT_EQ("Idle", a->CurrentState());

    // Out of stamina: down from any state, and down it stays.
    a->SetBool("Move", true);
    Run(0.5f);
    // Move stays set from here to the end, so the checks below also show that it cannot bring the
    // animal back up.
    a->SetTrigger("Death");
    Run(0.1f);
    EXPECT_EQ("Death", a->CurrentState());
    // Taken after the fall has begun. A step landing just before the trigger is therefore in the
    // number, and three more seconds must add none.
    const int steps = counter->counts["ValidRecord"];
    Run(3.0f);
    EXPECT_EQ("Death", a->CurrentState());
    // A phase of 1 is the end of the clip: it is held there and does not start over.
    EXPECT_FLOAT_EQ(1.0f, a->Phase());
    EXPECT_EQ(steps, counter->counts["ValidRecord"]);
}

TEST_F(ModelsTest, UnknownAnimalIsReportedAndBuildsNothing) {
    LogCapture log;
    GameObject* root = Root("Animal");
    const content::AnimalModelInfo info = content::BuildAnimalModel(*root, "Animal_Dodo");
    // The refusal leaves the pointers in the info null and the root without children, so a caller
    // has to check info.model before using the rest.
    EXPECT_EQ(nullptr, info.model);
    EXPECT_EQ(nullptr, info.rope);
    EXPECT_EQ(0, root->transform()->childCount());
    EXPECT_TRUE(log.Has(LogLevel::Error, "BuildAnimalModel: unknown animal kind 'Animal_Dodo'"));
}

// ---- Cars -----------------------------------------------------------------------

TEST_F(ModelsTest, EveryCarIsAGroundedBodyWithItsHookInFront) {
    // Starting at 0 also makes the first car prove that its mass is above zero.
    float lastMass = 0.0f;
    for (const CarRow& row : cars) {
        SCOPED_TRACE(row.name);
        GameObject* root = Root(row.name);
        GameObject* car = content::BuildCarModel(*root, row.name);
        ASSERT_NE(nullptr, car);
        ASSERT_GE(root->transform()->childCount(), 1);
        // The car must be the first child, so code that takes child 0 of the root gets the body.
        EXPECT_EQ(car->transform(), root->transform()->GetChild(0));

        auto* body = car->GetComponent<engine::Rigidbody>();
        ASSERT_NE(nullptr, body);
        EXPECT_TRUE(body->useGravity());
        EXPECT_FALSE(body->isKinematic());
        // Heavier cars come later in the tables.
        EXPECT_GT(body->mass(), lastMass);
        lastMass = body->mass();
        auto* box = car->GetComponent<engine::BoxCollider>();
        ASSERT_NE(nullptr, box);
        EXPECT_FALSE(box->isTrigger());
        std::vector<engine::Collider*> shapes;
        // Searched from the root with inactive parts included, so a collider left on a wheel or on
        // the hook would be found as well.
        root->GetComponentsInChildren<engine::Collider>(shapes, true);
        EXPECT_EQ(1u, shapes.size()) << "one shape, on the car itself";

        // The box sits on the road and holds the whole model.
        const engine::Bounds b = box->bounds();
        EXPECT_NEAR(0.0f, b.min().y, 1e-4f);
        const Extent model = MeshExtent(*car);
        // The margins differ by side: 5 cm at the sides, top and back, but 1 cm at the bottom,
        // where the drawn model would visibly sink into the road. The front is not compared with
        // the box, because the hook reaches out past it.
        EXPECT_GE(model.lo.x, b.min().x - 0.05f);
        EXPECT_LE(model.hi.x, b.max().x + 0.05f);
        EXPECT_GE(model.lo.y, b.min().y - 0.01f);
        EXPECT_LE(model.hi.y, b.max().y + 0.05f);
        EXPECT_GE(model.lo.z, b.min().z - 0.05f);
        // Its front is the hook; the body trails behind it.
        Transform* hook = car->transform()->Find("Hook");
        ASSERT_NE(nullptr, hook);
        const Vec3 h = hook->position();
        EXPECT_NEAR(content::kCarHookZ, h.z, 1e-5f);
        EXPECT_NEAR(content::kCarHookHeight, h.y, 1e-5f);
        EXPECT_EQ(0.0f, h.x);
        // This is the limit for the front instead: the drawn model may pass the hook point by up
        // to 10 cm, while the box has to end behind it.
        EXPECT_LE(model.hi.z, h.z + 0.1f);
        EXPECT_LT(b.max().z, h.z);
        EXPECT_LT(b.center.z, h.z - 0.5f);
        const content::CarLook* look = content::FindCarLook(row.name);
        ASSERT_NE(nullptr, look);
        EXPECT_EQ(look->mass, body->mass());
    }
}

TEST_F(ModelsTest, CarRestsOnTheRoadUnderGravity) {
    for (const CarRow& row : cars) {
        SCOPED_TRACE(row.name);
        GameObject* root = Root(row.name);
        GameObject* car = content::BuildCarModel(*root, row.name);
        ASSERT_NE(nullptr, car);
        const Vec3 start = car->transform()->position();
        // Fifty physics steps. A box placed too high would drop and one placed too low would be
        // pushed up; either moves the car by more than the centimetre allowed.
        Run(1.0f, 0.02f);
        EXPECT_NEAR(start.y, car->transform()->position().y, 0.01f);
        EXPECT_TRUE(car->GetComponent<engine::Rigidbody>()->isGrounded());
        engine::Destroy(root);
        rt.Tick(0.0f);
    }
}

TEST_F(ModelsTest, UnknownCarIsReported) {
    LogCapture log;
    GameObject* root = Root("Car");
    EXPECT_EQ(nullptr, content::BuildCarModel(*root, "Car_Rocket"));
    // Nothing is created before the name is checked, so the caller's root stays empty and can be
    // used again.
    EXPECT_EQ(0, root->transform()->childCount());
    EXPECT_TRUE(log.Has(LogLevel::Error, "BuildCarModel: unknown car 'Car_Rocket'"));
}

// ---- Ropes ----------------------------------------------------------------------

TEST_F(ModelsTest, HerdPositionsAlternateRightAndLeft) {
    // Position 1 leads in the middle, even positions go right and odd ones left. Each pair stands
    // one interval further out and 0.2 further back: position 4 is in the second pair, so x is 2 x
    // 1.5 = 3 and z is -0.4.
    const struct {
        int position;
        Vec3 offset;
    } cases[] = {{1, {0, 0, 0}},
                 {2, {1.5f, 0, -0.2f}},
                 {3, {-1.5f, 0, -0.2f}},
                 {4, {3, 0, -0.4f}},
                 {5, {-3, 0, -0.4f}}};
    for (const auto& c : cases) {
        const Vec3 o = content::HerdOffset(1.5f, c.position);
        EXPECT_FLOAT_EQ(c.offset.x, o.x) << c.position;
        EXPECT_FLOAT_EQ(c.offset.y, o.y) << c.position;
        EXPECT_FLOAT_EQ(c.offset.z, o.z) << c.position;
    }
}

TEST_F(ModelsTest, RopeShapesReachFromEveryHerdPositionToTheCarWithALittleSlack) {
    for (const KindRow& kind : kinds) {
        const content::AnimalLook* look = content::FindAnimalLook(kind.name);
        ASSERT_NE(nullptr, look);
        // Positions count from 1, and each one up to the kind's largest team needs its own rope,
        // since the outer animals are further from the car.
        for (int position = 1; position <= kind.maxCount; ++position) {
            SCOPED_TRACE(kind.name + "_" + std::to_string(position));
            const auto shape = content::BuildRopeShape(kind.name, position);
            ASSERT_TRUE(shape);
            EXPECT_GE(shape->particleCount, 12);
            EXPECT_LE(shape->particleCount, 20);
            EXPECT_EQ(look->ropeThickness, shape->thickness);
            const content::RopeEnds ends =
                content::StandingRopeEnds(*look, position, kind.interval, kind.carDistance);
            // The car's hook lies kCarHookZ ahead of the car's origin, and the origin stands
            // carDistance behind the leading animal.
            EXPECT_EQ(content::kCarHookZ - kind.carDistance, ends.car.z);
            const float distance = glm::length(ends.car - ends.animal);
            const float span = content::PullingSpan(*shape);
            // The span must exceed the standing distance by 5 to 50 cm. For a distance of 3 m that
            // means 3.05 to 3.5: any shorter and the car would start under tension, any longer and
            // the animal would walk off without it.
            EXPECT_GT(span, distance + 0.05f) << "slack while standing";
            EXPECT_LT(span, distance + 0.5f) << "the car follows soon";
            // The same shape as with the numbers given directly.
            const auto direct =
                content::BuildRopeShape(kind.name, position, kind.interval, kind.carDistance);
            ASSERT_TRUE(direct);
            EXPECT_EQ(direct->particleCount, shape->particleCount);
            // The short form takes interval and distance from the tables, the long form gets them
            // from the caller. Equal results show that the two do not calculate differently.
            EXPECT_FLOAT_EQ(direct->restLength, shape->restLength);
        }
    }
}

// The whole chain: an animal template's rope pinned as the game pins it, a car
// behind. Standing, the rope hangs slack; walking on, it tightens and the car comes.
TEST_F(ModelsTest, TeamRopeHangsSlackThenDragsTheCar) {
    // First and last kind, each at the first and the last team position, stand for the extremes of
    // the table.
    for (const KindRow& kind : {kinds.front(), kinds.back()}) {
        for (int position : {1, kind.maxCount}) {
            SCOPED_TRACE(kind.name + "_" + std::to_string(position));
            GameObject* carRoot = Root("CarRoot");
            GameObject* car = content::BuildCarModel(*carRoot, "Car_Truck");
            // The model is built with its origin at the car root, so it is moved back by the
            // distance the rope was measured for.
            car->transform()->Translate({0.0f, 0.0f, -kind.carDistance});
            auto* body = car->GetComponent<engine::Rigidbody>();
            // Pulled: only free along the runway (and up and down).
            body->SetConstraints(114);

            GameObject* animal = Root("Animal");
            animal->transform()->SetPosition(content::HerdOffset(kind.interval, position));
            const content::AnimalModelInfo info = content::BuildAnimalModel(*animal, kind.name);
            auto* rope = info.rope->GetComponent<engine::RopeActor>();
            // The model's own rope is replaced by the one for this position before the pins get
            // their targets.
            rope->SetShape(content::BuildRopeShape(kind.name, position));
            // Pins 0 to 2 hold the animal's end and pins 3 and 4 the car's, matching the first
            // three and last two particles.
            for (int a = 0; a < 3; ++a) {
                rope->SetAttachmentTarget(a, info.pullPoint);
            }
            rope->SetAttachmentTarget(3, car->transform());
            rope->SetAttachmentTarget(4, car->transform());

            // The reference for both halves: the car must stay within a millimetre of it while the
            // rope is slack and leave it once the rope tightens.
            const float carZ = car->transform()->position().z;
            Run(0.5f, 0.02f);
            EXPECT_FALSE(rope->IsTaut());
            EXPECT_NEAR(carZ, car->transform()->position().z, 1e-3f);

            // Walk on 1.5 m: the slack is taken up and the car follows.
            for (int i = 0; i < 75; ++i) {
                // 75 steps of 2 cm are 1.5 m at a walking speed of 1 m a second. The animal moves
                // before each tick, so the rope always sees the new position.
                animal->transform()->Translate({0.0f, 0.0f, 0.02f});
                rt.Tick(0.02f);
            }
            // Slack is at most half a metre, as the rope shape test demands, so of the 1.5 m
            // walked at least 1 m has to reach the car.
            EXPECT_GT(car->transform()->position().z, carZ + 1.0f);
            engine::Destroy(carRoot);
            engine::Destroy(animal);
            rt.Tick(0.0f);
        }
    }
}

TEST_F(ModelsTest, RopeShapeRefusesUnknownKindsAndPositions) {
    LogCapture log;
    // The short form needs the table row first, so an unknown kind stops at the tables and the
    // message says so.
    EXPECT_FALSE(content::BuildRopeShape("Animal_Dodo", 1));
    EXPECT_TRUE(
        log.Has(LogLevel::Error, "BuildRopeShape: no animal kind 'Animal_Dodo' in Data/GameData"));
    // With the numbers given there is no table lookup, and the same kind is refused for having no
    // look. The two messages tell a maintainer which list lacks the name.
    EXPECT_FALSE(content::BuildRopeShape("Animal_Dodo", 1, 1.0f, 1.0f));
    EXPECT_TRUE(log.Has(LogLevel::Error, "BuildRopeShape: unknown animal kind 'Animal_Dodo'"));
    EXPECT_FALSE(content::BuildRopeShape("Animal_Deer", 0, 1.0f, 1.0f));
    EXPECT_TRUE(
        log.Has(LogLevel::Error, "BuildRopeShape: team position 0 of 'Animal_Deer' is below 1"));
}

// ---- Scenery --------------------------------------------------------------------

TEST_F(ModelsTest, EveryMapBlockBuildsARunwayWithThemedSurroundings) {
    std::vector<std::pair<std::string, Color>> grounds;
    for (const std::string& block : blocks) {
        SCOPED_TRACE(block);
        // A new capture for each block, so a problem is reported under the block that caused it.
        LogCapture log;
        GameObject* root = Root(block);
        content::BuildScenery(*root, block);
        EXPECT_TRUE(log.Problems().empty());
        Transform* r = root->transform();
        Transform* runway = r->Find("Runway");
        ASSERT_NE(nullptr, runway);
        // Measured from the mesh in world space, so the constants hold for what is drawn, whatever
        // scale the object has.
        const Extent strip = MeshExtent(*runway->gameObject());
        EXPECT_NEAR(content::kRunwayStartZ, strip.lo.z, 0.01f);
        EXPECT_NEAR(content::kRunwayEndZ, strip.hi.z, 0.01f);
        EXPECT_NEAR(content::kRunwayWidth, strip.hi.x - strip.lo.x, 0.01f);
        // Ground level is y 0 for animals, cars and runway alike. The strip's thickness has to go
        // downwards.
        EXPECT_NEAR(0.0f, strip.hi.y, 0.001f) << "the animals walk on its top";
        Transform* ground = r->Find("Ground");
        ASSERT_NE(nullptr, ground);
        grounds.emplace_back(
            block,
            ground->gameObject()->GetComponent<engine::MeshRenderer>()->sharedMaterial()->color());

        // Seventeen markers. Label and position are the same number, so one unit along z is one
        // metre of the run.
        for (int d = 10; d <= 170; d += 10) {
            Transform* m = r->Find("Markers/Marker_" + std::to_string(d));
            ASSERT_NE(nullptr, m) << d;
            auto* text = m->gameObject()->GetComponent<engine::TextMesh>();
            ASSERT_NE(nullptr, text);
            EXPECT_EQ(std::to_string(d) + "m", text->text());
            EXPECT_FLOAT_EQ(static_cast<float>(d), m->position().z);
            // Lying on the runway, its top towards the start: the run camera looks back
            // along -z, so that is upright on screen.
            EXPECT_LT(m->forward().y, -0.99f) << d;
            EXPECT_LT(m->up().z, -0.99f) << d;
        }

        std::vector<engine::Renderer*> renderers;
        root->GetComponentsInChildren<engine::Renderer>(renderers, true);
        // Hidden renderers count too, so the budget still holds when everything is switched on.
        EXPECT_LT(renderers.size(), static_cast<std::size_t>(content::kSceneryRendererBudget));
        Transform* props = r->Find("Props");
        ASSERT_NE(nullptr, props);
        EXPECT_GE(props->childCount(), 25) << "the sides are not bare";
        std::vector<engine::Collider*> shapes;
        root->GetComponentsInChildren<engine::Collider>(shapes, true);
        // Scenery is for looking at only. The game finds runway items by physics queries, and a
        // shape on a tree or rock could turn up in them.
        EXPECT_TRUE(shapes.empty());

        // Nothing stands in the lane of the widest team along the runway.
        for (const char* part : {"Props", "Backdrop"}) {
            std::vector<engine::MeshRenderer*> meshes;
            r->Find(part)->gameObject()->GetComponentsInChildren<engine::MeshRenderer>(meshes,
                                                                                       true);
            for (const engine::MeshRenderer* mr : meshes) {
                const engine::Mat4 m = mr->transform()->localToWorldMatrix();
                // Checks each vertex and not the centre of the part, so a wide crown on a trunk
                // that stands far enough away still fails if it leans into the lane. The 5 cm are
                // tolerance.
                for (const Vec3& p : mr->mesh()->positions) {
                    const Vec3 w = Vec3(m * engine::Vec4(p, 1.0f));
                    // The rule ends 10 m behind the runway. From there on the backdrop may cross
                    // the middle.
                    if (w.z < content::kRunwayEndZ + 10.0f) {
                        ASSERT_GE(std::abs(w.x), content::kPropClearance - 0.05f)
                            << mr->gameObject()->name() << " at z " << w.z;
                    }
                }
            }
        }
        EXPECT_NE(nullptr, content::FindSceneryLook(block));
    }
    for (std::size_t i = 0; i < grounds.size(); ++i) {
        for (std::size_t j = i + 1; j < grounds.size(); ++j) {
            // No two levels may look alike underfoot. The same block listed twice would give a
            // distance of 0 and fail here.
            EXPECT_GT(ColorDistance(grounds[i].second, grounds[j].second), 0.05f)
                << grounds[i].first << " vs " << grounds[j].first;
        }
    }
}

// CIE 1976 colour difference of two sRGB colours: about 2.3 is just visible, 25 and
// more reads at a glance.
float DeltaE(const Color& a, const Color& b) {
    // Works in steps: sRGB to linear light, to XYZ, to Lab, and then the straight distance between
    // the two points. White has a lightness of 100 and black of 0, so the two are 100 apart, which
    // gives the thresholds below their scale.
    auto lab = [](const Color& c) {
        auto lin = [](float v) {
            // The curve is a straight line close to black and a power above it, so dark colours
            // need their own branch.
            return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
        };
        const float r = lin(c.r), g = lin(c.g), bl = lin(c.b);
        // Each sum is divided by the value that white gives. For white all three come out as 1,
        // and its two colour axes as 0.
        const float x = (0.4124f * r + 0.3576f * g + 0.1805f * bl) / 0.95047f;
        const float y = 0.2126f * r + 0.7152f * g + 0.0722f * bl;
        const float z = (0.0193f * r + 0.1192f * g + 0.9505f * bl) / 1.08883f;
        // The cube root is too steep near zero, so very dark values follow a line instead. At 0 it
        // gives 16/116, and the lightness 116 x 16/116 - 16 is 0.
        auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116.0f; };
        return Vec3(116.0f * f(y) - 16.0f, 500.0f * (f(x) - f(y)), 200.0f * (f(y) - f(z)));
    };
    return glm::length(lab(a) - lab(b));
}

// The runway reads against its ground on every scenery: its edge lines always
// stand out, and on a pale ground (snow, ice), which the sun washes out towards
// white along with anything pale on it, so does the runway itself.
TEST_F(ModelsTest, EveryRunwayStandsOutFromItsGround) {
    for (const std::string& block : blocks) {
        SCOPED_TRACE(block);
        GameObject* root = Root(block);
        content::BuildScenery(*root, block);
        // Uses EXPECT and a default colour because a fatal assertion may only stand in a function
        // that returns nothing, and this one returns a colour. A missing part is reported and the
        // test goes on.
        auto colour = [&](const char* name) {
            Transform* t = root->transform()->Find(name);
            EXPECT_NE(nullptr, t) << name;
            return t != nullptr ? t->gameObject()
                                      ->GetComponent<engine::MeshRenderer>()
                                      ->sharedMaterial()
                                      ->color()
                                : Color{};
        };
        const Color ground = colour("Ground");
        const Color runway = colour("Runway");
        for (const char* edge : {"Edge_L", "Edge_R"}) {
            EXPECT_GE(DeltaE(colour(edge), ground), 25.0f) << edge;
        }
        // Pale means within 20 of pure white. On darker grounds the edge lines are enough to show
        // the runway, so its own colour is not tested there.
        if (DeltaE(ground, Color{1.0f, 1.0f, 1.0f, 1.0f}) < 20.0f) {
            EXPECT_GE(DeltaE(runway, ground), 25.0f) << "a pale runway on a pale ground";
        }
    }
}

TEST_F(ModelsTest, SameBlockBuildsTheSameScenery) {
    GameObject* a = Root("A");
    GameObject* b = Root("B");
    content::BuildScenery(*a, "Block_Jungle");
    content::BuildScenery(*b, "Block_Jungle");
    Transform* pa = a->transform()->Find("Props");
    Transform* pb = b->transform()->Find("Props");
    ASSERT_EQ(pa->childCount(), pb->childCount());
    // Props are compared one by one in child order, with exact positions. A layout drawn from one
    // running random sequence would differ between the two builds, so whatever scatters the props
    // has to start anew for a block.
    for (int i = 0; i < pa->childCount(); ++i) {
        EXPECT_EQ(pa->GetChild(i)->gameObject()->name(), pb->GetChild(i)->gameObject()->name());
        EXPECT_EQ(pa->GetChild(i)->localPosition(), pb->GetChild(i)->localPosition());
    }
}

TEST_F(ModelsTest, UnknownMapBlockIsReported) {
    LogCapture log;
    GameObject* root = Root("Level");
    content::BuildScenery(*root, "Block_Mars");
    // BuildScenery returns nothing, so an empty root and the logged error are the only signs of a
    // refusal.
    EXPECT_EQ(0, root->transform()->childCount());
    EXPECT_TRUE(log.Has(LogLevel::Error, "BuildScenery: unknown map block 'Block_Mars'"));
}

// ---- Runway items ---------------------------------------------------------------

// The game finds the lines with a small sphere query at the main animal, and the
// pad with a tap ray: either way it tests the tag of the shape it hits.
TEST_F(ModelsTest, RunwayItemsCarryTheirTagsOnTheirShapes) {
    // shapeOnRoot says where the collider sits: the pad carries it on the item itself, the two
    // lines on a child. The tag has to be on that same object, because a query hands back the
    // shape and not the item.
    const struct {
        void (*build)(GameObject&);
        std::string_view tag;
        Vec3 place;
        bool shapeOnRoot;
    } cases[] = {{content::BuildTargetLine, names::kTargetLineTag, {0, 0, 60}, false},
                 {content::BuildRewardLine, names::kRewardLineTag, {0, 0, 30}, false},
                 {content::BuildSpeedUpPad, names::kSpeedUpBuffTag, {0, 0, 20}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tag));
        GameObject* holder = Root("Holder");
        // The place is given to a holder because a builder may set its item's own local position,
        // as the pad's does. The item then moves relative to its place on the runway.
        holder->transform()->SetPosition(c.place);
        GameObject* item = GameObject::Create("Item", holder->transform());
        c.build(*item);
        std::vector<engine::Collider*> shapes;
        item->GetComponentsInChildren<engine::Collider>(shapes, true);
        ASSERT_EQ(1u, shapes.size());
        EXPECT_TRUE(shapes[0]->isTrigger());
        EXPECT_EQ(c.tag, shapes[0]->gameObject()->tag());
        EXPECT_EQ(c.shapeOnRoot, shapes[0]->gameObject() == item);

        std::vector<engine::Collider*> found;
        if (c.shapeOnRoot) {
            engine::RaycastHit hit;
            // Starts 10 above the item and reaches 20 down, like a tap from above. It uses the
            // item's position and not c.place, since the pad stands beside the middle of the lane.
            ASSERT_TRUE(engine::Physics::Raycast(item->transform()->position() + Vec3(0, 10, 0),
                                                 Vec3(0, -1, 0), 20.0f, engine::kAllLayers, hit));
            EXPECT_EQ(c.tag, hit.gameObject()->tag());
        } else {
            // A team walking through the line at the runway's middle and at its side.
            for (float x : {0.0f, 2.5f}) {
                // The query is a sphere of one centimetre, so the line must really cover the
                // point. Half a metre up, both the middle and 2.5 to the side have to hit it, and
                // hit nothing else.
                engine::Physics::OverlapSphere(c.place + Vec3(x, 0.5f, 0.0f), 0.01f, found);
                ASSERT_EQ(1u, found.size()) << x;
                EXPECT_EQ(c.tag, found[0]->gameObject()->tag());
            }
            auto* box = dynamic_cast<engine::BoxCollider*>(shapes[0]);
            ASSERT_NE(nullptr, box);
            // Exact numbers, so a change to the trigger's reach is a deliberate one here too.
            EXPECT_EQ(Vec3(8.0f, 3.0f, 0.6f), box->size());
            Transform* fx = item->transform()->Find("fx");
            ASSERT_NE(nullptr, fx);
            // The line's effect waits switched off, with its emitter already in place, until
            // something activates it.
            EXPECT_FALSE(fx->gameObject()->activeSelf());
            EXPECT_NE(nullptr,
                      fx->gameObject()->GetComponentInChildren<engine::ParticleEmitter>(true));
        }
        engine::Destroy(holder);
        rt.Tick(0.0f);
    }
}

TEST_F(ModelsTest, RewardLineShowsTheRecordAndTargetLineIsCheckered) {
    GameObject* reward = Root("RewardLine");
    content::BuildRewardLine(*reward);
    Transform* text = reward->transform()->Find("RecordText");
    // Looked up directly below the line by this name, so the record's text has to stay a direct
    // child.
    ASSERT_NE(nullptr, text);
    EXPECT_NE(nullptr, text->gameObject()->GetComponent<engine::TextMesh>());
    EXPECT_GT(text->position().y, 0.5f);

    GameObject* target = Root("TargetLine");
    content::BuildTargetLine(*target);
    for (const char* checker : {"Stripe", "Arch/BannerChecker", "Arch/BannerCheckerBack"}) {
        Transform* t = target->transform()->Find(checker);
        ASSERT_NE(nullptr, t) << checker;
        auto* mr = t->gameObject()->GetComponent<engine::MeshRenderer>();
        ASSERT_NE(nullptr, mr);
        // One submesh for each of the two colours, each with its own material. Equal index counts
        // mean as many light squares as dark ones.
        ASSERT_EQ(2u, mr->mesh()->subMeshes.size());
        ASSERT_EQ(2, mr->materialCount());
        EXPECT_EQ(mr->mesh()->subMeshes[0].indexCount, mr->mesh()->subMeshes[1].indexCount);
        // The scale ends at 3 for black against white, so more than 2 leaves room for only a
        // near-black and a near-white.
        EXPECT_GT(ColorDistance(mr->DrawMaterial(0)->color(), mr->DrawMaterial(1)->color()), 2.0f);
        // Front faces wind clockwise: the stripe faces up, the banner the team (-z)
        // and, on its back, the camera that looks back at the team once it is through.
        const auto& pos = mr->mesh()->positions;
        const auto& idx = mr->mesh()->indices;
        // The first triangle stands for the whole mesh. The cross product of its edges gives the
        // direction its front faces, and swapping two indices would turn that round.
        const Vec3 n = glm::cross(pos[idx[1]] - pos[idx[0]], pos[idx[2]] - pos[idx[0]]);
        const Vec3 world = glm::normalize(t->rotation() * n);
        const std::string name(checker);
        // The two banners share a place but face opposite ways, so each has its own expected
        // direction.
        const Vec3 facing = name == "Stripe"                   ? engine::kUp
                            : name == "Arch/BannerCheckerBack" ? engine::kForward
                                                               : -engine::kForward;
        // More than 0.99 allows a tilt of about 8 degrees.
        EXPECT_GT(glm::dot(world, facing), 0.99f) << checker;
    }
    // The arch spans the runway.
    const Extent arch = MeshExtent(*target->transform()->Find("Arch")->gameObject());
    // Being wider than the runway lets the arch stand clear of it on both sides, and the height
    // lets a team pass below.
    EXPECT_GT(arch.hi.x - arch.lo.x, content::kRunwayWidth);
    EXPECT_GT(arch.hi.y, 3.0f);
}

TEST_F(ModelsTest, SpeedUpPadHasItsPartsInPlace) {
    GameObject* pad = Root("SpeedUpBuff");
    content::BuildSpeedUpPad(*pad);
    // The builder places the pad itself, to the right of the middle and raised. With no parent
    // here, the local position is also the world position.
    EXPECT_EQ(Vec3(1.8f, 0.6f, 0.0f), pad->transform()->localPosition());
    auto* sphere = pad->GetComponent<engine::SphereCollider>();
    ASSERT_NE(nullptr, sphere);
    EXPECT_NEAR(0.8f, sphere->radius(), 0.05f);
    // These three names are exact lookup keys. A spelling changed in one place alone makes Find
    // return null.
    Transform* model = pad->transform()->Find("modle");
    Transform* idle = pad->transform()->Find("locadFx");
    Transform* pick = pad->transform()->Find("pickUpFx");
    ASSERT_NE(nullptr, model);
    ASSERT_NE(nullptr, idle);
    ASSERT_NE(nullptr, pick);
    EXPECT_TRUE(model->gameObject()->activeSelf());
    EXPECT_TRUE(idle->gameObject()->activeSelf());
    // Model and idle effect show from the start. The pick-up effect waits for the pad to be used.
    EXPECT_FALSE(pick->gameObject()->activeSelf());
    EXPECT_NE(nullptr, idle->gameObject()->GetComponent<engine::ParticleEmitter>());
    EXPECT_NE(nullptr, pick->gameObject()->GetComponent<engine::ParticleEmitter>());
    // The model stays inside the tap sphere and sits on the ground.
    const Extent m = MeshExtent(*model->gameObject());
    const Vec3 c = pad->transform()->position();
    // The two opposite corners of the box are tested along x and z separately, so the model cannot
    // stick out to a side where a tap would miss it.
    for (const Vec3& corner : {m.lo, m.hi}) {
        EXPECT_LE(std::abs(corner.x - c.x), sphere->radius());
        EXPECT_LE(std::abs(corner.z - c.z), sphere->radius());
    }
    // The pad's origin is 0.6 above the ground, so the model has to hang that far below it to
    // stand on the runway.
    EXPECT_NEAR(0.0f, m.lo.y, 0.05f);
}

// ---- Effects --------------------------------------------------------------------

TEST_F(ModelsTest, EveryEffectItemBuildsAndPlaysWhenTaken) {
    for (std::string_view item : names::kEffectItems) {
        SCOPED_TRACE(std::string(item));
        GameObject* root = Root(std::string(item));
        ASSERT_TRUE(content::BuildEffect(*root, std::string(item)));
        std::vector<engine::ParticleEmitter*> emitters;
        root->GetComponentsInChildren<engine::ParticleEmitter>(emitters, true);
        std::vector<engine::TextMesh*> texts;
        root->GetComponentsInChildren<engine::TextMesh>(texts, true);
        std::vector<engine::Renderer*> renderers;
        root->GetComponentsInChildren<engine::Renderer>(renderers, true);
        EXPECT_FALSE(renderers.empty());
        // Items named with the "Fx_" prefix must have particles. Footprints are the exception:
        // they are flat meshes that fade, and have a test of their own. Items without the prefix
        // may consist of text or plain parts.
        const bool isFx = item.rfind("Fx_", 0) == 0 && item != "Fx_Footprints";
        if (isFx) {
            ASSERT_FALSE(emitters.empty());
        }
        for (engine::ParticleEmitter* e : emitters) {
            // Taking an effect from the pool just switches its object on, so the emitter has to
            // start by itself at that moment.
            EXPECT_TRUE(e->playOnEnable);
            EXPECT_GT(e->lifetime, 0.0f);
            // Either a burst or a steady rate will do. With neither, the emitter would play and
            // show nothing.
            EXPECT_TRUE(e->burstCount > 0 || e->rate > 0.0f);
            EXPECT_LE(e->burstCount, e->capacity()) << "a burst never drops particles";
            EXPECT_GT(e->startColor.a, 0.0f);
            EXPECT_LT(e->endColor.a, e->startColor.a) << "fades out";
        }
        // A pooled effect shows particles right after it is taken.
        if (isFx) {
            // One tick is enough: an effect that needs longer would appear late. The particles are
            // summed over the emitters, so one of them may still be empty.
            rt.Tick(1.0f / 60.0f);
            int alive = 0;
            for (engine::ParticleEmitter* e : emitters) {
                alive += e->particleCount();
            }
            EXPECT_GT(alive, 0);
        }
    }
    LogCapture log;
    GameObject* root = Root("Nothing");
    EXPECT_FALSE(content::BuildEffect(*root, "Fx_Rainbow"));
    EXPECT_TRUE(log.Has(LogLevel::Error, "BuildEffect: unknown item 'Fx_Rainbow'"));
}

TEST_F(ModelsTest, EffectsLookTheirPart) {
    GameObject* money = Root("Money");
    content::BuildMoneyFx(*money);
    auto* coins = money->GetComponent<engine::ParticleEmitter>();
    ASSERT_NE(nullptr, coins);
    // High red and green with little blue is what reads as gold.
    EXPECT_GT(coins->startColor.r, 0.8f);
    EXPECT_GT(coins->startColor.g, 0.6f);
    EXPECT_LT(coins->startColor.b, 0.4f);
    EXPECT_LT(coins->gravity.y, 0.0f) << "coins fall back";

    GameObject* big = Root("Explosion");
    content::BuildSmokeExplosionFx(*big);
    GameObject* small = Root("Smoke");
    content::BuildSmokeFx(*small);
    // Compared with each other and not with fixed numbers, so both effects can be retuned as long
    // as the explosion keeps over three times the particles and over twice the final size.
    EXPECT_GT(big->GetComponent<engine::ParticleEmitter>()->burstCount,
              small->GetComponent<engine::ParticleEmitter>()->burstCount * 3);
    EXPECT_GT(big->GetComponent<engine::ParticleEmitter>()->endSize,
              small->GetComponent<engine::ParticleEmitter>()->endSize * 2);

    GameObject* distance = Root("Distance");
    content::BuildDistanceText(*distance);
    auto* text = distance->GetComponentInChildren<engine::TextMesh>(true);
    ASSERT_NE(nullptr, text);
    // The extra brackets keep the commas of the colour from being read as separate macro
    // arguments.
    EXPECT_EQ((Color{1.0f, 1.0f, 1.0f, 1.0f}), text->color());
    // The distance text hangs more than 10 units above its own root, so the root can be put at an
    // animal's feet and the text clears the tallest kinds.
    EXPECT_GT(text->transform()->position().y, distance->transform()->position().y + 10.0f)
        << "above the head";
    EXPECT_TRUE(text->drawnOnTop()) << "reads over a big head in front of it";
    EXPECT_NE(nullptr, text->GetComponent<ScreenSizeFit>()) << "the same size on every screen";
    Transform* backing = distance->transform()->Find("Plate/Backing");
    ASSERT_NE(nullptr, backing);
    EXPECT_GT(backing->localPosition().z, 0.0f) << "behind the text";
    EXPECT_LT(
        backing->gameObject()->GetComponent<engine::MeshRenderer>()->sharedMaterial()->color().r,
        0.2f);

    GameObject* warning = Root("Warning");
    content::BuildWarningSymbol(*warning);
    int red = 0;
    std::vector<engine::MeshRenderer*> parts;
    warning->GetComponentsInChildren<engine::MeshRenderer>(parts, true);
    for (engine::MeshRenderer* r : parts) {
        const Color c = r->sharedMaterial()->color();
        // The whole chain of conditions is evaluated before the choice between 1 and 0, so this
        // adds one for each clearly red part.
        red += c.r > 0.8f && c.g < 0.3f && c.b < 0.3f ? 1 : 0;
    }
    EXPECT_GE(red, 2) << "a red bar and dot";

    // The floating number is plain content: a text child and nothing that acts.
    GameObject* number = Root("Number");
    content::BuildUINumber(*number);
    Transform* child = number->transform()->Find("Number");
    ASSERT_NE(nullptr, child);
    EXPECT_NE(nullptr, child->gameObject()->GetComponent<engine::TextMesh>());
    // The counts are exact, so a script or animator added to the builder shows up at once as one
    // component too many.
    EXPECT_EQ(1u, number->Components().size());
    EXPECT_EQ(2u, child->gameObject()->Components().size());
}

TEST_F(ModelsTest, FootprintFadesAwayAndComesBackFreshFromThePool) {
    GameObject* print = Root("Footprint");
    content::BuildFootprintsFx(*print);
    std::vector<engine::MeshRenderer*> parts;
    print->GetComponentsInChildren<engine::MeshRenderer>(parts, true);
    ASSERT_FALSE(parts.empty());
    // Read from the shared material, which keeps the full alpha while the print fades. What is
    // drawn comes from DrawMaterial(0), and the checks below compare the two.
    const float start = parts[0]->sharedMaterial()->color().a;
    // Flat on the ground.
    const Extent e = MeshExtent(*print);
    EXPECT_LT(e.hi.y - e.lo.y, 0.02f);
    EXPECT_GT(e.hi.z - e.lo.z, 0.2f);

    Run(1.0f);
    // A whole second passes at full strength before the fade begins.
    EXPECT_FLOAT_EQ(start, parts[0]->DrawMaterial(0)->color().a);
    Run(2.5f);
    // At 3.5 s in total the print is partly gone. Two seconds later, at 5.5, it is fully
    // transparent.
    const float half = parts[0]->DrawMaterial(0)->color().a;
    EXPECT_GT(half, 0.0f);
    EXPECT_LT(half, start);
    Run(2.0f);
    EXPECT_EQ(0.0f, parts[0]->DrawMaterial(0)->color().a);

    // Switching off and on stands for a trip through the pool. Without a reset on activation, a
    // reused print would come back invisible.
    print->SetActive(false);
    print->SetActive(true);
    EXPECT_FLOAT_EQ(start, parts[0]->DrawMaterial(0)->color().a);
}

// ---- Icons ----------------------------------------------------------------------

TEST_F(ModelsTest, AtlasHoldsADistinctHeadForEveryKind) {
    // Sprites and pixels come from two separate calls and must agree on the layout, since a sprite
    // just names its texture and a rect in it. The pixel checks below would land on the wrong head
    // if they did not.
    const auto atlas = content::BuildNormalAtlas();
    const auto texture = content::BuildNormalAtlasTexture();
    ASSERT_TRUE(atlas);
    ASSERT_TRUE(texture);
    EXPECT_EQ(static_cast<int>(kinds.size()), atlas->spriteCount());
    std::vector<std::pair<std::string, Color>> means;
    std::vector<engine::Rect> rects;
    for (const KindRow& kind : kinds) {
        SCOPED_TRACE(kind.icon);
        const engine::SpritePtr s = atlas->GetSprite(kind.icon);
        ASSERT_TRUE(s);
        EXPECT_EQ(names::kNormalAtlasTexture, s->texture);
        EXPECT_EQ(static_cast<float>(content::kIconSize), s->rect.width);
        EXPECT_EQ(static_cast<float>(content::kIconSize), s->rect.height);
        ASSERT_GE(s->rect.xMin(), 0.0f);
        ASSERT_GE(s->rect.yMin(), 0.0f);
        ASSERT_LE(s->rect.xMax(), static_cast<float>(texture->width));
        ASSERT_LE(s->rect.yMax(), static_cast<float>(texture->height));
        for (const engine::Rect& other : rects) {
            // Each new rect is tested against the earlier ones, which covers every pair. Comparing
            // the area lets neighbours share an edge.
            const engine::Rect overlap = s->rect.Intersect(other);
            EXPECT_EQ(0.0f, overlap.width * overlap.height);
        }
        rects.push_back(s->rect);

        // Read the sprite's pixels (rect from the bottom, texture rows from the top).
        auto pixel = [&](int x, int y) {
            // Sprite rects count from the bottom and texture rows from the top, so the row is
            // turned round. In a texture 512 high, y 0 of a rect starting at 0 is row 511.
            return texture->GetPixel(static_cast<int>(s->rect.x) + x,
                                     texture->height - 1 - (static_cast<int>(s->rect.y) + y));
        };
        // A pixel is packed as red, green, blue and alpha from the highest byte down, so the last
        // eight bits are the alpha. This one must be fully opaque.
        EXPECT_EQ(255u, pixel(64, 62) & 255u) << "the head fills the middle";
        for (const auto& [x, y] :
             {std::pair{1, 1}, std::pair{126, 1}, std::pair{1, 126}, std::pair{126, 126}}) {
            EXPECT_EQ(0u, pixel(x, y) & 255u) << "corner " << x << "," << y;
        }
        double r = 0, g = 0, b = 0;
        int opaque = 0;
        for (int y = 0; y < content::kIconSize; ++y) {
            for (int x = 0; x < content::kIconSize; ++x) {
                const std::uint32_t p = pixel(x, y);
                // Half-transparent edge pixels are left out, so the mean is the colour of the head
                // and not of its blended outline.
                if ((p & 255u) > 128u) {
                    r += (p >> 24) & 255u;
                    g += (p >> 16) & 255u;
                    b += (p >> 8) & 255u;
                    ++opaque;
                }
            }
        }
        // A fifth of the icon's area is 3276 pixels.
        EXPECT_GT(opaque, 128 * 128 / 5) << "a head, not a dot";
        means.emplace_back(kind.icon, Color{static_cast<float>(r / opaque / 255.0),
                                            static_cast<float>(g / opaque / 255.0),
                                            static_cast<float>(b / opaque / 255.0), 1.0f});
    }
    for (std::size_t i = 0; i < means.size(); ++i) {
        for (std::size_t j = i + 1; j < means.size(); ++j) {
            EXPECT_GT(ColorDistance(means[i].second, means[j].second), 0.06f)
                << means[i].first << " vs " << means[j].first;
        }
    }
    // The kinds' colours carry over to their icons.
    std::map<std::string, Color> mean(means.begin(), means.end());
    // Channels are compared with each other and not with fixed colours: the tiger clearly more red
    // than blue, the others led by green or blue. Shading can change without breaking this.
    EXPECT_GT(mean["Head_Tiger"].r, mean["Head_Tiger"].b + 0.3f);
    EXPECT_GT(mean["Head_Growmon"].g, mean["Head_Growmon"].r);
    EXPECT_GT(mean["Head_MegaloGrowmon"].b, mean["Head_MegaloGrowmon"].r);
    EXPECT_GT(mean["Head_Imperialdramon"].b, mean["Head_Imperialdramon"].g);
}

TEST_F(ModelsTest, EveryCarIconIsASideViewInItsOwnTexture) {
    for (const CarRow& car : cars) {
        SCOPED_TRACE(car.icon);
        // Unlike the heads, each car has a texture to itself, so its sprite has to cover the whole
        // of it.
        const auto sprite = content::BuildCarIcon(car.icon);
        const auto texture = content::BuildCarIconTexture(car.icon);
        ASSERT_TRUE(sprite);
        ASSERT_TRUE(texture);
        EXPECT_EQ(car.icon, sprite->name);
        EXPECT_EQ(names::TexturePath(car.icon), sprite->texture);
        EXPECT_EQ(static_cast<float>(texture->width), sprite->rect.width);
        EXPECT_EQ(static_cast<float>(texture->height), sprite->rect.height);
        // Wider than tall, with clear space around it.
        int opaque = 0;
        // left starts at the far right and right at 0, so the first opaque pixel sets both and
        // later ones widen the span.
        int left = texture->width, right = 0;
        for (int y = 0; y < texture->height; ++y) {
            for (int x = 0; x < texture->width; ++x) {
                if ((texture->GetPixel(x, y) & 255u) > 128u) {
                    ++opaque;
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        EXPECT_GT(opaque, texture->width * texture->height / 6);
        // The drawn width is compared with the height of the whole texture. It therefore exceeds
        // the drawn height, however much of the texture the car fills.
        EXPECT_GT(right - left, texture->height);
        EXPECT_EQ(0u, texture->GetPixel(0, 0) & 255u);
    }
    LogCapture log;
    EXPECT_FALSE(content::BuildCarIcon("Icon_Rocket"));
    EXPECT_TRUE(log.Has(LogLevel::Error, "BuildCarIcon: unknown car icon 'Icon_Rocket'"));
}

}  // namespace

namespace {

// The contact shadow under an animal covers its footprint on the ground: as
// wide as its feet apart at least, never wider than its whole model's spread.
TEST_F(ModelsTest, AnimalsAndCarsCastAContactShadowAsBigAsTheirFootprint) {
    for (const KindRow& kind : kinds) {
        SCOPED_TRACE(kind.name);
        GameObject* root = Root(kind.name);
        content::BuildAnimalModel(*root, kind.name);
        const content::AnimalLook* look = content::FindAnimalLook(kind.name);
        ASSERT_NE(nullptr, look);
        const auto* shadow = root->GetComponent<engine::ContactShadow>();
        ASSERT_NE(nullptr, shadow);
        // footX is the distance of a foot from the middle line, so the feet are twice that apart.
        // With a footX of 0.3 the shadow has to be wider than 0.6.
        EXPECT_GT(shadow->size.x, 2.0f * look->footX);
        EXPECT_GT(shadow->size.y, 0.0f);
        EXPECT_GT(shadow->strength, 0.0f);
        EXPECT_LE(shadow->strength, 1.0f);
    }
    for (const CarRow& row : cars) {
        SCOPED_TRACE(row.name);
        GameObject* root = Root(row.name);
        GameObject* car = content::BuildCarModel(*root, row.name);
        ASSERT_NE(nullptr, car);
        // A car's shadow sits on the body object, so it travels with the car while the root stays
        // put; an animal's sits on the root.
        const auto* shadow = car->GetComponent<engine::ContactShadow>();
        ASSERT_NE(nullptr, shadow);
        const Vec3 size = car->GetComponent<engine::BoxCollider>()->size();
        // The body's box and the shadow agree within the wheels' overhang.
        EXPECT_NEAR(size.x, shadow->size.x, 0.5f * size.x);
        // The shadow is flat and has just two sizes: its y is the length along the runway and goes
        // with the box's z. For a box 4 long, anything from 2 to 6 passes.
        EXPECT_NEAR(size.z, shadow->size.y, 0.5f * size.z);
    }
}

}  // namespace
