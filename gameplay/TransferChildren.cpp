/*
 * Polls a request flag and, when it is set, reparents the direct children whose names start with a
 * prefix, then logs how many moved.
 */
#include "gameplay/TransferChildren.h"

#include <vector>

#include "engine/Transform.h"
#include "framework/Log.h"

void TransferChildren::Update() {
    if (isStart) {
        Transfer();
    }
}

void TransferChildren::Transfer() {
    // Cleared before the name check, so a request with an empty name logs its error once and not
    // on every frame.
    isStart = false;
    if (childName.empty()) {
        Log::Error("子对象名称为空，转移失败！！");
        return;
    }
    engine::Transform* t = transform();
    // A snapshot: moving a child changes the list being walked.
    std::vector<engine::Transform*> children;
    for (int i = 0; i < t->childCount(); ++i) {
        children.push_back(t->GetChild(i));
    }
    engine::GameObject* target = transferTarget.Get();
    int count = 0;
    std::string names;
    for (engine::Transform* child : children) {
        const std::string& name = child->gameObject()->name();
        if (name.size() >= childName.size() && name.compare(0, childName.size(), childName) == 0) {
            // Without a target the child is given a null parent, and still counts as moved.
            child->SetParent(target != nullptr ? target->transform() : nullptr);
            ++count;
            names += name + ";";
        }
    }
    Log::Debug("转移成功!  本次转移了名称前缀为 " + childName + ", 一共转移了 " +
               std::to_string(count) + "个对象，分别：" + names);
}
