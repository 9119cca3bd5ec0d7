/*
 * Turns a car name into a tree of coloured primitives under one physics object. A static table
 * pairs each name, mass and box size with a build function, and both public lookups search it.
 * BuildCarModel sets up the object, its rigid body, collider and hook, then hands a CarKit to the
 * table's build function. The parts that function places go through CarKit::Part, which turns
 * heights above the road into heights relative to the hook. The swap for a model file comes after
 * the primitives, so these serve as the body when there is no file to replace them.
 */
#include "content/CarModels.h"

#include <cmath>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "content/ContentNames.h"
#include "content/ModelFiles.h"
#include "content/ModelKit.h"
#include "data/GameConfig.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Primitive.h"
#include "engine/graphics/Renderer.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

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

// Makes a new material on each call, so recolouring one part later leaves the others alone. Gloss
// is set just for the standard shader; with another shader, as in Lamp, the argument has no
// effect.
std::shared_ptr<engine::Material> Paint(const Color& color, float gloss = 0.3f,
                                        std::string_view shader = names::kStandardShader) {
    auto m = std::make_shared<engine::Material>(std::string(shader), kit::KindOfShader(shader));
    m->SetColor(color);
    if (shader == names::kStandardShader) {
        m->SetFloat("_Glossiness", gloss);
    }
    return m;
}

// Gives the shortest rotation that turns the up axis onto dir, used to aim cylinders. The length
// of dir does not matter, but it must not be zero, because normalizing it would divide by zero.
Quat UpTo(const Vec3& dir) {
    const Vec3 d = glm::normalize(dir);
    const float c = glm::dot(engine::kUp, d);
    // Within about a quarter of a degree of straight up the cross product below nearly vanishes
    // and gives no usable axis, so no rotation is applied. This also catches a dot product rounded
    // above 1, for which acos has no result.
    if (c > 0.99999f) {
        return engine::QuatIdentity();
    }
    // Straight down has the same vanishing cross product, but here a half turn is needed. Any
    // horizontal axis would do for it.
    if (c < -0.99999f) {
        return glm::angleAxis(glm::pi<float>(), engine::kRight);
    }
    return glm::angleAxis(std::acos(c), glm::normalize(glm::cross(engine::kUp, d)));
}

// Builds parts on a car whose origin is the hook, from positions measured from the
// ground under the hook: designers think in heights above the road.
class CarKit {
public:
    explicit CarKit(Transform* car) : car_(car) {}

    // Only the height shifts: x and z are already measured from the hook. With the hook at 0.5, a
    // part at road level gets local y -0.5 and one at 0.5 gets 0.
    static Vec3 G(float x, float y, float z) { return {x, y - kCarHookHeight, z}; }

