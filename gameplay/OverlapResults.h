#pragma once
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "framework/CallBack.h"

namespace engine {
class Collider;
}

// What the box and sphere probes share once their query has run: the found
// objects in query order, the found flag and the two callbacks.
void TakeOverlapResults(const std::vector<engine::Collider*>& hits,
                        std::vector<engine::Ref<engine::GameObject>>& findTargets, bool& isFind,
                        const CallBack& findCallback, const CallBack& noFindCallback);

// The first found object carrying `tag`, or none.
engine::GameObject* FirstTagged(const std::vector<engine::Ref<engine::GameObject>>& findTargets,
                                const std::string& tag);

// Whether a found object sits on that layer index.
bool AnyOnLayer(const std::vector<engine::Ref<engine::GameObject>>& findTargets, int layer);
