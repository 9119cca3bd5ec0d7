#pragma once
#include <algorithm>

#include "engine/Math.h"

namespace engine {

// An axis-aligned rectangle: x, y is the bottom-left corner (screen and canvas
// space both have their origin bottom-left).
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    static Rect MinMax(Vec2 min, Vec2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }

    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 size() const { return {width, height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }

    // Half-open, so a point on the edge shared by two neighbours belongs to one.
    bool Contains(Vec2 p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }

    // Empty (zero size at the overlap's corner) when the two do not overlap.
    Rect Intersect(const Rect& o) const {
        const Vec2 lo = glm::max(min(), o.min());
        const Vec2 hi = glm::max(lo, glm::min(max(), o.max()));
        return MinMax(lo, hi);
    }

    bool operator==(const Rect&) const = default;
};

}  // namespace engine