    // Parts become direct children of the car, so the scale of one never distorts another.
    // Rotation turns a part about its own centre, since groundPos is that centre and not a corner
    // or an end.
    GameObject* Part(std::string name, PrimitiveType type, const Vec3& groundPos, const Quat& rot,
                     const Vec3& scale, std::shared_ptr<engine::Material> material) const {
        GameObject* go = engine::CreatePrimitive(type, std::move(name), car_);
        go->transform()->SetLocalPosition(G(groundPos.x, groundPos.y, groundPos.z));
        go->transform()->SetLocalRotation(rot);
        go->transform()->SetLocalScale(scale);
        go->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(std::move(material));
        return go;
    }
    GameObject* Box(std::string name, const Vec3& pos, const Vec3& size, const Color& color,
                    const Vec3& euler = Vec3(0.0f), float gloss = 0.3f) const {
        return Part(std::move(name), PrimitiveType::Cube, pos, engine::QuatFromEuler(euler), size,
                    Paint(color, gloss));
    }
    GameObject* Ball(std::string name, const Vec3& pos, const Vec3& size, const Color& color,
                     float gloss = 0.3f) const {
        return Part(std::move(name), PrimitiveType::Sphere, pos, engine::QuatIdentity(), size,
                    Paint(color, gloss));
    }
    GameObject* Rod(std::string name, const Vec3& from, const Vec3& to, float thickness,
                    const Color& color) const {
        // The cylinder is 2 units tall at scale 1, hence the half length in y. The cart's axle
        // from x -0.7 to 0.7 is 1.4 long, so it gets scale 0.7 and its centre at x 0. The two ends
        // must differ, or UpTo has no direction to work with.
        const float len = glm::length(to - from);
        return Part(std::move(name), PrimitiveType::Cylinder, (from + to) * 0.5f, UpTo(to - from),
                    {thickness, len * 0.5f, thickness}, Paint(color, 0.4f));
    }
    // A glowing part (lamps), unlit so it reads at night scenes too.
    GameObject* Lamp(std::string name, const Vec3& pos, const Vec3& size,
                     const Color& color) const {
        return Part(std::move(name), PrimitiveType::Sphere, pos, engine::QuatIdentity(), size,
                    Paint(color, 0.0f, names::kUnlitShader));
    }
    // A wheel turning about x: tyre and hub.
    void Wheel(const std::string& name, const Vec3& centre, float diameter, float width,
               const Color& tyre, const Color& hub) const {
        // The quarter turn about z lays the cylinder's long axis along x. Scale is applied before
        // rotation, so its y entry is still the half width of the wheel.
        const Quat axisX = engine::QuatFromEuler({0.0f, 0.0f, 90.0f});
        Part(name, PrimitiveType::Cylinder, centre, axisX, {diameter, width * 0.5f, diameter},
             Paint(tyre, 0.1f));
        // The hub stands 0.015 proud of the tyre on both sides; with equal widths its faces would
        // coincide with the tyre's and flicker.
        Part(name + "_Hub", PrimitiveType::Cylinder, centre, axisX,
             {diameter * 0.5f, width * 0.5f + 0.015f, diameter * 0.5f}, Paint(hub, 0.6f));
    }
    // Left and right copies of a part at x = -x and +x.
    void Pair(const std::function<void(float, const std::string&)>& make) const {
        // Callers multiply x by the sign to mirror a part and append the suffix to keep the two
        // names distinct. Both calls run before Pair returns, so lambdas may capture locals by
        // reference.
        make(-1.0f, "_L");
        make(1.0f, "_R");
    }
    // The bar from the body's front to the hook ring at the origin.
    void TowBar(float fromZ, const Color& color) const {
        // Runs level at hook height, which is local y 0, and stops 0.04 behind the origin, inside
        // the hook ring of 0.14 across. fromZ must lie behind that end.
        Rod("TowBar", {0.0f, kCarHookHeight, fromZ}, {0.0f, kCarHookHeight, -0.04f}, 0.08f, color);
    }

private:
    // Not owned; the car must outlive the kit.
    Transform* car_;
};

constexpr Color kIron = Rgb(0x5a5d63);
constexpr Color kTyre = Rgb(0x1f1f22);
constexpr Color kGlass = Rgb(0x8fc6e8);
constexpr Color kLampLight = Rgb(0xfff1b0);

// The one vehicle without a TowBar: its two shafts and the cross bar lead to the hook instead.
void BuildCart(const CarKit& k) {
    const Color wood = Rgb(0x9c6a38), darkWood = Rgb(0x5e3d1f), sack = Rgb(0xd8c49a);
    k.Box("Bed", {0.0f, 0.75f, -1.05f}, {1.1f, 0.12f, 1.5f}, wood);
    k.Pair([&](float s, const std::string& sfx) {
        k.Box("Side" + sfx, {s * 0.55f, 0.95f, -1.05f}, {0.06f, 0.35f, 1.5f}, wood);
        k.Wheel("Wheel" + sfx, {s * 0.68f, 0.45f, -1.1f}, 0.9f, 0.07f, darkWood, kIron);
        // Shafts meet at the hook, where the animals' ropes take hold.
        k.Rod("Shaft" + sfx, {s * 0.45f, 0.8f, -0.35f}, {s * 0.08f, 0.52f, -0.02f}, 0.06f,
              darkWood);
    });
    k.Box("FrontBoard", {0.0f, 0.95f, -0.3f}, {1.1f, 0.35f, 0.06f}, wood);
    k.Box("BackBoard", {0.0f, 0.95f, -1.8f}, {1.1f, 0.35f, 0.06f}, wood);
    // The ends at 0.7 stay hidden in the hubs, whose outer faces reach 0.68 + 0.035 + 0.015 =
    // 0.73.
    k.Rod("Axle", {-0.7f, 0.45f, -1.1f}, {0.7f, 0.45f, -1.1f}, 0.06f, kIron);
    // Ties the shaft tips together: they end at x -0.08 and 0.08, at this same height and z.
    k.Rod("CrossBar", {-0.12f, 0.52f, -0.02f}, {0.12f, 0.52f, -0.02f}, 0.05f, darkWood);
    k.Ball("Sack1", {-0.2f, 1.02f, -0.85f}, {0.46f, 0.4f, 0.5f}, sack, 0.05f);
    k.Ball("Sack2", {0.22f, 1.0f, -1.3f}, {0.44f, 0.38f, 0.48f}, sack, 0.05f);
}

