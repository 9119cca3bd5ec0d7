/*
 * Ties scene-object shapes to the physics world and turns their local settings into world-space
 * geometry. Enabling a collider registers it with the current runtime's world, and disabling it
 * takes it out again. The box and sphere classes rebuild their world shape from the transform on
 * each call, so a moved object needs no notification, and then hand it to the free functions of
 * the geometry code.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/Runtime.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

// ---- Collider ---------------------------------------------------------------------

Rigidbody* Collider::attachedRigidbody() const {
    // Without a world there is no generation to check a cached body against, so the hierarchy is
    // walked on each call.
    if (world_ == nullptr) {
        return gameObject()->GetComponentInParent<Rigidbody>();
    }
    // The world's generation starts at 1 and the cached one at 0, so the first lookup fills the
    // cache.
    if (bodyGeneration_ != world_->topologyGeneration()) {
        bodyGeneration_ = world_->topologyGeneration();
        body_.Reset(gameObject()->GetComponentInParent<Rigidbody>());
    }
    return body_.Get();
}

void Collider::OnEnable() {
    if (Runtime* rt = Runtime::Current()) {
        rt->GetService<PhysicsWorld>().AddCollider(this);
    }
}

void Collider::OnDisable() {
    // The world clears this pointer when it is destroyed, so a later disable does nothing.
    if (world_ != nullptr) {
        world_->RemoveCollider(this);
    }
}

// ---- BoxCollider ------------------------------------------------------------------

OrientedBox BoxCollider::worldBox() const {
    const Transform* t = transform();
    const Quat q = t->rotation();
    const Vec3 s = t->lossyScale();
    OrientedBox box;
    // The offset is scaled in local space before it is rotated; the reverse order would be wrong
    // under non-uniform scale.
    box.center = t->position() + q * (center_ * s);
    box.axis[0] = q * kRight;
    box.axis[1] = q * kUp;
    box.axis[2] = q * kForward;
    // A mirrored scale must not give a negative half extent: size 2 with scale -3 gives 3.
    box.half = glm::abs(size_ * s) * 0.5f;
    return box;
}

bool BoxCollider::Overlaps(const Sphere& sphere) const {
    return engine::Overlaps(worldBox(), sphere);
}

bool BoxCollider::Overlaps(const OrientedBox& box) const {
    return engine::Overlaps(worldBox(), box);
}

bool BoxCollider::IntersectRay(const Ray& ray, float maxDistance, RayHitInfo& hit) const {
    return engine::IntersectRay(ray, maxDistance, worldBox(), hit);
}

// ---- SphereCollider ---------------------------------------------------------------

Sphere SphereCollider::worldSphere() const {
    const Transform* t = transform();
    const Vec3 s = t->lossyScale();
    const Vec3 a = glm::abs(s);
    Sphere sphere;
    sphere.center = t->position() + t->rotation() * (center_ * s);
    // A sphere cannot become an ellipsoid, so the largest axis wins: radius 0.5 under scale (1,
    // -4, 2) becomes 2.
    sphere.radius = std::abs(radius_) * std::max(a.x, std::max(a.y, a.z));
    return sphere;
}

Bounds SphereCollider::bounds() const {
    const Sphere s = worldSphere();
    return {s.center, Vec3(s.radius)};
}

bool SphereCollider::Overlaps(const Sphere& sphere) const {
    return engine::Overlaps(worldSphere(), sphere);
}

bool SphereCollider::Overlaps(const OrientedBox& box) const {
    return engine::Overlaps(box, worldSphere());
}

bool SphereCollider::IntersectRay(const Ray& ray, float maxDistance, RayHitInfo& hit) const {
    return engine::IntersectRay(ray, maxDistance, worldSphere(), hit);
}

float SphereCollider::LowestY() const {
    const Sphere s = worldSphere();
    return s.center.y - s.radius;
}

}  // namespace engine
