#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

// Layout values for laying children out at a start position and an interval;
// kept for the editor, with no behaviour of its own.
class ChildeInterval : public engine::Component {
public:
    engine::Vec3 startPos{0.0f};
    engine::Vec3 interval{0.0f};
    bool isStart = false;
};
