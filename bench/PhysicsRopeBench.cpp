// One fixed step of bodies and ropes in a full herd: 20 animals, each tied by
// its own rope (12 to 20 particles, 2 to 6 m) to one shared car, walking the
// runway with their ropes taut, plus the runway's few trigger shapes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/Camera.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "engine/physics/Physics.h"
#include "engine/rope/RopeActor.h"
#include "engine/rope/RopeShape.h"
#include "engine/rope/RopeSolver.h"

namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vec3;

constexpr float kDt = 0.02f;
constexpr int kRopes = 20;
constexpr float kWalkSpeed = 1.5f;

// Builds the scene that each benchmark below measures. The raw pointers refer to objects living in
// rt, so they are of use only as long as this struct exists.
struct Herd {
    engine::Runtime rt;
    engine::Rigidbody* car = nullptr;
    std::vector<Transform*> animals;
    std::vector<engine::RopeActor*> ropes;
    int particles = 0;

    Herd() {
        GameObject::Create("RopeSolver")->AddComponent<engine::RopeSolver>();
        GameObject* carGo = GameObject::Create("Car");
        carGo->transform()->SetPosition(Vec3(0, 0.5f, -8));
        carGo->AddComponent<engine::BoxCollider>()->SetSize(Vec3(2, 1, 4));
        car = carGo->AddComponent<engine::Rigidbody>();
        car->SetMass(800.0f);
        car->SetConstraints(114);

        for (int i = 0; i < kRopes; ++i) {
            // Side by side as a herd stands; the outer animals have the longer ropes.
            const int k = (i + 1) / 2;
            const float x = (i % 2 == 1 ? 0.3f : -0.3f) * static_cast<float>(k);
            const int count = 12 + (i * 7) % 9;                        // 12..20
            const float length = 2.0f + 0.4f * static_cast<float>(k);  // 2..6 m
            auto shape = engine::RopeShape::Make(count, length);
            // Particles 0 to 2 are held by the animal and the last two by the car, which leaves
            // count - 4 segments free to stretch between them: 8 for a rope of 12. The forward
            // distance then follows from Pythagoras with x as the sideways leg, so span must stay
            // larger than |x| or the square root is not a number.
            const float span = shape->SegmentLength() * static_cast<float>(count - 4);
            // Each starts just short of taut.
            const float reach = std::sqrt(span * span - x * x) - 0.05f;
            GameObject* animal = GameObject::Create("Animal");
            animal->transform()->SetPosition(Vec3(x, 0.8f, -8.0f + reach));
            animal->AddComponent<engine::SphereCollider>()->SetIsTrigger(true);
            animals.push_back(animal->transform());

            auto* rope = GameObject::Create("Rope")->AddComponent<engine::RopeActor>();
            rope->SetShape(shape);
            for (int p = 0; p < 3; ++p) {
                rope->AddAttachment(p, animal->transform());
            }
            rope->AddAttachment(-2, carGo->transform());
            rope->AddAttachment(-1, carGo->transform());
            ropes.push_back(rope);
            particles += count;
        }

        // Runway items: reward and target lines, speed-up pads.
        for (int i = 0; i < 6; ++i) {
            // The six boxes stand from z = 20 to z = 95, each turned 10 degrees further than the
            // last, so all but the first lie at an angle to the axes.
            GameObject* item = GameObject::Create("Item");
            item->transform()->SetPosition(Vec3(0, 0.5f, 20.0f + 15.0f * static_cast<float>(i)));
            item->transform()->SetEulerAngles(Vec3(0, 10.0f * static_cast<float>(i), 0));
            auto* box = item->AddComponent<engine::BoxCollider>();
            box->SetSize(Vec3(6, 1, 0.3f));
            box->SetIsTrigger(true);
        }
        // Settle the first layouts and caches.
        for (int i = 0; i < 5; ++i) {
            // Five walks carry the animals 0.15 m forward, more than the 0.05 m taken off reach,
            // so the slack is used up before measuring starts.
            Walk();
            rt.Tick(kDt);
        }
    }

    // Moves every animal by the same 0.03 m, so the herd keeps its formation. It has to run before
    // each step, since nothing else here drives the animals forward. They never turn back: after
    // about 3,500 steps all are beyond the last item's centre at z = 95.
    void Walk() {
        for (Transform* a : animals) {
            a->Translate(Vec3(0, 0, kWalkSpeed * kDt));
        }
    }
};

void BM_PhysicsAndRopeStep(benchmark::State& state) {
    // Steps the two systems directly, bodies before ropes, leaving out the rest of a frame. Both
    // are looked up once, outside the timed loop.
    Herd herd;
    auto& physics = herd.rt.GetService<engine::PhysicsWorld>();
    auto& ropes = herd.rt.GetService<engine::RopeSystem>();
    for (auto _ : state) {
        herd.Walk();
        physics.Step(kDt);
        ropes.Step(kDt);
    }
    benchmark::DoNotOptimize(herd.car->position());
    state.counters["ropes"] = kRopes;
    state.counters["particles"] = herd.particles;
    // Counted once after the loop, as a check on the load: fewer than 20 taut ropes means that
    // part of the herd was not pulling at the end.
    state.counters["taut"] = [&] {
        int taut = 0;
        for (auto* r : herd.ropes) {
            taut += r->IsTaut() ? 1 : 0;
        }
        return taut;
    }();
    state.counters["carSpeed"] = herd.car->velocity().z;
}
BENCHMARK(BM_PhysicsAndRopeStep);

// The same walk through a whole Tick; the gap to BM_PhysicsAndRopeStep is what the rest of the
// frame costs.
void BM_FrameWithOneFixedStep(benchmark::State& state) {
    Herd herd;
    for (auto _ : state) {
        herd.Walk();
        herd.rt.Tick(kDt);
    }
    benchmark::DoNotOptimize(herd.car->position());
}
BENCHMARK(BM_FrameWithOneFixedStep);

void BM_TriggerAreaOverlap(benchmark::State& state) {
    Herd herd;
    std::vector<engine::Collider*> found;
    // Room for 64 is more than the scene's 27 colliders (20 animals, 6 items, the car), so the
    // list need not grow while timed.
    found.reserve(64);
    for (auto _ : state) {
        engine::Physics::OverlapSphere(herd.animals[0]->position(), 0.01f, found);
        benchmark::DoNotOptimize(found.data());
    }
}
BENCHMARK(BM_TriggerAreaOverlap);

void BM_TapRaycast(benchmark::State& state) {
    Herd herd;
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->SetTag("MainCamera");
    camGo->transform()->SetPosition(Vec3(0, 8, -16));
    camGo->transform()->LookAt(Vec3(0, 0, 20));
    auto* cam = camGo->AddComponent<engine::Camera>();
    const Vec3 tap(engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.5f, 0.0f);
    engine::RaycastHit hit;
    for (auto _ : state) {
        // Building the ray from the screen point is part of the measured time; the scene stands
        // still, so every pass casts the same ray.
        benchmark::DoNotOptimize(engine::Physics::Raycast(cam->ScreenPointToRay(tap), hit));
    }
}
BENCHMARK(BM_TapRaycast);

}  // namespace
