/*
 * Keeps a tree of local positions, rotations and scales, and works out world values only when they
 * are read. Changes mark the cached values stale; a read goes through UpdateWorld, which refreshes
 * the ancestors first and then this node. The inverse matrix has its own flag and is computed only
 * on request. Parent and child point at each other, so parent_ and the parent's children_ must
 * change together.
 */
#include "engine/Transform.h"

#include <algorithm>

#include "engine/Log.h"

namespace engine {

void Transform::MarkDirtyBelow() {
    worldDirty_ = true;
    inverseDirty_ = true;
    for (Transform* child : children_) {
        // A stale child has only stale descendants, because UpdateWorld never refreshes a node
        // before its parent. Its whole branch can therefore be skipped.
        if (!child->worldDirty_) {
            child->MarkDirtyBelow();
        }
    }
}

void Transform::UpdateWorld() const {
    if (!worldDirty_) {
        return;
    }
    // Applied right to left: scale, rotation, then translation. With scale 2, no rotation and
    // position (5, 0, 0), the local point (1, 0, 0) lands at (7, 0, 0).
    const Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                       glm::scale(Mat4(1.0f), localScale_);
    if (parent_ != nullptr) {
        parent_->UpdateWorld();
        world_ = parent_->world_ * local;
        worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
        // Multiplied axis by axis without regard to rotation, so it is only approximate below a
        // rotated child of an unevenly scaled parent.
        lossyScale_ = parent_->lossyScale_ * localScale_;
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
        lossyScale_ = localScale_;
    }
    worldDirty_ = false;
}

const Mat4& Transform::localToWorldMatrix() const {
    UpdateWorld();
    return world_;
}

const Mat4& Transform::worldToLocalMatrix() const {
    UpdateWorld();
    // UpdateWorld leaves this flag alone, so a refreshed world matrix still gets a new inverse
    // here.
    if (inverseDirty_) {
        worldInverse_ = glm::inverse(world_);
        inverseDirty_ = false;
    }
    return worldInverse_;
}

Vec3 Transform::TransformPoint(const Vec3& p) const {
    return Vec3(localToWorldMatrix() * Vec4(p, 1.0f));
}

Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
    return Vec3(worldToLocalMatrix() * Vec4(p, 1.0f));
}

Vec3 Transform::position() const {
    return Vec3(localToWorldMatrix()[3]);
}

void Transform::SetPosition(const Vec3& p) {
    localPosition_ = parent_ != nullptr ? parent_->InverseTransformPoint(p) : p;
    MarkDirty();
}

Quat Transform::rotation() const {
    UpdateWorld();
    return worldRotation_;
}

void Transform::SetRotation(const Quat& q) {
    const Quat world = glm::normalize(q);
    // Undoes the parent * local product of UpdateWorld; normalising keeps rounding errors from
    // building up.
    localRotation_ =
        parent_ != nullptr ? glm::normalize(glm::inverse(parent_->rotation()) * world) : world;
    MarkDirty();
}

Vec3 Transform::lossyScale() const {
    UpdateWorld();
    return lossyScale_;
}

void Transform::LookAt(const Vec3& worldTarget, const Vec3& up) {
    SetRotation(LookRotation(worldTarget - position(), up));
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t != nullptr; t = t->parent_) {
        if (t == other) {
            return true;
        }
    }
    return false;
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_ != nullptr) {
        t = t->parent_;
    }
    return const_cast<Transform*>(t);
}

void Transform::DetachFromParent() {
    if (parent_ != nullptr) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        parent_ = nullptr;
        MarkDirty();
    }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) {
        return;
    }
    // IsChildOf also counts the transform itself, so this covers both cases. A loop in the tree
    // would leave root() and UpdateWorld without an end.
    if (parent != nullptr && parent->IsChildOf(this)) {
        LogError("Transform::SetParent: '" + name() +
                 "' cannot become a child of itself or of its own child");
        return;
    }
    GameObject* go = gameObject();
    // Read before detaching, since afterwards the same calls would answer for the new place in the
    // tree.
    const bool wasActive = go->activeInHierarchy();
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();

    DetachFromParent();
    if (parent != nullptr) {
        parent_ = parent;
        parent->children_.push_back(this);
        MarkDirty();
    }
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const Vec3 ps = parent_ != nullptr ? parent_->lossyScale() : Vec3(1.0f);
        // A world scale of 6 under a parent scale of 2 gives a local 3. An axis the parent
        // flattens to 0 gets 0 instead of a division by zero.
        localScale_ = Vec3(ps.x != 0.0f ? worldScale.x / ps.x : 0.0f,
                           ps.y != 0.0f ? worldScale.y / ps.y : 0.0f,
                           ps.z != 0.0f ? worldScale.z / ps.z : 0.0f);
        MarkDirty();
    }
    // The effective active state depends on the ancestors, so a move can flip it. It is passed on
    // last, when links and placement are final.
    const bool nowActive = go->activeInHierarchy();
    if (wasActive != nowActive) {
        go->PropagateActive(nowActive);
    }
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        LogError("Transform::GetChild: index " + std::to_string(index) + " is out of range");
        return nullptr;
    }
    return children_[static_cast<std::size_t>(index)];
}

Transform* Transform::Find(const std::string& path) const {
    const Transform* at = this;
    std::size_t start = 0;
    // Each round matches one path part among the direct children, and the first of equal names
    // wins. For "Arm/Hand" only the first Arm is searched; a second Arm that has the Hand is not
    // tried.
    while (at != nullptr && start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::string part =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        for (const Transform* child : at->children_) {
            if (child->name() == part) {
                next = child;
                break;
            }
        }
        at = next;
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
    return const_cast<Transform*>(at);
}

int Transform::GetSiblingIndex() const {
    if (parent_ == nullptr) {
        return 0;
    }
    const auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (parent_ == nullptr) {
        return;
    }
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    // Clamped after the removal, when the list is one shorter. Among 4 siblings the highest index
    // is 3, so the 4 passed by SetAsLastSibling ends up as 3.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    if (parent_ != nullptr) {
        SetSiblingIndex(static_cast<int>(parent_->children_.size()));
    }
}

}  // namespace engine
