/*
 * Answers world-space navigation queries for a mesh kept in its object's local space, by moving
 * points into that space and results back out. A static list, maintained by enabling and
 * disabling, lets callers look up a surface by position.
 */
#include "engine/nav/NavMeshSurface.h"

#include <algorithm>

#include "engine/Transform.h"

namespace engine {
namespace {

// Every enabled surface, in the order they were enabled.
std::vector<NavMeshSurface*>& Surfaces() {
    static std::vector<NavMeshSurface*> surfaces;
    return surfaces;
}

}  // namespace

bool NavMeshSurface::IsOnMesh(const Vec3& worldPoint, float heightTolerance) const {
    return mesh_.FindPolygon(transform()->InverseTransformPoint(worldPoint), heightTolerance) >= 0;
}

bool NavMeshSurface::CalculatePath(const Vec3& worldFrom, const Vec3& worldTo, NavPath& path,
                                   float heightTolerance) const {
    const Transform* t = transform();
    const bool found =
        mesh_.CalculatePath(t->InverseTransformPoint(worldFrom), t->InverseTransformPoint(worldTo),
                            path, heightTolerance);
    // The mesh writes its corners in local space, while callers work with world positions.
    for (Vec3& corner : path.corners) {
        corner = t->TransformPoint(corner);
    }
    return found;
}

NavMeshSurface* NavMeshSurface::FindAt(const Vec3& worldPoint, float heightTolerance) {
    // Where surfaces overlap, the one enabled first wins.
    for (NavMeshSurface* s : Surfaces()) {
        if (s->IsOnMesh(worldPoint, heightTolerance)) {
            return s;
        }
    }
    return nullptr;
}

// Takes the surface off the list so FindAt cannot reach a destroyed object; removing it twice is
// harmless.
NavMeshSurface::~NavMeshSurface() {
    OnDisable();
}

void NavMeshSurface::OnEnable() {
    Surfaces().push_back(this);
}

void NavMeshSurface::OnDisable() {
    auto& all = Surfaces();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

}  // namespace engine
