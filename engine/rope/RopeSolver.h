#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Runtime.h"

namespace engine {

class PhysicsWorld;
class RopeActor;
class RopeSolver;

struct RopeSettings {
    Vec3 gravity{0.0f, -9.81f, 0.0f};
    // Distance-constraint sweeps per step; more makes long ropes stretch less.
    int iterations = 10;
    // Passes over the rope-to-body pulls per step, so several ropes on one body agree.
    int couplingIterations = 4;
    // Share of particle velocity lost per step.
    float damping = 0.02f;
    // Share of horizontal particle velocity lost per step while on the ground.
    float groundFriction = 0.3f;
    // Particles keep half the rope's thickness above y = 0.
    bool groundContact = true;
};

// Steps every live rope of one runtime (a service: Runtime::GetService<RopeSystem>()).
// It makes the physics world first, so in each fixed step rigid bodies integrate
// before ropes: then taut ropes pull their bodies (position and velocity
// corrections, several passes over all ropes), then the particles move (verlet
// with gravity, pinned particles held at their targets, distance constraints).
// The settings are those of the first live RopeSolver, or the defaults without one.
class RopeSystem {
public:
    explicit RopeSystem(Runtime& runtime);
    ~RopeSystem();
    RopeSystem(const RopeSystem&) = delete;
    RopeSystem& operator=(const RopeSystem&) = delete;

    void Step(float dt);

    const RopeSettings& settings() const;
    const std::vector<RopeActor*>& ropes() const { return ropes_; }

private:
    friend class RopeActor;
    friend class RopeSolver;

    void AddRope(RopeActor* rope);
    void RemoveRope(RopeActor* rope);
    void AddSolver(RopeSolver* solver);
    void RemoveSolver(RopeSolver* solver);

    Runtime& runtime_;
    PhysicsWorld& physics_;
    Runtime::SystemId system_ = 0;
    std::vector<RopeActor*> ropes_;
    std::vector<RopeSolver*> solvers_;
    RopeSettings defaults_;
};

// The rope solver object of a scene: ropes are kept under it, and while it is
// live its settings drive every rope of the runtime.
class RopeSolver : public Component {
public:
    RopeSettings& settings() { return settings_; }
    const RopeSettings& settings() const { return settings_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RopeSystem;
    RopeSettings settings_;
    RopeSystem* system_ = nullptr;
};

}  // namespace engine
