/*
 * Answers whether an agent has come near enough to its destination and whether it could reach a
 * point.
 */
#include "gameplay/NavMeshAgentUtil.h"

#include "engine/nav/NavMeshAgent.h"
#include "framework/MathUtilLite.h"

bool NavMeshAgentUtil::IsStop_NavMeshAgent(const engine::NavMeshAgent* navMeshAgent,
                                           const engine::Vec3& curPosition) {
    if (navMeshAgent == nullptr) {
        return false;
    }
    // The comparison is strict: with a stopping distance of 2, a distance of 1.9 counts and 2 does
    // not.
    return MathUtilLite::Distance(navMeshAgent->destination(), curPosition) <
           navMeshAgent->stoppingDistance;
}

bool NavMeshAgentUtil::IsCanArrive_NavMeshAgent(engine::NavMeshAgent* navMeshAgent,
                                                const engine::Vec3& targetPoint) {
    if (navMeshAgent == nullptr) {
        return false;
    }
    navMeshAgent->SetEnabled(true);
    if (!navMeshAgent->isOnNavMesh()) {
        return false;
    }
    engine::NavPath path;
    navMeshAgent->CalculatePath(targetPoint, path);
    // Any other status counts as out of reach.
    return path.status == engine::NavPathStatus::Complete;
}
