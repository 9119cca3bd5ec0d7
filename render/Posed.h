#pragma once
#include "engine/Math.h"

namespace engine {
class Transform;
}

namespace render {

// The matrix an object is drawn with: its world matrix, with the swing of the
// animal joint above it (if any) put in for drawing only.
engine::Mat4 DrawMatrix(const engine::Transform* t);

}  // namespace render
