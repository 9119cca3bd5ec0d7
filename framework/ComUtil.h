/*
 * Helpers for getting a component that may not exist yet and for attaching a child at a chosen
 * position, callable with either a GameObject or a Transform.
 */
#pragma once
#include "engine/GameObject.h"
#include "engine/Transform.h"

class ComUtil {
public:
    template <class T>
    static T* GetOrAddComponent(engine::GameObject* obj) {
        if (obj == nullptr) {
            return nullptr;
        }
        // An existing component wins, so repeated calls don't add a second; null comes back for a
        // null object.
        if (T* found = obj->GetComponent<T>()) {
            return found;
        }
        return obj->AddComponent<T>();
    }

    template <class T>
    static T* GetOrAddComponent(engine::Transform* obj) {
        return obj != nullptr ? GetOrAddComponent<T>(obj->gameObject()) : nullptr;
    }

    // Makes child a child of obj at sibling position index, keeping its world placement.
    static void SetChild(engine::Transform* obj, engine::Transform* child, int index);
    static void SetChild(engine::GameObject* obj, engine::Transform* child, int index);
    static void SetChild(engine::Transform* obj, engine::GameObject* child, int index);
    static void SetChild(engine::GameObject* obj, engine::GameObject* child, int index);
};
