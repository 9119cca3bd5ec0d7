/*
 * Turns the colliders of a finished query into stored objects, a flag and a callback, then answers
 * questions about the stored objects by tag or layer. The probes call TakeOverlapResults first and
 * search its list later.
 */
#include "gameplay/OverlapResults.h"

#include "engine/physics/Collider.h"

void TakeOverlapResults(const std::vector<engine::Collider*>& hits,
                        std::vector<engine::Ref<engine::GameObject>>& findTargets, bool& isFind,
                        const CallBack& findCallback, const CallBack& noFindCallback) {
    findTargets.clear();
    if (hits.empty()) {
        isFind = false;
        if (noFindCallback) {
            noFindCallback();
        }
        return;
    }
    isFind = true;
    // The callback sees the list still empty, as it always has.
    if (findCallback) {
        findCallback();
    }
    for (engine::Collider* hit : hits) {
        // One entry for each collider, with no test for duplicates, so two colliders of one object
        // list it twice.
        findTargets.emplace_back(hit->gameObject());
    }
}

engine::GameObject* FirstTagged(const std::vector<engine::Ref<engine::GameObject>>& findTargets,
                                const std::string& tag) {
    for (const auto& target : findTargets) {
        // Results are kept between queries, so an object may have gone since and read as null.
        if (engine::GameObject* go = target.Get(); go != nullptr && go->CompareTag(tag)) {
            return go;
        }
    }
    return nullptr;
}

bool AnyOnLayer(const std::vector<engine::Ref<engine::GameObject>>& findTargets, int layer) {
    for (const auto& target : findTargets) {
        if (const engine::GameObject* go = target.Get(); go != nullptr && go->layer() == layer) {
            return true;
        }
    }
    return false;
}
