#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {

// Marks the surface on its object (its mesh renderer: ice, still water, lava) as
// a mirror: the renderer draws the scene mirrored in the surface's plane into a
// small texture, the part below the plane cut away by a clip plane, and lays it
// over the surface. One surface at a time is mirrored: the first in view.
class PlanarReflection : public Component {
public:
    // Side of the mirrored picture as a share of the screen's.
    float resolutionScale = 0.25f;
    // How much of the surface's colour the mirrored picture replaces, looking
    // straight down; more at grazing angles.
    float strength = 0.4f;
    // Metres above the plane where the mirrored scene is cut, so what lies on
    // the surface (or is the surface) stays out of its own mirror.
    float clipOffset = 0.01f;
    // Height of the surface over the object's origin in its own units (0.5 for
    // the top of a unit cube).
    float localHeight = 0.0f;

    // The plane in world space: xyz its unit normal (the object's up), w such
    // that dot(n, p) + w = 0 on it.
    Vec4 WorldPlane() const;

    // Enabled reflections on active objects, in the order they were enabled (a
    // handle reads empty once its reflection is gone).
    static const std::vector<Ref<PlanarReflection>>& Active();

    // Mirrors world points in `plane` (unit normal, offset as WorldPlane gives).
    static Mat4 MirrorMatrix(const Vec4& plane);
    // `projection` with its near plane moved onto `viewPlane` (camera space; the
    // side dot(n, p) + w > 0 is kept), the far plane tilted to keep depth in range.
    // The camera must lie on the cut side, as a mirrored camera under its surface does.
    static Mat4 ClipNearToPlane(const Mat4& projection, const Vec4& viewPlane);

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
