#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// Placement of a scene object: local position, rotation and scale under an
// optional parent, and the ordered list of children.
class Transform : public Component {
public:
    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vec3& p) {
        localPosition_ = p;
        MarkDirty();
    }
    Quat localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quat& q) {
        localRotation_ = glm::normalize(q);
        MarkDirty();
    }
    Vec3 localEulerAngles() const { return EulerFromQuat(localRotation_); }
    void SetLocalEulerAngles(const Vec3& e) {
        localRotation_ = QuatFromEuler(e);
        MarkDirty();
    }
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(const Vec3& s) {
        localScale_ = s;
        MarkDirty();
    }

    Vec3 position() const;
    void SetPosition(const Vec3& p);
    Quat rotation() const;
    void SetRotation(const Quat& q);
    Vec3 eulerAngles() const { return EulerFromQuat(rotation()); }
    void SetEulerAngles(const Vec3& e) { SetRotation(QuatFromEuler(e)); }
    // World scale, ignoring any shear that rotated parents introduce.
    Vec3 lossyScale() const;

    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }

    // Kept from the last read until this transform or one above it changes.
    const Mat4& localToWorldMatrix() const;
    const Mat4& worldToLocalMatrix() const;
    Vec3 TransformPoint(const Vec3& p) const;
    Vec3 InverseTransformPoint(const Vec3& p) const;
    Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }

    void Translate(const Vec3& worldDelta) { SetPosition(position() + worldDelta); }
    void LookAt(const Vec3& worldTarget, const Vec3& up = kUp);

    Transform* parent() const { return parent_; }
    // Re-parents; by default the world placement stays as it was. Parenting under
    // itself or a descendant is refused with an error.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    // The first direct child of that name, or a path "a/b/c" below this transform.
    Transform* Find(const std::string& path) const;
    Transform* root() const;
    bool IsChildOf(const Transform* other) const;

    int GetSiblingIndex() const;
    // Clamped to the sibling range.
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

private:
    friend class GameObject;
    friend class Runtime;
    void DetachFromParent();
    // A dirty transform has dirty descendants, so marking stops at the first one
    // already marked.
    void MarkDirty() {
        if (!worldDirty_) {
            MarkDirtyBelow();
        }
    }
    void MarkDirtyBelow();
    void UpdateWorld() const;

    Vec3 localPosition_{0.0f};
    Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 localScale_{1.0f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    // World placement, worked out on first read after a change.
    mutable Mat4 world_{1.0f};
    mutable Mat4 worldInverse_{1.0f};
    mutable Quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable Vec3 lossyScale_{1.0f};
    mutable bool worldDirty_ = true;
    mutable bool inverseDirty_ = true;
};

}  // namespace engine

#include "engine/GameObjectInl.h"
