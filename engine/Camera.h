#pragma once
#include <cstdint>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// A half line: origin and unit direction.
struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f};

    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// Which depth buffers the renderer should keep for this camera's effects.
enum class DepthTextureMode : std::uint8_t { None = 0, Depth = 1, DepthNormals = 2 };

// A perspective camera looking along its transform's forward (+z local), +y up on
// screen, +x right. The aspect follows the Screen.
//
// Point conventions: screen points are pixels with the origin bottom-left, viewport
// points run (0,0) bottom-left to (1,1) top-right; in both, z is the distance in
// front of the camera measured along its forward, in world units.
class Camera : public Component {
public:
    Camera();
    ~Camera() override;

    // The first enabled camera (in the order cameras were made) on an active object
    // of the active scene tagged "MainCamera", or none.
    static Camera* Main();

    // Vertical field of view in degrees.
    float fieldOfView() const { return fieldOfView_; }
    void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }
    float nearClipPlane() const { return near_; }
    void SetNearClipPlane(float distance) { near_ = distance; }
    float farClipPlane() const { return far_; }
    void SetFarClipPlane(float distance) { far_ = distance; }
    // Width over height of the screen.
    float aspect() const;
    int pixelWidth() const;
    int pixelHeight() const;

    DepthTextureMode depthTextureMode() const { return depthTextureMode_; }
    void SetDepthTextureMode(DepthTextureMode mode) { depthTextureMode_ = mode; }

    // A world point in the camera's own frame (x right, y up, z forward), unscaled.
    Vec3 WorldToCameraPoint(const Vec3& world) const;
    Vec3 CameraToWorldPoint(const Vec3& local) const;

    // Points at or behind the camera's plane (z <= 0) have no meaningful
    // projection; the results for them are not useful.
    Vec3 WorldToViewportPoint(const Vec3& world) const;
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    Vec3 ViewportToScreenPoint(const Vec3& viewport) const;
    Vec3 ScreenToViewportPoint(const Vec3& screen) const;
    // From the near plane through the pixel (z of `screen` is ignored).
    Ray ScreenPointToRay(const Vec3& screen) const;

private:
    // Half extents of the view at distance one in front of the camera.
    float HalfHeightAtUnit() const;

    float fieldOfView_ = 60.0f;
    float near_ = 0.3f;
    float far_ = 1000.0f;
    DepthTextureMode depthTextureMode_ = DepthTextureMode::None;
};

}  // namespace engine
