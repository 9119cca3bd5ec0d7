/*
 * Implements the overlap and ray tests on world-space boxes and spheres. The functions keep no
 * state and work in a box's own frame by projecting onto its axes, which must be unit length and
 * orthogonal for the results to hold. The ray tests also need a unit direction, and write to the
 * hit record only when they return true.
 */
#include "engine/physics/Geometry.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

bool Bounds::Contains(const Vec3& p) const {
    const Vec3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

bool Bounds::Intersects(const Bounds& other) const {
    const Vec3 d = glm::abs(other.center - center);
    // Two boxes meet when, on each world axis, their centres are no further apart than the sum of
    // their extents.
    const Vec3 e = extents + other.extents;
    return d.x <= e.x && d.y <= e.y && d.z <= e.z;
}

OrientedBox OrientedBox::AxisAligned(const Vec3& center, const Vec3& halfExtents) {
    OrientedBox box;
    box.center = center;
    box.half = glm::abs(halfExtents);
    return box;
}

Bounds OrientedBox::bounds() const {
    // Each world extent is the box's reach along that world axis.
    Vec3 e(0.0f);
    // A square of half size 1 turned by 45 degrees reaches about 0.707 + 0.707 = 1.414 along each
    // world axis in its plane.
    for (int k = 0; k < 3; ++k) {
        e += glm::abs(axis[k]) * half[k];
    }
    return {center, e};
}

Vec3 OrientedBox::ClosestPoint(const Vec3& p) const {
    const Vec3 d = p - center;
    Vec3 q = center;
    for (int k = 0; k < 3; ++k) {
        // Clamping each local coordinate on its own gives the nearest point because the axes are
        // orthogonal. For a point inside, no clamp acts and the sum rebuilds the point itself.
        const float along = glm::clamp(glm::dot(d, axis[k]), -half[k], half[k]);
        q += axis[k] * along;
    }
    return q;
}

float OrientedBox::LowestY() const {
    return center.y - (std::abs(axis[0].y) * half.x + std::abs(axis[1].y) * half.y +
                       std::abs(axis[2].y) * half.z);
}

bool Overlaps(const Sphere& a, const Sphere& b) {
    const Vec3 d = a.center - b.center;
    const float r = a.radius + b.radius;
    // Comparing squares avoids a square root.
    return glm::dot(d, d) <= r * r;
}

bool Overlaps(const OrientedBox& box, const Sphere& sphere) {
    const Vec3 d = box.ClosestPoint(sphere.center) - sphere.center;
    return glm::dot(d, d) <= sphere.radius * sphere.radius;
}

bool Overlaps(const OrientedBox& a, const OrientedBox& b) {
    // Separating axes: the three face axes of each box and the nine edge crossings.
    float r[3][3];
    float absR[3][3];
    // Keeps near-parallel edge pairs from producing a false separating axis.
    constexpr float kEps = 1e-6f;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // r holds b's axes in a's frame, and absR their magnitudes, which turn half extents
            // into projected radii.
            r[i][j] = glm::dot(a.axis[i], b.axis[j]);
            absR[i][j] = std::abs(r[i][j]) + kEps;
        }
    }
    const Vec3 dw = b.center - a.center;
    const float t[3] = {glm::dot(dw, a.axis[0]), glm::dot(dw, a.axis[1]), glm::dot(dw, a.axis[2])};
    const Vec3& ea = a.half;
    const Vec3& eb = b.half;

    // Face axes of a: the boxes are apart if the centre distance along the axis exceeds both
    // projected radii together.
    for (int i = 0; i < 3; ++i) {
        const float ra = ea[i];
        const float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
        if (std::abs(t[i]) > ra + rb) {
            return false;
        }
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
        const float rb = eb[j];
        // The centre offset is already in a's frame, so r carries it over to b's axis j.
        const float tj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::abs(tj) > ra + rb) {
            return false;
        }
    }
    // The axis is the cross product of a's edge i and b's edge j. It is not normalised, because
    // its length scales both sides of the comparison equally. The edges i and j are perpendicular
    // to it and add nothing, which leaves two terms per box.
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            const float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
            const float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            const float tl = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            if (std::abs(tl) > ra + rb) {
                return false;
            }
        }
    }
    return true;
}

bool IntersectRay(const Ray& ray, float maxDistance, const Sphere& sphere, RayHitInfo& hit) {
    // Solves t*t + 2*b*t + c = 0 for the distance t. From 5 units away, aimed at the centre of a
    // sphere of radius 1: b = -5, c = 24, disc = 1, so the hit is at 5 - 1 = 4.
    const Vec3 m = ray.origin - sphere.center;
    const float b = glm::dot(m, ray.direction);
    const float c = glm::dot(m, m) - sphere.radius * sphere.radius;
    if (c < 0.0f || b > 0.0f) {
        // Inside, or outside and pointing away.
        return false;
    }
    const float disc = b * b - c;
    // The ray's line passes the sphere without touching it.
    if (disc < 0.0f) {
        return false;
    }
    const float dist = std::max(0.0f, -b - std::sqrt(disc));
    if (dist > maxDistance) {
        return false;
    }
    hit.distance = dist;
    hit.point = ray.GetPoint(dist);
    const Vec3 out = hit.point - sphere.center;
    const float len = glm::length(out);
    // At a vanishing radius the outward direction is undefined, so the normal faces back along the
    // ray.
    hit.normal = len > 1e-12f ? out / len : -ray.direction;
    return true;
}

bool IntersectRay(const Ray& ray, float maxDistance, const OrientedBox& box, RayHitInfo& hit) {
    const Vec3 rel = ray.origin - box.center;
    // Slab test: the ray is inside the box while it is between all three pairs of faces, so the
    // latest entry and the earliest exit bound the hit.
    float enter = -kInfinity;
    float exit = kInfinity;
    int enterAxis = -1;
    float enterSign = 1.0f;
    bool inside = true;
    for (int k = 0; k < 3; ++k) {
        const float o = glm::dot(rel, box.axis[k]);
        const float d = glm::dot(ray.direction, box.axis[k]);
        const float h = box.half[k];
        if (std::abs(o) > h) {
            inside = false;
        }
        // Parallel to this pair of faces, the ray stays between them or outside them for its whole
        // length, and dividing by d would be meaningless.
        if (std::abs(d) < 1e-9f) {
            if (std::abs(o) > h) {
                return false;
            }
            continue;
        }
        float t0 = (-h - o) / d;
        float t1 = (h - o) / d;
        // Entering through the face whose normal opposes the ray.
        float sign = -1.0f;
        // With h = 1, o = 5 and d = -1 the distances come out as 6 and 4. Swapping them makes 4
        // the entry, through the positive face, so the normal sign becomes +1.
        if (t0 > t1) {
            std::swap(t0, t1);
            sign = 1.0f;
        }
        if (t0 > enter) {
            enter = t0;
            enterAxis = k;
            enterSign = sign;
        }
        exit = std::min(exit, t1);
        if (enter > exit) {
            return false;
        }
    }
    // A negative entry means the box lies behind the origin. An origin exactly on the surface
    // counts as inside here, since only o beyond h clears the flag.
    if (inside || enterAxis < 0 || enter < 0.0f || enter > maxDistance) {
        return false;
    }
    hit.distance = enter;
    hit.point = ray.GetPoint(enter);
    hit.normal = box.axis[enterAxis] * enterSign;
    return true;
}

}  // namespace engine
