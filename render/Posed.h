#pragma once
#include <cstdint>
#include <vector>

#include "engine/Math.h"

namespace engine {
class RenderWorld;
class Transform;
}  // namespace engine

namespace render {

// The swings of this frame's animal joints, for drawing only: the scene keeps
// its own pose. Built once a frame from the marked joints.
class PoseTable {
public:
    PoseTable() {
        joints_.reserve(64);
        table_.reserve(128);
    }
    void Build(const engine::RenderWorld& world);
    // The matrix an object is drawn with: its world matrix, moved with the swing
    // of the joint above it, if any.
    engine::Mat4 DrawMatrix(const engine::Transform* t) const;

private:
    struct Joint {
        const engine::Transform* transform;
        // World to swung world, for everything at and below the joint.
        engine::Mat4 delta;
    };
    // The joint of a transform, or none: an open-addressed table of indices into
    // joints_, a power of two and at most half full.
    const Joint* Find(const engine::Transform* t) const;
    std::vector<Joint> joints_;
    std::vector<std::int32_t> table_;
    unsigned shift_ = 64;
};

}  // namespace render
