#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

// The objects of one loaded scene. Owns every object in it, children included.
class Scene {
public:
    using Builder = std::function<void(Scene&)>;

    explicit Scene(std::string name) : name_(std::move(name)) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    // Every live object, in the order it was made.
    const std::vector<std::shared_ptr<GameObject>>& Objects() const {
        Compact();
        return objects_;
    }
    void RootObjects(std::vector<GameObject*>& out) const;
    // The first root object of that name, or none.
    GameObject* FindRoot(const std::string& name) const;

private:
    friend class GameObject;
    friend class Runtime;
    void Add(std::shared_ptr<GameObject> object);
    // Drops ownership; the object dies here unless someone else holds it.
    void Remove(GameObject* object);
    // Closes the gaps removals left, keeping the order.
    void Compact() const;

    std::string name_;
    // A removed object leaves an empty slot until the next read: a scene of
    // thousands of objects is torn down in linear time, not quadratic.
    mutable std::vector<std::shared_ptr<GameObject>> objects_;
    mutable std::size_t holes_ = 0;
};

// Progress of a background scene load; the switch happens at the end of a later frame.
class SceneLoad {
public:
    explicit SceneLoad(std::string name) : sceneName_(std::move(name)) {}
    const std::string& sceneName() const { return sceneName_; }
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    // While false the load waits at 0.9, ready but not switched.
    bool allowSceneActivation = true;

private:
    friend class Runtime;
    std::string sceneName_;
    float progress_ = 0.0f;
    bool done_ = false;
};

}  // namespace engine
