#include "render/Posed.h"

#include <cstddef>
#include <cstdint>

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

namespace {

// Fibonacci hashing: the top bits of the address times 2^64 / phi.
std::size_t Slot(const engine::Transform* t, unsigned shift) {
    const auto v = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(t));
    return static_cast<std::size_t>((v * 0x9E3779B97F4A7C15ull) >> shift);
}

}  // namespace

void PoseTable::Build(const engine::RenderWorld& world) {
    joints_.clear();
    for (const engine::SwingJoint* j : world.joints()) {
        const engine::Transform* t = j->transform();
        const engine::Transform* parent = t->parent();
        // The world lists only the joints enabled on active objects.
        if (parent == nullptr) {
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
    // Most of what is drawn hangs below no joint, and every transform above it is
    // asked about: one probe or two each.
    std::size_t size = 2;
    unsigned bits = 1;
    while (size < joints_.size() * 2) {
        size *= 2;
        ++bits;
    }
    table_.assign(size, -1);
    shift_ = 64 - bits;
    for (std::size_t i = 0; i < joints_.size(); ++i) {
        std::size_t at = Slot(joints_[i].transform, shift_);
        while (table_[at] >= 0) {
            at = (at + 1) & (size - 1);
        }
        table_[at] = static_cast<std::int32_t>(i);
    }
}

const PoseTable::Joint* PoseTable::Find(const engine::Transform* t) const {
    const std::size_t mask = table_.size() - 1;
    for (std::size_t at = Slot(t, shift_);; at = (at + 1) & mask) {
        const std::int32_t i = table_[at];
        if (i < 0) {
            return nullptr;
        }
        const Joint& j = joints_[static_cast<std::size_t>(i)];
        if (j.transform == t) {
            return &j;
        }
    }
}

Mat4 PoseTable::DrawMatrix(const engine::Transform* t) const {
    const Mat4& world = t->localToWorldMatrix();
    if (joints_.empty()) {
        return world;
    }
    for (const engine::Transform* p = t; p != nullptr; p = p->parent()) {
        if (const Joint* j = Find(p)) {
            return j->delta * world;
        }
    }
    return world;
}

}  // namespace render
