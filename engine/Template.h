#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {

class GameObject;
class Scene;
class Transform;

// A template object: a builder registered under a resource path. Instantiating
// builds a fresh copy; the builder fills in the root it is given and must create
// every further object under it.
class Template {
public:
    using Builder = std::function<void(GameObject& root)>;

    Template(std::string path, Builder builder, bool rootActive, std::weak_ptr<Scene> store);
    ~Template();
    Template(const Template&) = delete;
    Template& operator=(const Template&) = delete;

    const std::string& path() const { return path_; }
    // The last part of the path, which copies are named after.
    const std::string& name() const { return name_; }

    // Builds a copy under parent (or at the root of the active scene). The copy is
    // built inactive and activated once complete, so every component wakes up with
    // the whole hierarchy in place.
    GameObject* Instantiate(Transform* parent = nullptr) const;
    GameObject* Instantiate(const Vec3& position, const Quat& rotation,
                            Transform* parent = nullptr) const;

    // One built, never activated instance to read values from (its placement,
    // its components' settings). Made on first use; lives as long as the template.
    GameObject* Prototype() const;

private:
    GameObject* Build(GameObject& root) const;

    std::string path_;
    std::string name_;
    Builder builder_;
    bool rootActive_;
    // The store goes with the runtime's resources; a template may outlive it.
    std::weak_ptr<Scene> store_;
    mutable Ref<GameObject> prototype_;
};

}  // namespace engine
