#include "render/Posed.h"

#include <array>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/anim/Animator.h"
#include "render/Pose.h"

namespace render {

using engine::Mat4;
using engine::Quat;
using engine::Vec3;

namespace {

Mat4 Trs(const Vec3& p, const Quat& r, const Vec3& s) {
    return glm::scale(glm::translate(Mat4(1.0f), p) * glm::mat4_cast(r), s);
}

// The joints of an animal swing for drawing only: the scene keeps its own pose.
Quat SwingOf(const engine::Transform* node) {
    const engine::Transform* parent = node->parent();
    if (parent == nullptr) {
        return engine::QuatIdentity();
    }
    const JointKind kind = ClassifyJoint(node->gameObject()->name());
    if (kind == JointKind::None || parent->gameObject()->name() != "Model") {
        return engine::QuatIdentity();
    }
    const auto* animator = parent->gameObject()->GetComponent<engine::Animator>();
    if (animator == nullptr) {
        return engine::QuatIdentity();
    }
    return JointSwing(kind, animator->CurrentState(), animator->Phase());
}

}  // namespace

Mat4 DrawMatrix(const engine::Transform* t) {
    std::array<const engine::Transform*, 64> chain{};
    std::size_t n = 0;
    for (const engine::Transform* p = t; p != nullptr && n < chain.size(); p = p->parent()) {
        chain[n++] = p;
    }
    Mat4 m(1.0f);
    while (n > 0) {
        const engine::Transform* node = chain[--n];
        m = m *
            Trs(node->localPosition(), node->localRotation() * SwingOf(node), node->localScale());
    }
    return m;
}

}  // namespace render
