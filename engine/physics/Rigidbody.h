#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Collider;
class PhysicsWorld;

// Freeze flags of a rigid body, in the bit encoding the game stores.
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr int operator&(int flags, RigidbodyConstraints b) {
    return flags & static_cast<int>(b);
}

enum class ForceMode {
    Force,           // newtons, over the step: dv = F / m * dt
    Acceleration,    // metres per second squared, over the step: dv = a * dt
    Impulse,         // newton seconds, at once: dv = J / m
    VelocityChange,  // metres per second, at once: dv = v
};

// A body moved by the physics step: gravity, forces, drag, a ground plane at
// y = 0 with friction, and freeze flags. Bodies do not collide with each other.
//
// The step reads the transform, integrates (semi-implicit Euler) and writes the
// transform back, so code may still place a body by its transform between steps.
// Forces added between steps act at the next step.
class Rigidbody : public Component {
public:
    float mass() const { return mass_; }
    // Masses at or below zero are refused with an error.
    void SetMass(float mass);
    Vec3 velocity() const { return velocity_; }
    void SetVelocity(const Vec3& v) { velocity_ = v; }
    // Radians per second about the world axes.
    Vec3 angularVelocity() const { return angularVelocity_; }
    void SetAngularVelocity(const Vec3& w) { angularVelocity_ = w; }
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool use) { useGravity_ = use; }
    // Kinematic bodies are moved only by code and never by forces or ropes.
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool kinematic) { isKinematic_ = kinematic; }
    // Linear drag per second.
    float drag() const { return drag_; }
    void SetDrag(float drag) { drag_ = drag; }
    // Ground friction coefficient: on the ground the horizontal speed drops by
    // friction * |gravity| per second, down to zero.
    float friction() const { return friction_; }
    void SetFriction(float friction) { friction_ = friction; }

    // Freeze flags; see RigidbodyConstraints. A frozen axis neither moves nor gains velocity.
    int constraints() const { return constraints_; }
    void SetConstraints(int flags) {
        constraints_ = flags & static_cast<int>(RigidbodyConstraints::FreezeAll);
    }
    void SetConstraints(RigidbodyConstraints flags) { SetConstraints(static_cast<int>(flags)); }
    bool IsFrozen(RigidbodyConstraints flag) const {
        return (constraints_ & flag) == static_cast<int>(flag);
    }
    // 1 on every position axis that may move, 0 on frozen ones.
    Vec3 FreePositionAxes() const;

    // Touching the ground after the last step or correction.
    bool isGrounded() const { return grounded_; }
    // The inverse mass that solvers see: zero when kinematic or not simulated.
    float inverseMass() const;

    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    Vec3 position() const;

    // For solvers (ropes): moves the body by `positionDelta` and changes its velocity
    // by `velocityDelta`, both masked by the freeze flags, then keeps it above the ground.
    void ApplyCorrection(const Vec3& positionDelta, const Vec3& velocityDelta);

    // Lowest world y of the body's solid shapes, or of its pivot when it has none.
    float LowestY() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;

    void Integrate(float dt, const Vec3& gravity);
    // Lifts `position` so the body rests on the ground; returns the lift applied.
    float ResolveGround(Vec3& position, float lowest);
    void ClearAccumulators();

    PhysicsWorld* world_ = nullptr;
    float mass_ = 1.0f;
    Vec3 velocity_{0.0f};
    Vec3 angularVelocity_{0.0f};
    bool useGravity_ = true;
    bool isKinematic_ = false;
    float drag_ = 0.0f;
    float friction_ = 0.6f;
    int constraints_ = 0;
    bool grounded_ = false;

    Vec3 force_{0.0f};
    Vec3 acceleration_{0.0f};
    Vec3 impulse_{0.0f};
    Vec3 velocityChange_{0.0f};

    // Live solid shapes that ride on this body, kept by the world.
    std::vector<Collider*> shapes_;
};

}  // namespace engine
