#pragma once
#include "engine/Math.h"

namespace render {

// Clip-space matrices that agree with engine::Camera: the camera looks along its
// local +z, and a point's NDC x, y equal 2 * viewport - 1 for the engine's own
// WorldToViewportPoint. Depth maps near..far to -1..1 as GL expects.
engine::Mat4 PerspectiveMatrix(float fovYDegrees, float aspect, float nearPlane, float farPlane);
// World to camera frame (x right, y up, z forward), ignoring scale like the engine does.
engine::Mat4 ViewMatrix(const engine::Vec3& position, const engine::Quat& rotation);
// Screen pixels (origin bottom-left) to clip space.
engine::Mat4 PixelOrthoMatrix(float width, float height);

// The six planes bounding what a view-projection matrix shows (xyz the unit
// normal pointing inwards, w the offset): left, right, bottom, top, near, far.
void ViewPlanes(const engine::Mat4& viewProj, engine::Vec4 (&planes)[6]);
// Whether any part of the sphere lies inside the planes.
bool SphereInView(const engine::Vec4 (&planes)[6], const engine::Vec3& center, float radius);

}  // namespace render
