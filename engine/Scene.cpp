#include "engine/Scene.h"

#include <algorithm>

#include "engine/GameObject.h"

namespace engine {

void Scene::RootObjects(std::vector<GameObject*>& out) const {
    for (const auto& go : objects_) {
        if (go->IsAlive() && go->transform()->parent() == nullptr) {
            out.push_back(go.get());
        }
    }
}

GameObject* Scene::FindRoot(const std::string& name) const {
    for (const auto& go : objects_) {
        if (go->IsAlive() && go->transform()->parent() == nullptr && go->name() == name) {
            return go.get();
        }
    }
    return nullptr;
}

void Scene::Add(std::shared_ptr<GameObject> object) {
    object->scene_ = this;
    objects_.push_back(std::move(object));
}

void Scene::Remove(GameObject* object) {
    auto it = std::find_if(objects_.begin(), objects_.end(),
                           [&](const std::shared_ptr<GameObject>& p) { return p.get() == object; });
    if (it != objects_.end()) {
        // Move out first: the object's destructor must not run while the vector shifts.
        std::shared_ptr<GameObject> keep = std::move(*it);
        objects_.erase(it);
        object->scene_ = nullptr;
    }
}

}  // namespace engine
