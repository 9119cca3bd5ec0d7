/*
 * Runs a box query around its object and stores the outcome through TakeOverlapResults; the tag
 * and layer questions read that stored answer.
 */
#include "gameplay/POverlapBox.h"

#include "gameplay/OverlapResults.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

void POverlapBox::UpdateOnce() {
    if (!m_bIsEnbale) {
        return;
    }
    const engine::Vec3 worldCenter = transform()->position() + center;
    // The query gets half of size: 4 along an axis is passed as 2.
    engine::Physics::OverlapBox(worldCenter, size * 0.5f, findLayer, m_hits);
    TakeOverlapResults(m_hits, findTargets, m_bIsFind, findCallback, noFindCallback);
}

bool POverlapBox::IsFindByTag(const std::string& tag) const {
    return FirstTagged(findTargets, tag) != nullptr;
}

bool POverlapBox::IsFindByLayer(int layerMask) const {
    return AnyOnLayer(findTargets, layerMask);
}
