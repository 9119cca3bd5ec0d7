/*
 * Keeps a scene's owning list of objects, with each object storing its own index so that removal
 * needs no search. Remove empties a slot and counts it as a hole. Readers call Compact first, so
 * their loops start on a list without gaps.
 */
#include "engine/Scene.h"

#include <algorithm>

#include "engine/GameObject.h"

namespace engine {

void Scene::RootObjects(std::vector<GameObject*>& out) const {
    Compact();
    for (const auto& go : objects_) {
        if (go->IsAlive() && go->transform()->parent() == nullptr) {
            out.push_back(go.get());
        }
    }
}

GameObject* Scene::FindRoot(const std::string& name) const {
    Compact();
    for (const auto& go : objects_) {
        if (go->IsAlive() && go->transform()->parent() == nullptr && go->name() == name) {
            return go.get();
        }
    }
    return nullptr;
}

void Scene::Add(std::shared_ptr<GameObject> object) {
    object->scene_ = this;
    object->sceneSlot_ = objects_.size();
    objects_.push_back(std::move(object));
}

void Scene::Remove(GameObject* object) {
    const std::size_t slot = object->sceneSlot_;
    // The slot must still hold this very object, so one that belongs elsewhere is left alone.
    if (slot < objects_.size() && objects_[slot].get() == object) {
        // Move out first: the object's destructor must not run inside the vector.
        std::shared_ptr<GameObject> keep = std::move(objects_[slot]);
        ++holes_;
        object->scene_ = nullptr;
    }
}

void Scene::Compact() const {
    if (holes_ == 0) {
        return;
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        if (objects_[i]) {
            // With slots A, empty, C, the object C is told slot 1 and then moved there, so stored
            // indices keep matching the list.
            objects_[i]->sceneSlot_ = kept;
            if (kept != i) {
                objects_[kept] = std::move(objects_[i]);
            }
            ++kept;
        }
    }
    objects_.resize(kept);
    holes_ = 0;
}

}  // namespace engine
