/*
 * Keeps a list of the living cameras, from which the main one is picked, and converts points
 * between world, viewport and screen. World points pass through the camera's own frame to viewport
 * and then to pixels, and the reverse methods undo those steps in turn. The forward distance
 * travels along as z, since the way back needs it to scale x and y. Conversions from or to world
 * space need an owner, whose transform they read, and the pixel divisions need a screen of nonzero
 * size.
 */
#include "engine/Camera.h"

#include <cmath>
#include <vector>

#include "engine/Runtime.h"
#include "engine/Screen.h"

namespace engine {

namespace {

// Every camera alive, in the order made. A scene has one or two, so asking for the
// main one each frame looks at those instead of walking every object in the scene.
std::vector<Camera*>& AllCameras() {
    // Built on first use, so it exists even for a camera constructed during static initialisation.
    static std::vector<Camera*> cameras;
    return cameras;
}

}  // namespace

Camera::Camera() {
    AllCameras().push_back(this);
}

Camera::~Camera() {
    std::erase(AllCameras(), this);
}

Camera* Camera::Main() {
    Runtime* rt = Runtime::Current();
    if (rt == nullptr) {
        return nullptr;
    }
    const Scene* scene = &rt->activeScene();
    for (Camera* cam : AllCameras()) {
        const GameObject* go = cam->gameObject();
        // A camera is listed from its constructor on, when it may have no owner yet, so `go` is
        // tested before it is dereferenced.
        if (cam->IsAlive() && cam->enabled() && go != nullptr && go->IsAlive() &&
            go->scene() == scene && go->CompareTag("MainCamera") && go->activeInHierarchy()) {
            return cam;
        }
    }
    return nullptr;
}

float Camera::aspect() const {
    // Converted before dividing: 1920 / 1080 in ints would give 1, not 1.78.
    return static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height());
}

int Camera::pixelWidth() const {
    return Screen::Width();
}
int Camera::pixelHeight() const {
    return Screen::Height();
}

float Camera::HalfHeightAtUnit() const {
    // For a field of view of 60 degrees this is tan(30°), about 0.577.
    return std::tan(glm::radians(fieldOfView_) * 0.5f);
}

Vec3 Camera::WorldToCameraPoint(const Vec3& world) const {
    const Transform* t = transform();
    return glm::inverse(t->rotation()) * (world - t->position());
}

Vec3 Camera::CameraToWorldPoint(const Vec3& local) const {
    const Transform* t = transform();
    return t->position() + t->rotation() * local;
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
    const Vec3 local = WorldToCameraPoint(world);
    // The view widens linearly with distance: at 60 degrees and z = 10, halfH is about 5.77, so a
    // local y of 5.77 lands on the top edge, 1.
    const float halfH = HalfHeightAtUnit() * local.z;
    const float halfW = halfH * aspect();
    return {0.5f + 0.5f * local.x / halfW, 0.5f + 0.5f * local.y / halfH, local.z};
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& viewport) const {
    const float halfH = HalfHeightAtUnit() * viewport.z;
    const float halfW = halfH * aspect();
    // Maps 0..1 to -1..1 before scaling: a viewport x of 0.75 is half of halfW to the right.
    const Vec3 local{(viewport.x * 2.0f - 1.0f) * halfW, (viewport.y * 2.0f - 1.0f) * halfH,
                     viewport.z};
    return CameraToWorldPoint(local);
}

Vec3 Camera::ViewportToScreenPoint(const Vec3& viewport) const {
    return {viewport.x * static_cast<float>(pixelWidth()),
            viewport.y * static_cast<float>(pixelHeight()), viewport.z};
}

Vec3 Camera::ScreenToViewportPoint(const Vec3& screen) const {
    return {screen.x / static_cast<float>(pixelWidth()),
            screen.y / static_cast<float>(pixelHeight()), screen.z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ScreenPointToRay(const Vec3& screen) const {
    // Through the pixel at unit depth, so a zero near plane still gives a direction.
    const Vec3 vp = ScreenToViewportPoint(screen);
    const float halfH = HalfHeightAtUnit();
    const Vec3 local{(vp.x * 2.0f - 1.0f) * halfH * aspect(), (vp.y * 2.0f - 1.0f) * halfH, 1.0f};
    const Transform* t = transform();
    // Left unnormalised because its forward part is exactly 1: multiplied by near_ it ends on the
    // near plane, even for pixels off centre. Only the direction is normalised.
    const Vec3 step = t->rotation() * local;
    return Ray{t->position() + step * near_, glm::normalize(step)};
}

}  // namespace engine
