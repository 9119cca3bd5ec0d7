#pragma once
#include "engine/Math.h"

namespace engine {
class NavMeshAgent;
}

// Two questions asked of a navigation agent.
class NavMeshAgentUtil {
public:
    // Whether `curPosition` is within the agent's stopping distance of its
    // destination. False with no agent.
    static bool IsStop_NavMeshAgent(const engine::NavMeshAgent* navMeshAgent,
                                    const engine::Vec3& curPosition);
    // Switches the agent on (it stays on) and tells whether a complete path leads
    // from it to `targetPoint`, without moving it. False off the mesh or with no agent.
    static bool IsCanArrive_NavMeshAgent(engine::NavMeshAgent* navMeshAgent,
                                         const engine::Vec3& targetPoint);
};
