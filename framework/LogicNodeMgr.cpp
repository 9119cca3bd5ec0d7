/*
 * Finds or creates the stored root of the logic tree and turns the engine's frame hooks into
 * passes over that tree.
 */
#include "framework/LogicNodeMgr.h"

#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/TypeName.h"

LogicNodeMgr* LogicNodeMgr::Instance() {
    if (LogicNodeMgr* live = instance.Get()) {
        return live;
    }
    LogicNodeMgr* found = engine::FindObjectOfType<LogicNodeMgr>();
    if (found == nullptr) {
        engine::GameObject* go = engine::GameObject::Create(engine::TypeName<LogicNodeMgr>());
        if (go == nullptr) {
            // Callers get null when no object can be created.
            return nullptr;
        }
        found = go->AddComponent<LogicNodeMgr>();
    }
    // Storing the root spares later calls the scene search.
    instance = found;
    return found;
}

bool LogicNodeMgr::IsInitialized() {
    return static_cast<bool>(instance);
}

void LogicNodeMgr::Awake() {
    // A root placed in a scene becomes the root when none is live.
    if (!instance) {
        instance = this;
    }
}

void LogicNodeMgr::FixedUpdate() {
    OnFixedUpdateRoot();
}

void LogicNodeMgr::Update() {
    // The logic pass comes before the update pass of the same frame.
    OnLogicFrameRoot();
    OnUpdateRoot();
}

void LogicNodeMgr::LateUpdate() {
    OnLateUpdateRoot();
}