void BuildWagon(const CarKit& k) {
    const Color wood = Rgb(0x8a5a2e), darkWood = Rgb(0x4e321a), canvas = Rgb(0xf1e8d2);
    k.Box("Bed", {0.0f, 0.85f, -1.65f}, {1.4f, 0.14f, 2.6f}, wood);
    // Canvas cover: an upright oval tube along the wagon, sunk into the bed.
    k.Part("Cover", PrimitiveType::Cylinder, {0.0f, 1.6f, -1.65f},
           engine::QuatFromEuler({90.0f, 0.0f, 0.0f}), {1.42f, 1.25f, 1.5f}, Paint(canvas, 0.05f));
    int n = 0;
    for (float z : {-0.55f, -1.65f, -2.75f}) {
        // After the quarter turn about x, scale y runs along the wagon and scale z is the height.
        // A hoop is 1.47 by 1.55 against the cover's 1.42 by 1.5, so it shows 0.025 outside the
        // canvas all round.
        k.Part("Hoop" + std::to_string(n++), PrimitiveType::Cylinder, {0.0f, 1.6f, z},
               engine::QuatFromEuler({90.0f, 0.0f, 0.0f}), {1.47f, 0.04f, 1.55f},
               Paint(darkWood, 0.2f));
    }
    k.Pair([&](float s, const std::string& sfx) {
        k.Box("Side" + sfx, {s * 0.7f, 1.0f, -1.65f}, {0.06f, 0.36f, 2.6f}, wood);
        // A wheel's centre height must be half its diameter to touch the road: 0.4 for 0.8 here,
        // 0.5 for 1.0 at the rear.
        k.Wheel("FrontWheel" + sfx, {s * 0.78f, 0.4f, -0.75f}, 0.8f, 0.08f, darkWood, kIron);
        k.Wheel("RearWheel" + sfx, {s * 0.78f, 0.5f, -2.5f}, 1.0f, 0.08f, darkWood, kIron);
    });
    k.Rod("FrontAxle", {-0.8f, 0.4f, -0.75f}, {0.8f, 0.4f, -0.75f}, 0.07f, kIron);
    k.Rod("RearAxle", {-0.8f, 0.5f, -2.5f}, {0.8f, 0.5f, -2.5f}, 0.07f, kIron);
    k.TowBar(-0.75f, darkWood);
}

