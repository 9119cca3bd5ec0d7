#include "render/Posed.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/anim/Animator.h"
#include "engine/graphics/RenderWorld.h"
#include "engine/graphics/SwingJoint.h"
#include "render/Pose.h"

namespace render {

using engine::Mat4;
using engine::Quat;
using engine::Vec3;

void PoseTable::Build(const engine::RenderWorld& world) {
    joints_.clear();
    for (const engine::SwingJoint* j : world.joints()) {
        const engine::Transform* t = j->transform();
        const engine::Transform* parent = t->parent();
        if (parent == nullptr || !j->isActiveAndEnabled()) {
            continue;
        }
        const auto* animator = parent->gameObject()->GetComponent<engine::Animator>();
        if (animator == nullptr) {
            continue;
        }
        const Quat swing = JointSwing(j->kind, animator->CurrentState(), animator->Phase());
        if (std::abs(swing.w) >= 1.0f - 1e-7f) {
            continue;
        }
        // Turning the joint about its own pivot in its parent's space:
        // parent * T(p) * R(r s r^-1) * T(-p) * parent^-1.
        const Vec3 p = t->localPosition();
        const Quat r = t->localRotation();
        const Mat4 turn = glm::translate(Mat4(1.0f), p) *
                          glm::mat4_cast(r * swing * glm::inverse(r)) *
                          glm::translate(Mat4(1.0f), -p);
        if (joints_.size() < joints_.capacity()) {
            joints_.push_back(
                {t, parent->localToWorldMatrix() * turn * parent->worldToLocalMatrix()});
        }
    }
    std::sort(joints_.begin(), joints_.end(),
              [](const Joint& a, const Joint& b) { return a.transform < b.transform; });
}

Mat4 PoseTable::DrawMatrix(const engine::Transform* t) const {
    const Mat4& world = t->localToWorldMatrix();
    if (joints_.empty()) {
        return world;
    }
    for (const engine::Transform* p = t; p != nullptr; p = p->parent()) {
        const auto it = std::lower_bound(
            joints_.begin(), joints_.end(), p,
            [](const Joint& j, const engine::Transform* key) { return j.transform < key; });
        if (it != joints_.end() && it->transform == p) {
            return it->delta * world;
        }
    }
    return world;
}

}  // namespace render
