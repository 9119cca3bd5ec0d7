#pragma once
#include <string>

#include "ui/UIEnums.h"

// A panel descriptor. Panels carry one, but the manager neither fills nor reads it.
class UIType {
public:
    UIType() = default;
    // An empty name takes the part of the path after its last "/".
    UIType(std::string path, std::string name, bool isIntoStack, UIShowType uIShowType);
    // Leaves the path empty.
    UIType(std::string name, bool isIntoStack, UIShowType uIShowType);

    std::string Name;
    std::string Path;
    bool IsIntoStack = false;
    UIShowType ShowType = UIShowType::Normal;
};