void BuildTruck(const CarKit& k) {
    const Color red = Rgb(0xd23a2a), cargo = Rgb(0xe8e8ee), stripe = Rgb(0x2f5fb8),
                chassis = Rgb(0x333338), grille = Rgb(0x202024);
    k.Box("Hood", {0.0f, 1.05f, -0.75f}, {1.9f, 0.8f, 0.9f}, red, Vec3(0.0f), 0.6f);
    k.Box("Cab", {0.0f, 1.6f, -1.75f}, {2.0f, 1.7f, 1.3f}, red, Vec3(0.0f), 0.6f);
    // The cab's front is at z -1.75 + 0.65 = -1.1, so the glass, reaching -1.07, stands just clear
    // of it. The grille and side windows are offset from their panels in the same way.
    k.Box("Windshield", {0.0f, 2.0f, -1.09f}, {1.7f, 0.6f, 0.04f}, kGlass, Vec3(0.0f), 0.9f);
    k.Box("CargoBox", {0.0f, 1.75f, -3.75f}, {2.1f, 2.1f, 2.6f}, cargo);
    // Larger than the cargo box by 0.04 in width and length, which puts the band 0.02 outside its
    // walls and avoids coinciding faces.
    k.Box("CargoStripe", {0.0f, 1.5f, -3.75f}, {2.14f, 0.3f, 2.64f}, stripe);
    k.Box("Chassis", {0.0f, 0.6f, -2.65f}, {1.6f, 0.3f, 4.6f}, chassis);
    k.Box("Bumper", {0.0f, 0.6f, -0.32f}, {2.0f, 0.25f, 0.12f}, kIron, Vec3(0.0f), 0.7f);
    k.Box("Grille", {0.0f, 1.0f, -0.29f}, {1.2f, 0.45f, 0.03f}, grille);
    k.Pair([&](float s, const std::string& sfx) {
        k.Box("SideWindow" + sfx, {s * 1.01f, 2.0f, -1.75f}, {0.04f, 0.55f, 0.9f}, kGlass,
              Vec3(0.0f), 0.9f);
        k.Lamp("Headlight" + sfx, {s * 0.75f, 1.05f, -0.3f}, {0.22f, 0.2f, 0.06f}, kLampLight);
        k.Wheel("FrontWheel" + sfx, {s * 0.95f, 0.5f, -1.0f}, 1.0f, 0.3f, kTyre, kIron);
        k.Wheel("RearWheel1" + sfx, {s * 0.95f, 0.5f, -3.4f}, 1.0f, 0.3f, kTyre, kIron);
        k.Wheel("RearWheel2" + sfx, {s * 0.95f, 0.5f, -4.4f}, 1.0f, 0.3f, kTyre, kIron);
    });
    k.TowBar(-0.38f, kIron);
}

void BuildTractor(const CarKit& k) {
    const Color green = Rgb(0x2e8b3a), rim = Rgb(0xf2c230), dark = Rgb(0x26262a);
    k.Box("Bonnet", {0.0f, 1.15f, -1.0f}, {0.9f, 0.7f, 1.4f}, green, Vec3(0.0f), 0.6f);
    k.Box("Grille", {0.0f, 1.15f, -0.29f}, {0.8f, 0.6f, 0.03f}, dark);
    k.Box("Seat", {0.0f, 1.2f, -2.2f}, {1.2f, 0.8f, 1.0f}, green, Vec3(0.0f), 0.6f);
    k.Box("Roof", {0.0f, 2.55f, -2.2f}, {1.4f, 0.08f, 1.2f}, green, Vec3(0.0f), 0.6f);
    k.Rod("Exhaust", {0.3f, 1.5f, -0.7f}, {0.3f, 2.3f, -0.7f}, 0.1f, dark);
    k.Rod("FrontAxle", {-0.6f, 0.4f, -0.9f}, {0.6f, 0.4f, -0.9f}, 0.1f, dark);
    k.Pair([&](float s, const std::string& sfx) {
        // The posts start at 1.6, the top of the seat block (1.2 + 0.4), and end at 2.52, just
        // inside the roof, whose underside is at 2.51.
        k.Rod("CabPostFront" + sfx, {s * 0.6f, 1.6f, -1.7f}, {s * 0.6f, 2.52f, -1.7f}, 0.07f, dark);
        k.Rod("CabPostBack" + sfx, {s * 0.6f, 1.6f, -2.7f}, {s * 0.6f, 2.52f, -2.7f}, 0.07f, dark);
        k.Lamp("Headlight" + sfx, {s * 0.3f, 1.3f, -0.29f}, {0.14f, 0.14f, 0.05f}, kLampLight);
        // Small steering wheels in front, big driving wheels behind.
        k.Wheel("FrontWheel" + sfx, {s * 0.62f, 0.4f, -0.9f}, 0.8f, 0.3f, kTyre, rim);
        k.Wheel("RearWheel" + sfx, {s * 0.85f, 0.75f, -2.3f}, 1.5f, 0.5f, kTyre, rim);
    });
    k.TowBar(-0.3f, dark);
}

