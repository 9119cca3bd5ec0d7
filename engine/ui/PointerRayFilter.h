#pragma once
#include "engine/Math.h"

namespace engine {

// A component that also derives from this is asked, for every press that reaches
// a graphic on its object or below it, whether the press may land there. Refusing
// lets the press through to whatever lies underneath (a hole in an overlay, or an
// inverted mask). Only enabled components are asked.
class PointerRayFilter {
public:
    virtual ~PointerRayFilter() = default;
    virtual bool IsRaycastLocationValid(Vec2 screenPoint) const = 0;
};

}  // namespace engine
