#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ui/PointerRayFilter.h"

// A hole in an overlay for presses: the graphics on its object and below it let
// every press inside its rect through to what lies underneath.
class Hole : public engine::Component, public engine::PointerRayFilter {
public:
    // Valid (caught as usual) when the hole is not active and enabled, or when the
    // point lies outside the hole's rect. The canvas is screen-space, so no camera
    // is needed to see the rect.
    bool IsRaycastLocationValid(engine::Vec2 sp) const override;
};