void BuildBus(const CarKit& k) {
    const Color yellow = Rgb(0xf5c21b), black = Rgb(0x222222), windows = Rgb(0x394a5c);
    k.Box("Body", {0.0f, 1.65f, -4.05f}, {2.4f, 2.5f, 7.5f}, yellow, Vec3(0.0f), 0.6f);
    k.Box("Windshield", {0.0f, 2.1f, -0.29f}, {2.1f, 0.9f, 0.04f}, windows, Vec3(0.0f), 0.9f);
    k.Box("Bumper", {0.0f, 0.55f, -0.26f}, {2.44f, 0.25f, 0.12f}, black);
    k.Pair([&](float s, const std::string& sfx) {
        // The body's side is at x 1.2, so these strips, centred at 1.21 and 0.04 thick, show 0.03
        // outside it. They need to move with the body's width.
        k.Box("Windows" + sfx, {s * 1.21f, 2.2f, -4.3f}, {0.04f, 0.7f, 6.2f}, windows, Vec3(0.0f),
              0.9f);
        k.Box("Stripe" + sfx, {s * 1.21f, 1.35f, -4.05f}, {0.04f, 0.15f, 7.5f}, black);
        k.Lamp("Headlight" + sfx, {s * 0.9f, 0.95f, -0.3f}, {0.24f, 0.2f, 0.06f}, kLampLight);
        k.Wheel("FrontWheel" + sfx, {s * 1.1f, 0.5f, -1.6f}, 1.0f, 0.32f, kTyre, kIron);
        k.Wheel("RearWheel" + sfx, {s * 1.1f, 0.5f, -6.2f}, 1.0f, 0.32f, kTyre, kIron);
    });
    k.TowBar(-0.32f, black);
}

void BuildTank(const CarKit& k) {
    const Color olive = Rgb(0x5c6b3a), dark = Rgb(0x3a4228), track = Rgb(0x2c2c2c),
                mark = Rgb(0xe8e4d0);
    k.Box("Hull", {0.0f, 1.0f, -3.3f}, {2.4f, 0.8f, 5.6f}, olive);
    k.Box("Glacis", {0.0f, 1.12f, -0.75f}, {2.3f, 0.5f, 0.7f}, olive, {-25.0f, 0.0f, 0.0f});
    k.Box("Turret", {0.0f, 1.75f, -3.6f}, {1.8f, 0.7f, 2.4f}, olive);
    k.Rod("Cupola", {0.4f, 2.05f, -4.0f}, {0.4f, 2.3f, -4.0f}, 0.5f, dark);
    k.Rod("Gun", {0.0f, 1.8f, -2.6f}, {0.0f, 1.85f, -0.45f}, 0.18f, dark);
    // Follows the slight upward slope of the gun and ends 0.03 beyond its tip, so the wider sleeve
    // covers the barrel's end.
    k.Rod("MuzzleBrake", {0.0f, 1.845f, -0.7f}, {0.0f, 1.85f, -0.42f}, 0.26f, dark);
    k.Pair([&](float s, const std::string& sfx) {
        k.Box("Track" + sfx, {s * 1.2f, 0.5f, -3.3f}, {0.6f, 1.0f, 6.0f}, track, Vec3(0.0f), 0.1f);
        for (int i = 0; i < 5; ++i) {
            // Gives z -1.0, -2.15, -3.3, -4.45 and -5.6, centred on the track's own z of -3.3.
            // Changing the count or the spacing needs a new start value to stay centred.
            const float z = -1.0f - 1.15f * static_cast<float>(i);
            const Quat axisX = engine::QuatFromEuler({0.0f, 0.0f, 90.0f});
            k.Part("RoadWheel" + sfx + std::to_string(i), PrimitiveType::Cylinder,
                   {s * 1.5f, 0.45f, z}, axisX, {0.7f, 0.03f, 0.7f}, Paint(dark, 0.3f));
        }
        k.Ball("Star" + sfx, {s * 0.91f, 1.8f, -3.6f}, {0.04f, 0.3f, 0.3f}, mark, 0.1f);
    });
    k.TowBar(-0.5f, dark);
}

