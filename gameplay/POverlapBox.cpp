#include "gameplay/POverlapBox.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

void POverlapBox::UpdateOnce() {
    if (!m_bIsEnbale) {
        return;
    }
    const engine::Vec3 worldCenter = transform()->position() + center;
    engine::Physics::OverlapBox(worldCenter, size * 0.5f, findLayer, m_hits);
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

bool POverlapBox::IsFindByTag(const std::string& tag) const {
    for (const auto& target : findTargets) {
        if (const engine::GameObject* go = target.Get(); go != nullptr && go->CompareTag(tag)) {
            return true;
        }
    }
    return false;
}

bool POverlapBox::IsFindByLayer(int layerMask) const {
    for (const auto& target : findTargets) {
        if (const engine::GameObject* go = target.Get();
            go != nullptr && go->layer() == layerMask) {
            return true;
        }
    }
    return false;
}
