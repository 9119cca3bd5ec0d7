#include "gameplay/CameraFraming.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/graphics/Renderer.h"

namespace CameraFraming {

namespace {

// In units of the canvas's 1080-wide reference screen, which the panels scale
// with: the top panels (money, level, progress, steps left) end 524 below the top,
// the upgrade cards begin 570 above the bottom.
constexpr float kReferenceWidth = 1080.0f;
constexpr float kTopPanels = 540.0f;
constexpr float kBottomCards = 570.0f;
// What the side edges keep free, as a share of the width.
constexpr float kSideMargin = 0.03f;

float ShareOfHeight(float referenceUnits, int width, int height) {
    if (width <= 0 || height <= 0) {
        return 0.0f;
    }
    const float pixels = referenceUnits * static_cast<float>(width) / kReferenceWidth;
    return std::clamp(pixels / static_cast<float>(height), 0.0f, 0.45f);
}

}  // namespace

Box FreeBox(int width, int height) {
    Box box;
    box.left = kSideMargin;
    box.right = 1.0f - kSideMargin;
    box.top = PanelsBottom(width, height);
    box.bottom = ShareOfHeight(kBottomCards, width, height);
    return box;
}

float PanelsBottom(int width, int height) {
    return 1.0f - ShareOfHeight(kTopPanels, width, height);
}

engine::Vec3 BackOffset(const View& view, float distance) {
    // As the run framing moves the show point: along its own world directions,
    // added to its local position under the rig.
    const engine::Quat show = view.rigRotation * engine::QuatFromEuler(view.showAngles);
    return -(show * engine::kForward) * distance;
}

engine::Vec3 ViewportPoint(const View& view, float pull, float back, const engine::Vec3& world) {
    const engine::Quat show = view.rigRotation * engine::QuatFromEuler(view.showAngles);
    const engine::Vec3 f = show * engine::kForward;
    const engine::Vec3 r = show * engine::kRight;
    const engine::Vec3 u = show * engine::kUp;
    const engine::Vec3 local =
        view.showPosition + BackOffset(view, back) - f * pull - r * pull * 0.2f + u * pull * 0.2f;
    const engine::Vec3 showAt = view.rigPosition + view.rigRotation * local;
    const engine::Vec3 cameraAt = showAt + show * view.cameraPosition;
    const engine::Quat camera = show * view.cameraRotation;
    const engine::Vec3 c = glm::inverse(camera) * (world - cameraAt);
    const float halfH = std::tan(glm::radians(view.fieldOfView) * 0.5f) * c.z;
    const float halfW = halfH * view.aspect;
    if (!(halfH > 0.0f) || !(halfW > 0.0f)) {
        return {0.5f, 0.5f, c.z};
    }
    return {0.5f + 0.5f * c.x / halfW, 0.5f + 0.5f * c.y / halfH, c.z};
}

bool Fits(const View& view, float pull, float back, const std::vector<engine::Vec3>& points,
          const Box& box) {
    for (const engine::Vec3& p : points) {
        const engine::Vec3 v = ViewportPoint(view, pull, back, p);
        if (!(v.z > view.nearClip) || v.x < box.left || v.x > box.right || v.y < box.bottom ||
            v.y > box.top) {
            return false;
        }
    }
    return true;
}

float ExtraPull(const View& view, float pull, const std::vector<engine::Vec3>& points,
                const Box& box) {
    if (points.empty() || Fits(view, pull, 0.0f, points, box)) {
        return 0.0f;
    }
    if (!Fits(view, pull, kMaxExtraPull, points, box)) {
        return kMaxExtraPull;
    }
    // Straight back, everything in view draws in towards the middle of the screen,
    // so the least distance that fits is found by halving.
    float lo = 0.0f;
    float hi = kMaxExtraPull;
    while (hi - lo > 0.02f) {
        const float mid = 0.5f * (lo + hi);
        if (Fits(view, pull, mid, points, box)) {
            hi = mid;
        } else {
            lo = mid;
        }
    }
    return hi;
}

void AddDrawnCorners(const engine::Transform& root, float scale, std::vector<engine::Vec3>& out,
                     const engine::Transform* skip) {
    std::vector<engine::MeshRenderer*> renderers;
    root.gameObject()->GetComponentsInChildren(renderers);
    const engine::Vec3 origin = root.position();
    for (const engine::MeshRenderer* r : renderers) {
        if (!r->ShouldDraw() || !r->mesh() ||
            (skip != nullptr && r->transform()->IsChildOf(skip))) {
            continue;
        }
        const engine::Bounds& b = r->mesh()->bounds;
        const engine::Mat4& m = r->transform()->localToWorldMatrix();
        for (int i = 0; i < 8; ++i) {
            const engine::Vec3 corner =
                b.center + engine::Vec3((i & 1) ? b.extents.x : -b.extents.x,
                                        (i & 2) ? b.extents.y : -b.extents.y,
                                        (i & 4) ? b.extents.z : -b.extents.z);
            const engine::Vec3 world = engine::Vec3(m * engine::Vec4(corner, 1.0f));
            out.push_back(origin + (world - origin) * scale);
        }
    }
}

}  // namespace CameraFraming
