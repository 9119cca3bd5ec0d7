#pragma once
#include <cstdint>
#include <string>

#include "engine/Component.h"

// A scene-building tool's settings (a name prefix and a counter to number
// objects by). It does nothing in the running game.
class CreateNameByAccumulator : public engine::Component {
public:
    std::string childName;
    std::int32_t startNumber = 0;
    bool isStart = false;
};
