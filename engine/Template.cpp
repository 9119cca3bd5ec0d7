/*
 * Turns a stored builder into object trees. Both Instantiate overloads create a root, build it
 * while inactive, and set the wanted active state last. Prototype runs the same Build inside the
 * store scene and remembers the result for later calls.
 */
#include "engine/Template.h"

#include "engine/Runtime.h"

namespace engine {

Template::Template(std::string path, Builder builder, bool rootActive, std::weak_ptr<Scene> store)
    : path_(std::move(path)), builder_(std::move(builder)), rootActive_(rootActive), store_(store) {
    // A path of "ui/Star" gives the name "Star"; one without a slash is used whole.
    const auto slash = path_.rfind('/');
    name_ = slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

Template::~Template() {
    if (GameObject* proto = prototype_.Get()) {
        if (Runtime* rt = Runtime::Current()) {
            rt->DestroyImmediate(proto);
        }
    }
}

GameObject* Template::Build(GameObject& root) const {
    root.SetActive(false);
    if (builder_) {
        builder_(root);
    }
    return &root;
}

GameObject* Template::Instantiate(Transform* parent) const {
    GameObject* root = GameObject::Create(name_, parent);
    if (root == nullptr) {
        return nullptr;
    }
    Build(*root);
    root->SetActive(rootActive_);
    return root;
}

GameObject* Template::Instantiate(const Vec3& position, const Quat& rotation,
                                  Transform* parent) const {
    GameObject* root = GameObject::Create(name_, parent);
    if (root == nullptr) {
        return nullptr;
    }
    Build(*root);
    // Placed in world space before activation, so code that runs on waking already sees the final
    // position and rotation.
    root->transform()->SetPosition(position);
    root->transform()->SetRotation(rotation);
    root->SetActive(rootActive_);
    return root;
}

GameObject* Template::Prototype() const {
    if (GameObject* proto = prototype_.Get()) {
        return proto;
    }
    // The lock keeps the store alive during the build; once the store is gone there is no
    // prototype to give.
    std::shared_ptr<Scene> store = store_.lock();
    if (!store) {
        return nullptr;
    }
    GameObject* root = GameObject::CreateIn(*store, name_);
    Build(*root);
    prototype_ = root;
    return root;
}

}  // namespace engine
