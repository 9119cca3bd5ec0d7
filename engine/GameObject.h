#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Object.h"

namespace engine {

class Component;
class Transform;
class Scene;

// A named object in a scene, with a transform and owned components.
class GameObject : public Object {
public:
    // Makes an object in the active scene (or under `parent`, in the parent's scene).
    static GameObject* Create(std::string name, Transform* parent = nullptr);
    // Makes an object in the given scene, at its root.
    static GameObject* CreateIn(Scene& scene, std::string name);

    // Only the factories above can name the key: objects live in a scene or nowhere.
    class Key {
        friend class GameObject;
        Key() = default;
    };
    explicit GameObject(Key) {}
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    Transform* transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args);

    template <class T>
    T* GetComponent() const;
    template <class T>
    void GetComponents(std::vector<T*>& out) const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Live components in the order they were added (the transform first).
    const std::vector<std::shared_ptr<Component>>& Components() const { return components_; }

private:
    friend class Runtime;
    friend class Transform;
    friend class Scene;

    Component* Attach(std::shared_ptr<Component> component);
    // Runs the activation hooks for a change of active-in-hierarchy below this object.
    void PropagateActive(bool nowActive);
    void Activate();
    void Deactivate();

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    Scene* scene_ = nullptr;
    // Where the scene keeps it, for a removal without a search.
    std::size_t sceneSlot_ = 0;
    Transform* transform_ = nullptr;
    std::vector<std::shared_ptr<Component>> components_;
};

}  // namespace engine

// Transform completes the picture and pulls in the template bodies.
#include "engine/Transform.h"
