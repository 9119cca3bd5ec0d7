#pragma once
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
    PoseTable() { joints_.reserve(64); }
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
    std::vector<Joint> joints_;
};

}  // namespace render
