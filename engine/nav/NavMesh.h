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
// cross from polygon to polygon only through shared edges and are the shortest
// such paths seen from above: they bend only at corners of the mesh's outline
// (A* over those corners). Points are "on" the mesh when they lie over or under
// a polygon within the height tolerance.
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
    // The parameter range [t0, t1] of the segment a-b that lies in the polygon,
    // seen from above; false when it misses.
    bool Clip(const Poly& p, const Vec3& a, const Vec3& b, float& t0, float& t1) const;
    // The polygons given plus those joined to them by a shared edge through `point`.
    std::vector<int> Around(std::vector<int> polys, const Vec3& point) const;
    // Whether the straight line from a (standing in fromPolys) reaches b (in
    // toPolys) without leaving the mesh.
    bool Walkable(const Vec3& a, const std::vector<int>& fromPolys, const Vec3& b,
                  const std::vector<int>& toPolys) const;
    // The shortest path's corners and length; the largest float when none.
    float ShortestPath(const Vec3& from, const std::vector<int>& fromPolys, const Vec3& to,
                       const std::vector<int>& toPolys, std::vector<Vec3>& corners) const;

    // A corner where the outline turns inwards, and the polygons meeting there.
    struct Turn {
        Vec3 at;
        std::vector<int> polys;
        // Directions along the outline edges leaving it.
        std::vector<Vec3> outline;
    };
    const std::vector<Turn>& Turns() const;

    std::vector<Poly> polys_;
    // Worked out on the first path query after a change.
    mutable std::vector<Turn> turns_;
    mutable bool turnsValid_ = false;
};

}  // namespace engine
