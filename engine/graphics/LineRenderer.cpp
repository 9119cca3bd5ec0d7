#include "engine/graphics/LineRenderer.h"

namespace engine {

void LineRenderer::SetPositionCount(int count) {
    points_.resize(static_cast<std::size_t>(count < 0 ? 0 : count), Vec3(0.0f));
}

void LineRenderer::SetPosition(int index, const Vec3& point) {
    if (index >= 0 && index < positionCount()) {
        points_[static_cast<std::size_t>(index)] = point;
    }
}

Vec3 LineRenderer::GetPosition(int index) const {
    if (index >= 0 && index < positionCount()) {
        return points_[static_cast<std::size_t>(index)];
    }
    return Vec3(0.0f);
}

void LineRenderer::SetPositions(std::span<const Vec3> points) {
    points_.assign(points.begin(), points.end());
}

}  // namespace engine
