/*
 * Moves an object along a path over the navigation surface found at its position. SetDestination
 * stores a computed path, and Update then walks its corners frame by frame until the length left
 * falls to the stopping distance. The corner list, the index of the next corner and the has-path
 * flag are shared state, so they change together when a path is set or reset.
 */
#include "engine/nav/NavMeshAgent.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/nav/NavMeshSurface.h"

namespace engine {

bool NavMeshAgent::isOnNavMesh() const {
    return isActiveAndEnabled() &&
           NavMeshSurface::FindAt(transform()->position(), heightTolerance) != nullptr;
}

bool NavMeshAgent::CalculatePath(const Vec3& target, NavPath& path) const {
    path.corners.clear();
    path.status = NavPathStatus::Invalid;
    if (!isOnNavMesh()) {
        return false;
    }
    const Vec3 from = transform()->position();
    return NavMeshSurface::FindAt(from, heightTolerance)
        ->CalculatePath(from, target, path, heightTolerance);
}

bool NavMeshAgent::SetDestination(const Vec3& target) {
    NavPath path;
    if (!CalculatePath(target, path)) {
        ResetPath();
        return false;
    }
    path_ = std::move(path);
    // Corner 0 is where the agent already stands, so walking starts at corner 1.
    next_ = 1;
    hasPath_ = true;
    hasDestination_ = true;
    // For a partial path this is the reachable end, not the requested target.
    destination_ = path_.corners.back();
    return true;
}

void NavMeshAgent::ResetPath() {
    path_ = NavPath{};
    next_ = 0;
    hasPath_ = false;
}

Vec3 NavMeshAgent::destination() const {
    return hasDestination_ ? destination_ : transform()->position();
}

float NavMeshAgent::remainingDistance() const {
    if (!hasPath_) {
        return 0.0f;
    }
    Vec3 at = transform()->position();
    float total = 0.0f;
    for (std::size_t i = next_; i < path_.corners.size(); ++i) {
        total += glm::length(path_.corners[i] - at);
        at = path_.corners[i];
    }
    return total;
}

void NavMeshAgent::Update() {
    if (!hasPath_ || isStopped) {
        return;
    }
    Transform* t = transform();
    float step = speed * Time::DeltaTime();
    // Never closer to the end than the stopping distance.
    const float remaining = remainingDistance();
    if (remaining <= stoppingDistance) {
        hasPath_ = false;
        return;
    }
    // With 5 left, a stopping distance of 4 and a step of 2, this moves only 1.
    step = std::min(step, remaining - stoppingDistance);
    Vec3 at = t->position();
    while (step > 0.0f && next_ < path_.corners.size()) {
        const Vec3 to = path_.corners[next_];
        const Vec3 d = to - at;
        const float len = glm::length(d);
        if (len <= step) {
            at = to;
            // What is left of the step carries on round the corner, so speed holds through turns.
            step -= len;
            ++next_;
            continue;
        }
        const Vec3 dir = d / len;
        at += dir * step;
        step = 0.0f;
        // A vertical leg has no heading once flattened, so the old rotation stays.
        if (dir.x * dir.x + dir.z * dir.z > 1e-6f) {
            t->SetRotation(LookRotation(Vec3(dir.x, 0.0f, dir.z)));
        }
    }
    t->SetPosition(at);
    // remainingDistance reads the transform, so the position must be set first; the small slack
    // absorbs rounding.
    if (next_ >= path_.corners.size() || remainingDistance() <= stoppingDistance + 1e-4f) {
        hasPath_ = false;
    }
}

}  // namespace engine
