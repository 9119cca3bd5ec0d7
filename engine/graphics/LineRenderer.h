#pragma once
#include <span>
#include <vector>

#include "engine/Color.h"
#include "engine/Math.h"
#include "engine/graphics/Renderer.h"

namespace engine {

// A strip through a list of points (ropes): a flat ribbon turned towards the
// camera, or a round tube when tubeSides is 3 or more. Width and colour run from
// the first point to the last.
class LineRenderer : public Renderer {
public:
    LineRenderer() : Renderer(Kind::Line) {}

    int positionCount() const { return static_cast<int>(points_.size()); }
    // Keeps the buffer, so a rope that sets the same count every frame never allocates.
    void SetPositionCount(int count);
    // Out-of-range indices are ignored (and read as the origin).
    void SetPosition(int index, const Vec3& point);
    Vec3 GetPosition(int index) const;
    void SetPositions(std::span<const Vec3> points);
    std::span<const Vec3> positions() const { return points_; }

    // In world space, or in the object's local space when false.
    bool useWorldSpace() const { return useWorldSpace_; }
    void SetUseWorldSpace(bool world) { useWorldSpace_ = world; }

    float startWidth() const { return startWidth_; }
    float endWidth() const { return endWidth_; }
    void SetWidth(float width) { startWidth_ = endWidth_ = width; }
    void SetWidth(float start, float end) {
        startWidth_ = start;
        endWidth_ = end;
    }
    Color startColor() const { return startColor_; }
    Color endColor() const { return endColor_; }
    void SetColor(const Color& color) { startColor_ = endColor_ = color; }
    void SetColor(const Color& start, const Color& end) {
        startColor_ = start;
        endColor_ = end;
    }

    int tubeSides() const { return tubeSides_; }
    void SetTubeSides(int sides) { tubeSides_ = sides < 3 ? 0 : sides; }

private:
    std::vector<Vec3> points_;
    bool useWorldSpace_ = true;
    float startWidth_ = 0.05f;
    float endWidth_ = 0.05f;
    Color startColor_{1.0f, 1.0f, 1.0f, 1.0f};
    Color endColor_{1.0f, 1.0f, 1.0f, 1.0f};
    int tubeSides_ = 0;
};

}  // namespace engine
