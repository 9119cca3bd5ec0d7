#pragma once
// Shapes in world space and the tests between them that the physics queries use.
#include <limits>

#include "engine/Camera.h"
#include "engine/Math.h"

namespace engine {

// An axis-aligned box: centre and half extents.
struct Bounds {
    Vec3 center{0.0f};
    Vec3 extents{0.0f};

    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.0f; }
    bool Contains(const Vec3& p) const;
    bool Intersects(const Bounds& other) const;
};

// A box with its own axes (unit, orthogonal) and half extents along them.
struct OrientedBox {
    Vec3 center{0.0f};
    Vec3 axis[3] = {kRight, kUp, kForward};
    Vec3 half{0.5f};

    static OrientedBox AxisAligned(const Vec3& center, const Vec3& halfExtents);
    Bounds bounds() const;
    // The point of the box nearest to `p` (p itself when inside).
    Vec3 ClosestPoint(const Vec3& p) const;
    float LowestY() const;
};

struct Sphere {
    Vec3 center{0.0f};
    float radius = 0.5f;
};

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Touching counts as overlapping in every test.
bool Overlaps(const Sphere& a, const Sphere& b);
bool Overlaps(const OrientedBox& box, const Sphere& sphere);
bool Overlaps(const OrientedBox& a, const OrientedBox& b);

// Where a ray first enters the shape within [0, maxDistance]. A ray that starts
// inside a shape does not hit it, so a probe starting in a volume sees past it.
struct RayHitInfo {
    float distance = 0.0f;
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
};
bool IntersectRay(const Ray& ray, float maxDistance, const Sphere& sphere, RayHitInfo& hit);
bool IntersectRay(const Ray& ray, float maxDistance, const OrientedBox& box, RayHitInfo& hit);

}  // namespace engine
