/*
 * Builds panel descriptors, deriving a missing name from the path.
 */
#include "ui/UIType.h"

#include <utility>

UIType::UIType(std::string path, std::string name, bool isIntoStack, UIShowType uIShowType)
    : Name(std::move(name)), Path(std::move(path)), IsIntoStack(isIntoStack), ShowType(uIShowType) {
    if (Name.empty()) {
        const auto slash = Path.rfind('/');
        // "UI/Panels/Shop" gives "Shop"; a path with no slash is used whole.
        Name = slash == std::string::npos ? Path : Path.substr(slash + 1);
    }
}

UIType::UIType(std::string name, bool isIntoStack, UIShowType uIShowType)
    : Name(std::move(name)), IsIntoStack(isIntoStack), ShowType(uIShowType) {}
