/*
 * Reparents an object and places it among its new siblings. The overloads taking a GameObject turn
 * it into its Transform, or null, and end in the Transform version, where null on either side does
 * nothing.
 */
#include "framework/ComUtil.h"

void ComUtil::SetChild(engine::Transform* obj, engine::Transform* child, int index) {
    if (obj == nullptr || child == nullptr) {
        return;
    }
    // The count is taken before the child moves, so it may already be among them.
    if (obj->childCount() < index) {
        // With 3 children, an index of 10 becomes 3.
        index = obj->childCount();
    }
    child->SetParent(obj, true);
    // Must follow SetParent, as the position is meant among obj's children; negative means first.
    child->SetSiblingIndex(index < 0 ? 0 : index);
}

void ComUtil::SetChild(engine::GameObject* obj, engine::Transform* child, int index) {
    SetChild(obj != nullptr ? obj->transform() : nullptr, child, index);
}

void ComUtil::SetChild(engine::Transform* obj, engine::GameObject* child, int index) {
    SetChild(obj, child != nullptr ? child->transform() : nullptr, index);
}

void ComUtil::SetChild(engine::GameObject* obj, engine::GameObject* child, int index) {
    SetChild(obj != nullptr ? obj->transform() : nullptr,
             child != nullptr ? child->transform() : nullptr, index);
}
