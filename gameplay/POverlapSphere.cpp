#include "gameplay/POverlapSphere.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

void POverlapSphere::UpdateOnce() {
    if (!m_bIsEnbale) {
        return;
    }
    const engine::Vec3 worldCenter = transform()->position() + center;
    engine::Physics::OverlapSphere(worldCenter, radius, findLayer, m_hits);
    findTargets.clear();
    if (!m_hits.empty()) {
        m_bIsFind = true;
        if (findCallback) {
            findCallback();
        }
        for (engine::Collider* hit : m_hits) {
            findTargets.emplace_back(hit->gameObject());
        }
    } else {
        m_bIsFind = false;
        if (noFindCallback) {
            noFindCallback();
        }
    }
}

bool POverlapSphere::IsFindByTag(const std::string& tag) const {
    engine::Ref<engine::GameObject> ignored;
    return IsFindByTag(tag, ignored);
}

bool POverlapSphere::IsFindByTag(const std::string& tag,
                                 engine::Ref<engine::GameObject>& target) const {
    target.Reset();
    for (const auto& found : findTargets) {
        if (engine::GameObject* go = found.Get(); go != nullptr && go->CompareTag(tag)) {
            target.Reset(go);
            return true;
        }
    }
    return false;
}

bool POverlapSphere::IsFindByLayer(int layerMask) const {
    for (const auto& found : findTargets) {
        if (const engine::GameObject* go = found.Get(); go != nullptr && go->layer() == layerMask) {
            return true;
        }
    }
    return false;
}
