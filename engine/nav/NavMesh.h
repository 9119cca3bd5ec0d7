#pragma once
#include <cstdint>
#include <vector>

#include "engine/Math.h"

namespace engine {

enum class NavPathStatus : std::uint8_t {
    // The path ends at the target.
    Complete,
    // The target is off the mesh or cut off from the start: the path ends at the
    // reachable point nearest to it.
    Partial,
    // The start is not on the mesh: no path.
    Invalid,
};

struct NavPath {
    NavPathStatus status = NavPathStatus::Invalid;
    // Start, the turns, end; empty when invalid.
    std::vector<Vec3> corners;
    float Length() const;
};

// Walkable ground as convex polygons that join where they share an edge. Paths
// go from polygon to polygon through the shared edges (A* over the adjacency),
// then are pulled tight around the corners. Points are "on" the mesh when they
// lie over or under a polygon within the height tolerance.
class NavMesh {
public:
    // Height above or below a polygon that still counts as on it.
    static constexpr float kDefaultHeightTolerance = 1.0f;

    // A convex polygon, in either winding; its index, or -1 (nothing added) when it
    // has fewer than three corners, no area seen from above, or is not convex.
    int AddPolygon(std::vector<Vec3> vertices);
    void Clear();
    int polygonCount() const { return static_cast<int>(polys_.size()); }
    const std::vector<Vec3>& polygon(int index) const { return polys_[index].v; }
    // Indices of the polygons sharing an edge with it.
    std::vector<int> Neighbours(int index) const;

    // The polygon under or over `point` within the tolerance, the nearest in height
    // when several are; -1 when none.
    int FindPolygon(const Vec3& point, float heightTolerance = kDefaultHeightTolerance) const;
    // The point of the mesh nearest to `point` (within `maxDistance`), in `out`.
    bool SamplePosition(const Vec3& point, float maxDistance, Vec3& out) const;

    // False (and an invalid path) when `from` is not on the mesh; otherwise true,
    // with a complete or a partial path.
    bool CalculatePath(const Vec3& from, const Vec3& to, NavPath& path,
                       float heightTolerance = kDefaultHeightTolerance) const;

private:
    struct Link {
        int poly;
        // The shared edge, as seen leaving this polygon: right end, left end.
        Vec3 right;
        Vec3 left;
    };
    struct Poly {
        // Counter-clockwise seen from above.
        std::vector<Vec3> v;
        Vec3 normal;
        float d = 0.0f;
        std::vector<Link> links;
    };

    bool ContainsXZ(const Poly& p, float x, float z) const;
    float HeightAt(const Poly& p, float x, float z) const;
    Vec3 ClosestPoint(const Poly& p, const Vec3& point) const;
    void LinkNew(int index);

    std::vector<Poly> polys_;
};

}  // namespace engine
