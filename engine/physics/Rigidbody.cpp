/*
 * Moves one body through a physics step: stored forces become velocity, velocity becomes position,
 * and the result is held above the plane y = 0. AddForce only fills four accumulators, which
 * Integrate uses and clears. ApplyCorrection is the other way in, for solvers that shift a body
 * outside integration. Both paths end in ResolveGround, which sets the grounded flag that the next
 * Integrate reads for friction.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

// Within this height of the plane a body counts as standing on it.
constexpr float kGroundSlop = 1e-3f;

}  // namespace

void Rigidbody::SetMass(float mass) {
    // Written as a negated test so that NaN is refused too; Integrate and inverseMass divide by
    // mass_ without checking it.
    if (!(mass > 0.0f)) {
        LogError("Rigidbody::SetMass: mass must be above zero");
        return;
    }
    mass_ = mass;
}

Vec3 Rigidbody::FreePositionAxes() const {
    return {(constraints_ & RigidbodyConstraints::FreezePositionX) != 0 ? 0.0f : 1.0f,
            (constraints_ & RigidbodyConstraints::FreezePositionY) != 0 ? 0.0f : 1.0f,
            (constraints_ & RigidbodyConstraints::FreezePositionZ) != 0 ? 0.0f : 1.0f};
}

float Rigidbody::inverseMass() const {
    // Zero stands for infinite mass: ApplyCorrection then does nothing, and a rope leaves the
    // whole correction to its other end.
    return world_ != nullptr && !isKinematic_ ? 1.0f / mass_ : 0.0f;
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force:
            force_ += force;
            break;
        case ForceMode::Acceleration:
            acceleration_ += force;
            break;
        case ForceMode::Impulse:
            impulse_ += force;
            break;
        case ForceMode::VelocityChange:
            velocityChange_ += force;
            break;
    }
}

Vec3 Rigidbody::position() const {
    return transform()->position();
}

float Rigidbody::LowestY() const {
    if (world_ != nullptr) {
        // The world maintains shapes_, so it is asked to refresh before the list is read.
        world_->RefreshTopology();
    }
    if (shapes_.empty()) {
        return transform()->position().y;
    }
    float lowest = kInfinity;
    for (const Collider* c : shapes_) {
        lowest = std::min(lowest, c->LowestY());
    }
    return lowest;
}

void Rigidbody::ClearAccumulators() {
    force_ = Vec3(0.0f);
    acceleration_ = Vec3(0.0f);
    impulse_ = Vec3(0.0f);
    velocityChange_ = Vec3(0.0f);
}

float Rigidbody::ResolveGround(Vec3& position, float lowest) {
    float lift = 0.0f;
    grounded_ = false;
    // `lowest` is the height after the move: -0.2 lifts the position by 0.2. A body frozen on Y is
    // not lifted, but still counts as grounded below.
    if (lowest < 0.0f && (constraints_ & RigidbodyConstraints::FreezePositionY) == 0) {
        lift = -lowest;
        position.y += lift;
        lowest = 0.0f;
    }
    if (lowest <= kGroundSlop) {
        grounded_ = true;
        // Only downward speed is removed, so a body sent upwards from the ground keeps its speed.
        velocity_.y = std::max(velocity_.y, 0.0f);
    }
    return lift;
}

void Rigidbody::Integrate(float dt, const Vec3& gravity) {
    if (isKinematic_ || dt <= 0.0f) {
        // Forces are dropped, not saved up, so a body that stops being kinematic does not get them
        // all in one burst.
        ClearAccumulators();
        return;
    }
    const float invMass = 1.0f / mass_;
    // With mass 2 and dt 0.02, a force of 10 adds 0.1 to the speed, while an impulse of 10 adds 5
    // whatever the dt.
    Vec3 v =
        velocity_ + (force_ * invMass + acceleration_) * dt + impulse_ * invMass + velocityChange_;
    ClearAccumulators();
    if (useGravity_) {
        v += gravity * dt;
        // Friction needs the weight that presses the body onto the ground.
        if (grounded_ && friction_ > 0.0f) {
            // At friction 0.6, gravity 9.81 and dt 0.02 the drop is about 0.118, so a body sliding
            // at 0.1 stops dead instead of turning back.
            const float drop = friction_ * glm::length(gravity) * dt;
            const float speed = std::sqrt(v.x * v.x + v.z * v.z);
            const float keep = speed > drop ? (speed - drop) / speed : 0.0f;
            v.x *= keep;
            v.z *= keep;
        }
    }
    if (drag_ > 0.0f) {
        // This factor stays between 0 and 1 however large drag * dt gets; 1 - drag * dt would
        // reverse the motion once the product passed 1.
        v *= 1.0f / (1.0f + drag_ * dt);
    }
    // Masked last, so gravity and forces cannot leave speed on a frozen axis.
    v *= FreePositionAxes();
    velocity_ = v;

    Transform* t = transform();
    Vec3 w = angularVelocity_;
    if ((constraints_ & RigidbodyConstraints::FreezeRotationX) != 0) {
        w.x = 0.0f;
    }
    if ((constraints_ & RigidbodyConstraints::FreezeRotationY) != 0) {
        w.y = 0.0f;
    }
    if ((constraints_ & RigidbodyConstraints::FreezeRotationZ) != 0) {
        w.z = 0.0f;
    }
    angularVelocity_ = w;
    const float angle = glm::length(w) * dt;
    // A body that is not turning has no axis to normalize, so zero is skipped.
    if (angle > 0.0f) {
        t->SetRotation(glm::angleAxis(angle, glm::normalize(w)) * t->rotation());
    }

    const Vec3 step = v * dt;
    Vec3 p = t->position() + step;
    // The lowest point after the move: the shapes ride along with the pivot.
    ResolveGround(p, LowestY() + step.y);
    t->SetPosition(p);
}

void Rigidbody::ApplyCorrection(const Vec3& positionDelta, const Vec3& velocityDelta) {
    if (inverseMass() == 0.0f) {
        return;
    }
    const Vec3 free = FreePositionAxes();
    const Vec3 dp = positionDelta * free;
    // The velocity changes before ResolveGround runs, because that call also strips downward speed
    // from a body touching the ground.
    velocity_ += velocityDelta * free;
    Transform* t = transform();
    Vec3 p = t->position() + dp;
    ResolveGround(p, LowestY() + dp.y);
    t->SetPosition(p);
}

void Rigidbody::OnEnable() {
    if (Runtime* rt = Runtime::Current()) {
        rt->GetService<PhysicsWorld>().AddBody(this);
    }
}

void Rigidbody::OnDisable() {
    if (world_ != nullptr) {
        world_->RemoveBody(this);
    }
}

}  // namespace engine
