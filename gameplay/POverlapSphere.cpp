/*
 * Runs a sphere query on request and keeps its outcome, which the tag and layer questions then
 * search without a new query.
 */
#include "gameplay/POverlapSphere.h"

#include "gameplay/OverlapResults.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

void POverlapSphere::UpdateOnce() {
    // While switched off, the last targets and the found flag stay as they were.
    if (!m_bIsEnbale) {
        return;
    }
    const engine::Vec3 worldCenter = transform()->position() + center;
    engine::Physics::OverlapSphere(worldCenter, radius, findLayer, m_hits);
    TakeOverlapResults(m_hits, findTargets, m_bIsFind, findCallback, noFindCallback);
}

bool POverlapSphere::IsFindByTag(const std::string& tag) const {
    return FirstTagged(findTargets, tag) != nullptr;
}

bool POverlapSphere::IsFindByTag(const std::string& tag,
                                 engine::Ref<engine::GameObject>& target) const {
    // A failed search also overwrites the target, so no earlier object is left in it.
    target.Reset(FirstTagged(findTargets, tag));
    return static_cast<bool>(target);
}

bool POverlapSphere::IsFindByLayer(int layerMask) const {
    return AnyOnLayer(findTargets, layerMask);
}
