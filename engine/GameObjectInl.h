/*
 * Adds components and looks them up by type on an object, below it or above it. The searches rest
 * on a dynamic_cast over the component list, so asking for a base class or interface also finds
 * the types derived from it, and components that are no longer alive are passed over.
 */
#pragma once
// Template bodies of GameObject; included by Transform.h once both classes are complete.
#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace engine {

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    auto component = std::make_shared<T>(std::forward<Args>(args)...);
    // Taken before the move, which leaves the shared pointer empty.
    T* raw = component.get();
    Attach(std::move(component));
    return raw;
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_) {
        if (c->IsAlive()) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                return t;
            }
        }
    }
    return nullptr;
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_) {
        if (c->IsAlive()) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                out.push_back(t);
            }
        }
    }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    // Asked again at each level of the recursion, so an inactive child cuts off its whole branch.
    if (!includeInactive && !activeInHierarchy()) {
        return nullptr;
    }
    if (T* t = GetComponent<T>()) {
        return t;
    }
    for (int i = 0; i < transform_->childCount(); ++i) {
        if (T* t =
                transform_->GetChild(i)->gameObject()->GetComponentInChildren<T>(includeInactive)) {
            return t;
        }
    }
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) {
        return;
    }
    // Appends to whatever `out` already holds, parents before their children.
    GetComponents<T>(out);
    for (int i = 0; i < transform_->childCount(); ++i) {
        transform_->GetChild(i)->gameObject()->GetComponentsInChildren<T>(out, includeInactive);
    }
}

template <class T>
T* GameObject::GetComponentInParent() const {
    // Begins at the object itself and does not look at activity.
    for (Transform* t = transform_; t != nullptr; t = t->parent()) {
        if (T* found = t->gameObject()->GetComponent<T>()) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace engine
