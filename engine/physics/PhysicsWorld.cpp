/*
 * Keeps the lists of live colliders and bodies, steps the bodies at the fixed rate and answers
 * overlap and ray queries by testing each collider in turn. Adding or removing either kind raises
 * a generation number, which makes colliders look up their body again, and marks the per-body
 * shape lists stale. Those lists are rebuilt at the start of the next step, so several changes
 * between steps cost one rebuild. The world holds plain pointers and does not own the components.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Transform* RaycastHit::transform() const {
    return collider != nullptr ? collider->transform() : nullptr;
}

GameObject* RaycastHit::gameObject() const {
    return collider != nullptr ? collider->gameObject() : nullptr;
}

Rigidbody* RaycastHit::rigidbody() const {
    return collider != nullptr ? collider->attachedRigidbody() : nullptr;
}

PhysicsWorld::PhysicsWorld(Runtime& runtime) : runtime_(runtime) {
    colliders_.reserve(256);
    bodies_.reserve(64);
    // The callback captures this, so the destructor has to unregister it before the world goes
    // away.
    system_ = runtime_.AddFixedStepSystem([this](float dt) { Step(dt); });
}

PhysicsWorld::~PhysicsWorld() {
    runtime_.RemoveFixedStepSystem(system_);
    // Components outliving the world (they should not) must not reach back into it.
    for (Collider* c : colliders_) {
        c->world_ = nullptr;
    }
    for (Rigidbody* b : bodies_) {
        b->world_ = nullptr;
        b->shapes_.clear();
    }
}

bool PhysicsWorld::InLayerMask(int layer, int layerMask) {
    // Shifting a 32-bit value by a negative amount or by 32 or more is undefined, so such layers
    // match no mask.
    if (layer < 0 || layer >= 32) {
        return false;
    }
    // The shift binds tighter than the bitwise and: mask 8 with layer 3 gives 8 >> 3 = 1, a match.
    // The unsigned cast keeps the sign bit of a full mask out of the shift.
    return (static_cast<unsigned>(layerMask) >> static_cast<unsigned>(layer) & 1u) != 0;
}

void PhysicsWorld::AddCollider(Collider* c) {
    // Adding twice would list the shape twice and return it twice from queries.
    if (c->world_ == this) {
        return;
    }
    c->world_ = this;
    colliders_.push_back(c);
    MarkTopologyChanged();
}

void PhysicsWorld::RemoveCollider(Collider* c) {
    // Erase in place: the order of the rest is the query order.
    auto it = std::find(colliders_.begin(), colliders_.end(), c);
    if (it != colliders_.end()) {
        colliders_.erase(it);
    }
    c->world_ = nullptr;
    MarkTopologyChanged();
}

void PhysicsWorld::AddBody(Rigidbody* b) {
    if (b->world_ == this) {
        return;
    }
    b->world_ = this;
    bodies_.push_back(b);
    MarkTopologyChanged();
}

void PhysicsWorld::RemoveBody(Rigidbody* b) {
    auto it = std::find(bodies_.begin(), bodies_.end(), b);
    if (it != bodies_.end()) {
        bodies_.erase(it);
    }
    b->world_ = nullptr;
    // The body no longer takes part in steps, so its shape list and grounded flag would otherwise
    // keep their last values.
    b->shapes_.clear();
    b->grounded_ = false;
    MarkTopologyChanged();
}

void PhysicsWorld::MarkTopologyChanged() {
    // The counter serves the colliders' cached bodies, and the flag serves the shape lists built
    // in RefreshTopology.
    ++generation_;
    topologyDirty_ = true;
}

void PhysicsWorld::RefreshTopology() {
    if (!topologyDirty_) {
        return;
    }
    topologyDirty_ = false;
    // All lists are emptied first because the loop below appends to them.
    for (Rigidbody* b : bodies_) {
        b->shapes_.clear();
    }
    for (Collider* c : colliders_) {
        if (c->isTrigger()) {
            continue;
        }
        Rigidbody* b = c->attachedRigidbody();
        // The nearest body up the hierarchy may not be registered here; its shapes then go to no
        // list.
        if (b != nullptr && b->world_ == this) {
            b->shapes_.push_back(c);
        }
    }
}

void PhysicsWorld::Step(float dt) {
    // Must run before the bodies integrate, so that none of them works with shapes that have since
    // been removed.
    RefreshTopology();
    for (Rigidbody* b : bodies_) {
        b->Integrate(dt, gravity_);
    }
}

bool PhysicsWorld::Queryable(const Collider* c, int layerMask) const {
    if (!queriesHitTriggers_ && c->isTrigger()) {
        return false;
    }
    return InLayerMask(c->gameObject()->layer(), layerMask);
}

int PhysicsWorld::OverlapSphere(const Vec3& center, float radius, int layerMask,
                                std::vector<Collider*>& out) const {
    out.clear();
    // A negative radius counts as its magnitude.
    const Sphere query{center, std::abs(radius)};
    for (Collider* c : colliders_) {
        if (Queryable(c, layerMask) && c->Overlaps(query)) {
            out.push_back(c);
        }
    }
    return static_cast<int>(out.size());
}

int PhysicsWorld::OverlapBox(const OrientedBox& box, int layerMask,
                             std::vector<Collider*>& out) const {
    out.clear();
    OrientedBox query = box;
    // Negative half extents would invert the clamp range in ClosestPoint, so they are made
    // positive once for all shapes.
    query.half = glm::abs(query.half);
    for (Collider* c : colliders_) {
        if (Queryable(c, layerMask) && c->Overlaps(query)) {
            out.push_back(c);
        }
    }
    return static_cast<int>(out.size());
}

bool PhysicsWorld::Raycast(const Ray& ray, float maxDistance, int layerMask,
                           RaycastHit& hit) const {
    const float len = glm::length(ray.direction);
    // Written as a negation so that a NaN length is rejected along with zero.
    if (!(len > 0.0f) || maxDistance < 0.0f) {
        return false;
    }
    // With a unit direction, hit distances are in world units and comparable with maxDistance.
    const Ray unit{ray.origin, ray.direction / len};
    bool found = false;
    // The limit shrinks with each hit, so later shapes are only tested up to the nearest one so
    // far. The found flag lets a first hit at exactly maxDistance through: with a limit of 10, a
    // shape at 10 is taken and a second one at 10 is not.
    float best = maxDistance;
    RayHitInfo info;
    for (Collider* c : colliders_) {
        // Strictly nearer only, so the earlier shape wins a tie.
        if (Queryable(c, layerMask) && c->IntersectRay(unit, best, info) &&
            (!found || info.distance < best)) {
            found = true;
            best = info.distance;
            hit.collider = c;
            hit.point = info.point;
            hit.normal = info.normal;
            hit.distance = info.distance;
        }
    }
    // When nothing is found, hit keeps what the caller put in it.
    return found;
}

int PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                             std::vector<RaycastHit>& out) const {
    out.clear();
    const float len = glm::length(ray.direction);
    if (!(len > 0.0f) || maxDistance < 0.0f) {
        return 0;
    }
    const Ray unit{ray.origin, ray.direction / len};
    RayHitInfo info;
    for (Collider* c : colliders_) {
        // Unlike Raycast, the limit stays at maxDistance, since farther shapes count as well.
        if (Queryable(c, layerMask) && c->IntersectRay(unit, maxDistance, info)) {
            out.push_back({c, info.point, info.normal, info.distance});
        }
    }
    // Insertion sort: stable (ties keep live order) and free of allocation.
    for (std::size_t i = 1; i < out.size(); ++i) {
        RaycastHit h = out[i];
        std::size_t j = i;
        // The strict comparison stops at an equal distance and so keeps ties in order. For 5, 2, 5
        // the 2 moves ahead of the first 5, and the last 5 stays behind it.
        while (j > 0 && out[j - 1].distance > h.distance) {
            out[j] = out[j - 1];
            --j;
        }
        out[j] = h;
    }
    return static_cast<int>(out.size());
}

}  // namespace engine
