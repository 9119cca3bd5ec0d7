/*
 * Keeps the lists of live ropes and solvers and advances all the ropes together in the fixed step.
 * Components add and remove themselves through OnEnable and OnDisable, and each holds a pointer
 * back to the system that is set while it is listed. Step runs in phases across all ropes, because
 * ropes can share a body and must settle its position before any particles move.
 */
#include "engine/rope/RopeSolver.h"

#include <algorithm>

#include "engine/physics/PhysicsWorld.h"
#include "engine/rope/RopeActor.h"

namespace engine {

RopeSystem::RopeSystem(Runtime& runtime)
    // Asking for the physics world first puts its step ahead of ours in the fixed step.
    : runtime_(runtime), physics_(runtime.GetService<PhysicsWorld>()) {
    ropes_.reserve(64);
    solvers_.reserve(4);
    system_ = runtime_.AddFixedStepSystem([this](float dt) { Step(dt); });
}

RopeSystem::~RopeSystem() {
    runtime_.RemoveFixedStepSystem(system_);
    for (RopeActor* r : ropes_) {
        // Clears the pointers back, so that a component disabled later does not call into a
        // destroyed system.
        r->system_ = nullptr;
    }
    for (RopeSolver* s : solvers_) {
        s->system_ = nullptr;
    }
}

const RopeSettings& RopeSystem::settings() const {
    return solvers_.empty() ? defaults_ : solvers_.front()->settings();
}

void RopeSystem::AddRope(RopeActor* rope) {
    // Already listed: a second entry would step the rope twice.
    if (rope->system_ == this) {
        return;
    }
    rope->system_ = this;
    ropes_.push_back(rope);
}

void RopeSystem::RemoveRope(RopeActor* rope) {
    auto it = std::find(ropes_.begin(), ropes_.end(), rope);
    if (it != ropes_.end()) {
        ropes_.erase(it);
    }
    rope->system_ = nullptr;
}

void RopeSystem::AddSolver(RopeSolver* solver) {
    if (solver->system_ == this) {
        return;
    }
    solver->system_ = this;
    solvers_.push_back(solver);
}

void RopeSystem::RemoveSolver(RopeSolver* solver) {
    auto it = std::find(solvers_.begin(), solvers_.end(), solver);
    if (it != solvers_.end()) {
        solvers_.erase(it);
    }
    solver->system_ = nullptr;
}

void RopeSystem::Step(float dt) {
    // BeginStep divides by dt, so a step without length is skipped altogether.
    if (ropes_.empty() || dt <= 0.0f) {
        return;
    }
    const RopeSettings& s = settings();
    const std::uint64_t generation = physics_.topologyGeneration();
    // All ropes prepare first, since SolveCoupling walks the order that BeginStep builds.
    for (RopeActor* r : ropes_) {
        r->BeginStep(dt, generation);
    }
    // Gauss-Seidel over every rope, so several ropes on one car settle together.
    const int passes = std::max(1, s.couplingIterations);
    for (int pass = 0; pass < passes; ++pass) {
        for (RopeActor* r : ropes_) {
            // Only the first pass records the stretch.
            r->SolveCoupling(pass == 0);
        }
    }
    // The pulls are finished here, so each rope pins its particles to where the bodies ended up.
    for (RopeActor* r : ropes_) {
        r->Simulate(dt, s);
        r->EndStep();
    }
}

void RopeSolver::OnEnable() {
    if (Runtime* rt = Runtime::Current()) {
        rt->GetService<RopeSystem>().AddSolver(this);
    }
}

void RopeSolver::OnDisable() {
    if (system_ != nullptr) {
        system_->RemoveSolver(this);
    }
}

}  // namespace engine
