#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/nav/NavMesh.h"

namespace engine {

// Walkable ground carried by a scene object: a navigation mesh in the object's
// own space, so it moves with it. Agents find the enabled surfaces by position.
class NavMeshSurface : public Component {
public:
    ~NavMeshSurface() override;

    // In local space, as NavMesh::AddPolygon.
    int AddPolygon(std::vector<Vec3> localVertices) {
        return mesh_.AddPolygon(std::move(localVertices));
    }
    const NavMesh& mesh() const { return mesh_; }
    NavMesh& mesh() { return mesh_; }

    // World-space queries.
    bool IsOnMesh(const Vec3& worldPoint,
                  float heightTolerance = NavMesh::kDefaultHeightTolerance) const;
    bool CalculatePath(const Vec3& worldFrom, const Vec3& worldTo, NavPath& path,
                       float heightTolerance = NavMesh::kDefaultHeightTolerance) const;

    // The enabled surface with `worldPoint` on it, or none.
    static NavMeshSurface* FindAt(const Vec3& worldPoint,
                                  float heightTolerance = NavMesh::kDefaultHeightTolerance);

    void OnEnable() override;
    void OnDisable() override;

private:
    NavMesh mesh_;
};

}  // namespace engine
