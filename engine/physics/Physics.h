#pragma once
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

// Queries on the current runtime's physics world, for code that has no world at
// hand. Without a running runtime they find nothing.
//
// Overlaps fill `out` (cleared first) with every enabled shape on an active
// object whose layer is in `layerMask` and that touches the volume, in the order
// the shapes became live; they return the count. Ray casts report the nearest
// shape the ray enters; a ray starting inside a shape does not see that shape.
class Physics {
public:
    static int OverlapSphere(const Vec3& center, float radius, int layerMask,
                             std::vector<Collider*>& out);
    static int OverlapSphere(const Vec3& center, float radius, std::vector<Collider*>& out) {
        return OverlapSphere(center, radius, kAllLayers, out);
    }
    // An axis-aligned query box.
    static int OverlapBox(const Vec3& center, const Vec3& halfExtents, int layerMask,
                          std::vector<Collider*>& out);
    static int OverlapBox(const Vec3& center, const Vec3& halfExtents,
                          std::vector<Collider*>& out) {
        return OverlapBox(center, halfExtents, kAllLayers, out);
    }
    // A box turned by `orientation`.
    static int OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& orientation,
                          int layerMask, std::vector<Collider*>& out);

    static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                        RaycastHit& hit);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        int layerMask = kAllLayers);
    // Every hit, nearest first.
    static int RaycastAll(const Ray& ray, std::vector<RaycastHit>& out,
                          float maxDistance = kInfinity, int layerMask = kAllLayers);

    static Vec3 gravity();
    static void SetGravity(const Vec3& g);

    // The mask with only `layer` set.
    static constexpr int LayerBit(int layer) {
        return layer >= 0 && layer < 32 ? static_cast<int>(1u << static_cast<unsigned>(layer)) : 0;
    }

private:
    static PhysicsWorld* World();
};

}  // namespace engine
