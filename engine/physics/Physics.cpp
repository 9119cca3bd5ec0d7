/*
 * A static front for the physics world of the current runtime. Each call looks the world up again
 * and forwards to it, so no pointer is held from one runtime to the next. With no runtime, queries
 * clear their output and report nothing found, and setting gravity has no effect.
 */
#include "engine/physics/Physics.h"

#include "engine/Runtime.h"

namespace engine {

// Null means there is no current runtime, so callers check it before use.
PhysicsWorld* Physics::World() {
    Runtime* rt = Runtime::Current();
    return rt != nullptr ? &rt->GetService<PhysicsWorld>() : nullptr;
}

int Physics::OverlapSphere(const Vec3& center, float radius, int layerMask,
                           std::vector<Collider*>& out) {
    if (PhysicsWorld* w = World()) {
        return w->OverlapSphere(center, radius, layerMask, out);
    }
    out.clear();
    return 0;
}

int Physics::OverlapBox(const Vec3& center, const Vec3& halfExtents, int layerMask,
                        std::vector<Collider*>& out) {
    return OverlapBox(center, halfExtents, QuatIdentity(), layerMask, out);
}

int Physics::OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& orientation,
                        int layerMask, std::vector<Collider*>& out) {
    if (PhysicsWorld* w = World()) {
        OrientedBox box = OrientedBox::AxisAligned(center, halfExtents);
        // The quaternion is normalised so that the axes come out unit length, as the box tests
        // need. They replace the world axes that AxisAligned leaves in place.
        const Quat q = glm::normalize(orientation);
        box.axis[0] = q * kRight;
        box.axis[1] = q * kUp;
        box.axis[2] = q * kForward;
        return w->OverlapBox(box, layerMask, out);
    }
    out.clear();
    return 0;
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                      RaycastHit& hit) {
    return Raycast(Ray{origin, direction}, hit, maxDistance, layerMask);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    PhysicsWorld* w = World();
    // Without a world the hit is left as the caller passed it.
    return w != nullptr && w->Raycast(ray, maxDistance, layerMask, hit);
}

int Physics::RaycastAll(const Ray& ray, std::vector<RaycastHit>& out, float maxDistance,
                        int layerMask) {
    if (PhysicsWorld* w = World()) {
        return w->RaycastAll(ray, maxDistance, layerMask, out);
    }
    out.clear();
    return 0;
}

Vec3 Physics::gravity() {
    PhysicsWorld* w = World();
    // The fallback equals the gravity a new world starts with, so callers see the same default
    // either way.
    return w != nullptr ? w->gravity() : Vec3(0.0f, -9.81f, 0.0f);
}

void Physics::SetGravity(const Vec3& g) {
    if (PhysicsWorld* w = World()) {
        w->SetGravity(g);
    }
}

}  // namespace engine
