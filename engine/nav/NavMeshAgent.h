#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/nav/NavMesh.h"

namespace engine {

// Walks its object over the navigation surfaces: give it a destination and it
// follows the path there at `speed`, stopping `stoppingDistance` short of it.
class NavMeshAgent : public Component {
public:
    float speed = 3.5f;
    float stoppingDistance = 0.0f;
    // How far above or below the surface the object's position may be.
    float heightTolerance = NavMesh::kDefaultHeightTolerance;
    // Holds the agent where it is without dropping its path.
    bool isStopped = false;

    // Enabled, active, and standing on an enabled surface.
    bool isOnNavMesh() const;
    // Plans a path without moving; false when the agent is off the mesh.
    bool CalculatePath(const Vec3& target, NavPath& path) const;
    // Plans and follows a path; false (and the old path dropped) when the agent is
    // off the mesh. The destination becomes the path's end: the target, or the
    // nearest reachable point to it.
    bool SetDestination(const Vec3& target);
    void ResetPath();

    // Its own position until a destination is set.
    Vec3 destination() const;
    bool hasPath() const { return hasPath_; }
    NavPathStatus pathStatus() const { return path_.status; }
    const NavPath& path() const { return path_; }
    // Along the path from where the agent is; 0 with no path.
    float remainingDistance() const;

    void Update() override;

private:
    NavPath path_;
    std::size_t next_ = 0;
    bool hasPath_ = false;
    bool hasDestination_ = false;
    Vec3 destination_{0.0f};
};

}  // namespace engine