// One row of the table: the public look, plus what only the builder needs. FindCarLook hands out a
// pointer to the look inside the row.
struct CarKind {
    CarLook look;
    // Centre z of the collider box (its front sits just behind the hook).
    float centreZ;
    void (*build)(const CarKit& kit);
};

// Filled on the first call and never changed afterwards, so pointers into it stay valid. Box sizes
// are entered by hand, not measured from the parts, so a reshaped body needs its row updated too.
// The front face is centreZ plus half the length: -1.05 + 0.8 = -0.25 for the cart.
const std::vector<CarKind>& CarKinds() {
    static const std::vector<CarKind> kinds = {
        {{"Car_Cart", 150.0f, {1.5f, 1.2f, 1.6f}}, -1.05f, BuildCart},
        {{"Car_Wagon", 400.0f, {1.7f, 2.34f, 2.8f}}, -1.65f, BuildWagon},
        {{"Car_Truck", 1800.0f, {2.2f, 2.8f, 4.8f}}, -2.65f, BuildTruck},
        {{"Car_Tractor", 3000.0f, {2.2f, 2.6f, 2.8f}}, -1.65f, BuildTractor},
        {{"Car_Bus", 6000.0f, {2.5f, 2.9f, 7.6f}}, -4.05f, BuildBus},
        {{"Car_Tank", 12000.0f, {3.1f, 2.3f, 6.0f}}, -3.3f, BuildTank},
    };
    return kinds;
}

const CarKind* FindCarKind(std::string_view name) {
    // Iterates by reference, because the address returned must be that of the table's row and not
    // of a loop copy.
    for (const CarKind& k : CarKinds()) {
        if (k.look.name == name) {
            return &k;
        }
    }
    return nullptr;
}

}  // namespace

// Builds nothing and logs nothing for an unknown name, so it can also serve as a test for one.
const CarLook* FindCarLook(std::string_view carName) {
    const CarKind* kind = FindCarKind(carName);
    return kind != nullptr ? &kind->look : nullptr;
}

engine::GameObject* BuildCarModel(engine::GameObject& root, const std::string& carName) {
    // Looked up before anything is created, so an unknown name leaves root untouched.
    const CarKind* kind = FindCarKind(carName);
    if (kind == nullptr) {
        engine::LogError("BuildCarModel: unknown car '" + carName + "'");
        return nullptr;
    }
    GameObject* car = GameObject::Create("Car", root.transform());
    // The first child of the template is the car the game drives.
    car->transform()->SetSiblingIndex(0);
    // Raising the car by the hook height cancels what CarKit::G subtracts, so wheels meet the road
    // at the root's y 0.
    car->transform()->SetLocalPosition({0.0f, kCarHookHeight, kCarHookZ});

    auto* body = car->AddComponent<engine::Rigidbody>();
    body->SetMass(kind->look.mass);
    body->SetUseGravity(true);
    auto* box = car->AddComponent<engine::BoxCollider>();
    // For the cart, 1.2 high, the centre is at 0.6 - 0.5 = 0.1 and the bottom at 0.1 - 0.6 = -0.5,
    // which is road level.
    const Vec3 size = kind->look.size;
    // Resting on the ground: the box's bottom is at road level under the hook.
    box->SetCenter({0.0f, size.y * 0.5f - kCarHookHeight, kind->centreZ});
    box->SetSize(size);

    // The ring hangs under this object and not under the car, so it stays with the hook when the
    // body is replaced. The name must match the one passed to ReplaceWithModelFile.
    GameObject* hook = GameObject::Create("Hook", car->transform());
    GameObject* ring =
        engine::CreatePrimitive(PrimitiveType::Sphere, "HookRing", hook->transform());
    ring->transform()->SetLocalScale(Vec3(0.14f));
    ring->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(Paint(kIron, 0.8f));

    // The kit is a temporary that lives only for this call, so a build function must not keep a
    // reference to it.
    kind->build(CarKit(car->transform()));
    // An artist's model file replaces the body; the hook the ropes tie to stays.
    ReplaceWithModelFile(car->transform(), std::string(ResFolder::Cars) + "/" + carName, "Hook");
    kit::AddContactShadow(*car, 0.5f);
    return car;
}

}  // namespace content
