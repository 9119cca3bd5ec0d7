#pragma once
#include "engine/Ref.h"
#include "framework/LogicNode.h"

// The root of the logic tree, driven by the engine's frame hooks.
class LogicNodeMgr : public LogicNode {
public:
    // The root, found in the loaded scenes or made on a new object "LogicNodeMgr".
    static LogicNodeMgr* Instance();
    // True while a live root is stored; never makes one.
    static bool IsInitialized();

    void Awake() override;
    void FixedUpdate() override;
    void Update() override;
    void LateUpdate() override;

private:
    static inline engine::Ref<LogicNodeMgr> instance;
};
